#include "gui/qt/keytiming.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QSet>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#if defined(MORVANE_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace morvane::qt {
namespace {

// A round trip to the display server: the images sent before it have been taken in.
void WaitForTheDisplayServer() {
#if defined(MORVANE_HAVE_XCB)
  if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
    if (xcb_connection_t* connection = x11->connection())
      std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
#endif
}

class KeyToPaintLog : public QObject {
 public:
  explicit KeyToPaintLog(QObject* parent) : QObject(parent) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    if (event->type() == QEvent::KeyPress) {
      ++key_;
      paints_ = reported_ = 0;
      windows_.clear();
      clock_.start();
    } else if (event->type() == QEvent::Paint && key_ > 0) {
      ++paints_;
      windows_.insert(static_cast<QWidget*>(watched)->window());
    }
    return false;
  }

  // The loop is about to wait: the paints so far are over. A key whose work paints again
  // after a wait gets a later line; its last line is its time.
  void idle() {
    if (paints_ == reported_ || QThread::currentThread()->loopLevel() > 1) return;
    WaitForTheDisplayServer();
    const double ms = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
    std::fprintf(stderr, "key-to-paint %d: %.2f ms, %d paints, %lld windows\n", key_, ms, paints_,
                 static_cast<long long>(windows_.size()));
    std::fflush(stderr);
    reported_ = paints_;
  }

 private:
  int key_ = 0;  // keys pressed so far
  int paints_ = 0, reported_ = 0;
  QSet<QWidget*> windows_;
  QElapsedTimer clock_;
};

}  // namespace

void InstallKeyToPaintLogFromEnvironment() {
  static KeyToPaintLog* log = nullptr;
  const char* wanted = std::getenv("MORVANE_KEY_PAINT_LOG");
  if (log || !wanted || !*wanted || !qApp) return;
  log = new KeyToPaintLog(qApp);
  qApp->installEventFilter(log);
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, log,
                   [] { log->idle(); });
}

}  // namespace morvane::qt
