// The printed page read back by poppler-utils, for the Qt tests that print to PDF.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace pdftools {

// Runs a program from an argument vector; its standard output, empty when it fails.
inline QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Every one of the tools is installed (the tests that read pages skip without them).
inline bool Present(std::initializer_list<const char*> tools) {
  for (const char* tool : tools)
    if (QStandardPaths::findExecutable(tool).isEmpty()) return false;
  return true;
}

}  // namespace pdftools
