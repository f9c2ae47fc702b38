#pragma once
// The offscreen Qt backend that the benchmarks of real windows share.

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <cstdlib>

#include "gui/qt/backend.h"

// Installs the backend once, offscreen unless the environment chose a platform, with the
// dialogs answered headless.
inline morvane::qt::QtBackend* ensureBackend() {
  static morvane::qt::QtBackend* backend = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "morvane_bench";
    static char* argv[] = {name, nullptr};
    auto* b = morvane::qt::installBackend(argc, argv);
    b->setInteractive(false);
    return b;
  }();
  return backend;
}

// Runs the queued events and the deferred deletions, so that a benchmark's pass leaves
// nothing for the next.
inline void drain() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Types the digit c over the character at `at` of the edit as a user's key does: the
// character selected, a key press and release sent to the widget, what they queued run; then
// the loop waits once, so that the key-to-paint log writes the key's time.
inline void TypeDigitOver(QLineEdit* line, int at, char c) {
  line->setSelection(at, 1);
  const int key = Qt::Key_0 + (c - '0');
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(c)));
  QCoreApplication::sendEvent(line, &press);
  QCoreApplication::sendEvent(line, &release);
  drain();
  QEventLoop wait;
  QTimer::singleShot(1, &wait, &QEventLoop::quit);
  wait.exec();
}
