#pragma once
// The offscreen Qt backend that the benchmarks of real windows share.

#include <QCoreApplication>
#include <QEvent>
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
