// Shared helpers of the tests that drive the Qt backend: one QApplication and backend for the
// process, a clean model per test, and pixel probes.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QString>
#include <QWidget>
#include <string>

#include "gui/gui.h"
#include "gui/qt/backend.h"
#include "tests/support/scratch.h"

inline morvane::qt::QtBackend* qtBackend() {
  static int argc = 1;
  static char name[] = "morvane_qt_test";
  static char* argv[] = {name, nullptr};
  morvane::qt::QtBackend* b = morvane::qt::installBackend(argc, argv);
  b->setInteractive(false);  // dialogs and exception boxes never wait for a person
  return b;
}

// Runs what the event loop would: posted events, deferred deletes.
inline void pumpQt() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class QtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = qtBackend();
    morvane::SetBackend(backend);
    Application->Reset();
  }
  void TearDown() override {
    Application->Reset();
    pumpQt();
  }
  // A picture for a person to look at, as a PNG file in the test's output folder.
  void savePng(const QImage& img, const std::string& name) const {
    img.save(outputFile(name), "PNG");
  }
  QString outputFile(const std::string& name) const { return QString::fromStdString((output / name).string()); }
  // A control of kind T in `parent` at the given bounds.
  template <class T>
  T* add(TWinControl* parent, int l, int t, int w, int h) {
    auto* c = new T(parent);
    c->setParent(parent);
    c->setBounds(l, t, w, h);
    return c;
  }
  // The Qt widget that mirrors the control.
  QWidget* widget(TControl* c) { return backend->widgetOf(c); }

  morvane::qt::QtBackend* backend = nullptr;
  morvane::test::OutputFolder output;
};

// ---- pixel probes ----

inline bool sameRgb(QRgb a, QRgb b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); }

// Pixels of colour c inside r.
inline int countColor(const QImage& img, QRgb c, QRect r = QRect()) {
  if (r.isNull()) r = img.rect();
  r &= img.rect();
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (sameRgb(img.pixel(x, y), c)) ++n;
  return n;
}

// The bounding box of pixels of colour c (null when none).
inline QRect boundsOf(const QImage& img, QRgb c) {
  int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (sameRgb(img.pixel(x, y), c)) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// Is there a pixel of colour c within one pixel of (x, y)?
inline bool colorNear(const QImage& img, QRgb c, int x, int y, int radius = 1) {
  return countColor(img, c, QRect(x - radius, y - radius, 2 * radius + 1, 2 * radius + 1)) > 0;
}

// Dark pixels (text ink, antialiased or not) inside r.
inline QRect inkBounds(const QImage& img, QRect r) {
  r &= img.rect();
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(img.pixel(x, y)) < 128) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}
