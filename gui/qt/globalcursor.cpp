#include "gui/qt/globalcursor.h"

#include <QGuiApplication>

#if defined(MORVANE_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include "gui/qt/mirror.h"

namespace morvane::qt {

GlobalCursor::GlobalCursor() {
  takeDown_.setSingleShot(true);
  takeDown_.setInterval(0);
  QObject::connect(&takeDown_, &QTimer::timeout, [this] { show(crDefault); });
}

void GlobalCursor::request(TCursor cursor) {
  if (cursor == crDefault) {
    if (shown_ != crDefault) takeDown_.start();
    return;
  }
  takeDown_.stop();
  show(cursor);
}

void GlobalCursor::show(TCursor cursor) {
  if (cursor == shown_) return;
  shown_ = cursor;
  ++changesShown_;
  // One global shape, not a stack: empty Qt's override stack, push the one shape.
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  if (cursor != crDefault) QGuiApplication::setOverrideCursor(qtCursor(cursor));
  // Show it now: the handler goes on computing without returning to the loop.
#if defined(MORVANE_HAVE_XCB)
  if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
    if (xcb_connection_t* connection = x11->connection()) xcb_flush(connection);
#endif
}

}  // namespace morvane::qt
