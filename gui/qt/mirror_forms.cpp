// Forms as top-level windows: the window that shows a form's surface, its geometry, frame,
// border and stay-on-top style, showing and activation, and the deferred paint.
#include <QCloseEvent>
#include <QMoveEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <optional>
#include <emmintrin.h>
#include <vector>

#include "gui/forms.h"
#include "gui/qt/device.h"
#include "gui/qt/widgets.h"

namespace morvane::qt {

using Prop = TBackend::Prop;
using Background = KindMirror::Background;

FormWindow::FormWindow(TForm* form) : form_(form) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

TForm* FormWindow::form() const {
  QtBackendImpl* impl = currentImpl();
  return impl && impl->modelOf(this) ? form_ : nullptr;
}

const QImage* FormWindow::surfaceImage() const {
  TForm* f = form();
  auto* surface = f ? dynamic_cast<QImageDevice*>(f->surface()) : nullptr;
  return surface && !surface->image().isNull() ? &surface->image() : nullptr;
}

std::optional<FormWindow::PlainSurface> FormWindow::plainSurface() const {
  TForm* f = form();
  auto* surface = f ? dynamic_cast<QImageDevice*>(f->surface()) : nullptr;
  if (surface == nullptr) return std::nullopt;
  const std::optional<QColor> colour = surface->plainColour();
  if (!colour) return std::nullopt;
  return PlainSurface{QRect(0, 0, surface->width(), surface->height()), *colour};
}

namespace {

// A child covers its box whole: Qt's own opaque widgets, those that fill their background,
// and scroll bars (the style paints their groove over the whole box).
bool paintsWholeBox(const QWidget* w) {
  if (w->testAttribute(Qt::WA_OpaquePaintEvent)) return true;
  if (w->autoFillBackground() && w->palette().brush(w->backgroundRole()).isOpaque()) return true;
  return qobject_cast<const QScrollBar*>(w) != nullptr;
}

// Row y of `box` in the surface and in a copy of that box.
const uchar* surfaceRow(const QImage& image, const QRect& box, int y) {
  return image.constScanLine(box.top() + y) + std::size_t(box.left()) * 4;
}
template <class Pixels>
auto copyRow(Pixels& pixels, const QRect& box, int y) {
  return pixels.data() + std::size_t(y) * std::size_t(box.width());
}

// Whether the surface's pixels in `box` are those kept in `pixels`.
bool samePixels(const QImage& image, const QRect& box, const std::vector<QRgb>& pixels) {
  for (int y = 0; y < box.height(); ++y)
    if (std::memcmp(copyRow(pixels, box, y), surfaceRow(image, box, y), std::size_t(box.width()) * 4) != 0)
      return false;
  return true;
}

void streamRow(uchar* to, const uchar* from, std::size_t bytes) {
  const std::size_t head = std::min(bytes, std::size_t((16 - reinterpret_cast<std::uintptr_t>(to) % 16) % 16));
  std::memcpy(to, from, head);
  to += head;
  from += head;
  bytes -= head;
  for (; bytes >= 16; bytes -= 16, to += 16, from += 16)
    _mm_stream_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
  std::memcpy(to, from, bytes);
}

// Copies the surface's pixels in `region` (the widget's coordinates) straight into the
// image the painter paints on, when that is a plain raster image of 32-bit pixels at one
// device pixel per pixel and the painter only translates; false (nothing done) otherwise.
// The surface is opaque, so a copy is what drawImage would draw; but drawImage under a clip
// of many rectangles (the window less its controls) blends row spans through Qt's thread
// pool, and the hand-offs cost more than the copy: a keystroke that repaints every result
// window spent a sixth of its time on them.
bool copySurfaceInto(QPainter& p, const QImage& surface, const QRegion& region) {
  QPaintEngine* engine = p.paintEngine();
  if (engine == nullptr || engine->type() != QPaintEngine::Raster || p.hasClipping()) return false;
  QPaintDevice* device = engine->paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) return false;
  QImage& target = *static_cast<QImage*>(device);
  if (target.format() != QImage::Format_RGB32 && target.format() != QImage::Format_ARGB32_Premultiplied) return false;
  if (surface.format() != QImage::Format_RGB32 || target.devicePixelRatio() != 1.0 ||
      surface.devicePixelRatio() != 1.0)
    return false;
  const QTransform t = p.deviceTransform();
  if (t.type() > QTransform::TxTranslate) return false;
  const int dx = int(t.dx()), dy = int(t.dy());
  if (dx != t.dx() || dy != t.dy()) return false;
  QRegion copied = region.translated(dx, dy) & surface.rect().translated(dx, dy) & target.rect();
  const QRegion clip = engine->systemClip();
  if (!clip.isEmpty()) copied &= clip;
  for (const QRect& r : copied)
    for (int y = r.top(); y <= r.bottom(); ++y)
      streamRow(target.scanLine(y) + std::size_t(r.left()) * 4,
                surface.constScanLine(y - dy) + std::size_t(r.left() - dx) * 4, std::size_t(r.width()) * 4);
  _mm_sfence();
  return true;
}

}  // namespace

void FormWindow::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  if (paintLent(p, e->region())) return;
  TForm* f = form();
  // A surface of one colour is filled, not copied: making its pixels only to copy them out
  // again cost the main window a fifth of its start-up paint.
  const std::optional<PlainSurface> plain = plainSurface();
  const QImage* image = plain ? nullptr : surfaceImage();
  if (plain) {
    p.fillRect(e->rect() & plain->box, plain->colour);
    const QRegion rest = QRegion(e->rect()) - QRegion(plain->box);
    for (const QRect& r : rest) p.fillRect(r, resolveColor(f->Color()));
  } else if (image != nullptr) {
    // A paint of the whole window hands the surface to the backing store (widgets.h).
    if ((QRegion(rect()) - e->region()).isEmpty() && lendSurface(p, dynamic_cast<QImageDevice*>(f->surface())))
      return;
    if (!copySurfaceInto(p, *image, e->region())) p.drawImage(e->rect(), *image, e->rect());
    // Beyond the image (a resize not yet painted) shows the form colour.
    const QRegion rest = QRegion(e->rect()) - QRegion(image->rect());
    for (const QRect& r : rest) p.fillRect(r, resolveColor(f->Color()));
  } else {
    p.fillRect(e->rect(), f ? resolveColor(f->Color()) : QColor(Qt::white));
  }
  // What the children that let the surface show through are now painted over.
  for (QObject* o : children()) {
    auto* child = qobject_cast<QWidget*>(o);
    if (child == nullptr || child->isWindow() || !child->isVisible() || paintsWholeBox(child)) continue;
    const QRect box = child->geometry();
    if (!e->region().intersects(box)) continue;
    const QRect surfaceBox = image != nullptr ? image->rect() : plain ? plain->box : QRect();
    if (surfaceBox.isNull() || !surfaceBox.contains(box) || !(QRegion(box) - e->region()).isEmpty()) {
      underlays_.remove(child);  // partly painted over: not known
      continue;
    }
    Underlay& u = underlays_[child];
    u.child = child;
    u.box = box;
    u.pixels.resize(std::size_t(box.width()) * std::size_t(box.height()));
    if (image == nullptr) {
      std::fill(u.pixels.begin(), u.pixels.end(), plain->colour.rgb());
      continue;
    }
    for (int y = 0; y < box.height(); ++y)
      std::memcpy(copyRow(u.pixels, box, y), surfaceRow(*image, box, y), std::size_t(box.width()) * 4);
  }
}

QRegion FormWindow::surfaceRegion() const {
  QRegion region(rect());
  if (lentSurface_ != nullptr) {
    // The drawing is in place: what changed is all of it but the children whose pixels
    // came back over it.
    const_cast<FormWindow*>(this)->settleChildren();
    for (const Cover& c : covers_)
      if (c.painted) region -= c.box;
    if (lentSurface_ != nullptr) return region;
  }
  const std::optional<PlainSurface> plain = plainSurface();
  const QImage* image = plain ? nullptr : surfaceImage();
  for (const QObject* o : children()) {
    const auto* child = qobject_cast<const QWidget*>(o);
    if (child == nullptr || child->isWindow() || !child->isVisible()) continue;
    const QRect box = child->geometry();
    if (paintsWholeBox(child)) {
      region -= box;
      continue;
    }
    const auto it = underlays_.constFind(child);
    if (it == underlays_.constEnd() || it->child != child || it->box != box) continue;
    if (image != nullptr ? image->rect().contains(box) && samePixels(*image, box, it->pixels)
                         : plain && plain->box.contains(box) &&
                               std::all_of(it->pixels.begin(), it->pixels.end(),
                                           [&](QRgb c) { return c == plain->colour.rgb(); }))
      region -= box;
  }
  return region;
}

void FormWindow::queueSurfaceUpdate() {
  if (updateQueued) return;
  updateQueued = true;
  // From the loop, once the drawing of this run is over: the region compares the pixels
  // under the children as the drawing has left them.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!updateQueued) return;
        updateQueued = false;
        update(surfaceRegion());
      },
      Qt::QueuedConnection);
}

void FormWindow::closeEvent(QCloseEvent* e) {
  // The model decides: closing a secondary form only hides it; the main form ends the loop.
  e->ignore();
  if (TForm* f = form()) QtBackendImpl::guarded([f] { f->userClose(); });
}

void FormWindow::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  TForm* f = form();
  if (!f || applying || !e->spontaneous() || !isWindow()) return;
  const QPoint pos = frameGeometry().topLeft();
  if (QtBackendImpl* impl = currentImpl()) impl->reportFrame(f);
  if (pos == appliedPos || (pos.x() == f->Left() && pos.y() == f->Top())) return;
  QtBackendImpl::guarded([f, pos] { f->userMoved(pos.x(), pos.y()); });
}

void FormWindow::resizeEvent(QResizeEvent* e) {
  // The backing store takes the new size when it paints next: the pixels go home first.
  if (size() != lentSize_) returnSurface();
  QWidget::resizeEvent(e);
  TForm* f = form();
  if (!f || applying || !e->spontaneous()) return;
  const QSize s = size();
  if (s == appliedSize || (s.width() == f->ClientWidth() && s.height() == f->ClientHeight()))
    return;
  const int w = s.width() + (f->Width() - f->ClientWidth());
  const int h = s.height() + (f->Height() - f->ClientHeight());
  QtBackendImpl::guarded([f, w, h] { f->userResized(w, h); });
}

void FormWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  TForm* f = form();
  if (!f) return;
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && !applying && currentImpl() &&
      currentImpl()->userActivation(this) && !f->Active())
    QtBackendImpl::guarded([f] { f->userActivate(); });
  if (e->type() == QEvent::WindowStateChange && !applying) {
    const Qt::WindowStates st = windowState();
    const TWindowState ws = st & Qt::WindowMinimized   ? wsMinimized
                            : st & Qt::WindowMaximized ? wsMaximized
                                                       : wsNormal;
    if (ws != f->WindowState()) QtBackendImpl::guarded([f, ws] { f->userWindowState(ws); });
  }
}

void FormWindow::mousePressEvent(QMouseEvent* e) {
  if (TForm* f = form()) currentImpl()->mousePress(f, e);
}

void FormWindow::mouseMoveEvent(QMouseEvent* e) {
  if (TForm* f = form()) currentImpl()->mouseMove(f, e);
}

void FormWindow::mouseReleaseEvent(QMouseEvent* e) {
  if (TForm* f = form()) currentImpl()->mouseRelease(f, this, e);
}

void QtBackendImpl::applyFormStyle(TForm* form, QWidget* w) {
  // On the QWindow the flag applies in place; QWidget::setWindowFlags would hide the window.
  w->winId();
  if (QWindow* handle = w->windowHandle())
    handle->setFlag(Qt::WindowStaysOnTopHint, form->FormStyle() == fsStayOnTop);
}

void QtBackendImpl::applyBorderStyle(TForm* form, QWidget* w) {
  Qt::WindowFlags flags = Qt::Window;
  switch (form->BorderStyle()) {
    case bsNone: flags |= Qt::FramelessWindowHint; break;
    case bsSingle:
    case bsDialog:
    case bsToolWindow:
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
      break;
    default:
      flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
               Qt::WindowCloseButtonHint;
      break;
  }
  if (form->FormStyle() == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  if (w->windowFlags() != flags) {
    // setWindowFlags hides the window: show it again only when the model says visible, with
    // the model's geometry, and without any model event.
    const bool shown = w->isVisible();
    auto* window = static_cast<FormWindow*>(w);
    window->applying = true;
    w->setWindowFlags(flags);
    if (shown && form->Visible()) w->show();
    window->applying = false;
    applyFormGeometry(form);
  }
  const bool fixed = form->BorderStyle() != bsSizeable && form->BorderStyle() != bsSizeToolWin;
  if (fixed)
    w->setFixedSize(std::max(0, form->ClientWidth()), std::max(0, form->ClientHeight()));
  else {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

void QtBackendImpl::applyFormGeometry(TForm* form) {
  auto* w = static_cast<FormWindow*>(widgetOf(form));
  if (!w) return;
  w->applying = true;
  const QSize client(std::max(1, form->ClientWidth()), std::max(1, form->ClientHeight()));
  const bool fixed = form->BorderStyle() != bsSizeable && form->BorderStyle() != bsSizeToolWin;
  if (fixed) w->setFixedSize(client);
  if (form->WindowState() == wsNormal) {
    w->move(form->Left(), form->Top());  // the frame's position
    w->resize(client);
  }
  w->appliedSize = client;
  w->appliedPos = QPoint(form->Left(), form->Top());
  w->applying = false;
}

void QtBackendImpl::reportFrame(TForm* form) {
  QWidget* w = widgetOf(form);
  if (!w || !w->isVisible() || form->BorderStyle() == bsNone) return;
  const QRect frame = w->frameGeometry(), client = w->geometry();
  if (frame == client) return;  // no window manager frame known (yet)
  const int l = client.left() - frame.left(), t = client.top() - frame.top();
  const int r = frame.right() - client.right(), b = frame.bottom() - client.bottom();
  const TRect now = form->FrameExtents();
  if (now.Left == l && now.Top == t && now.Right == r && now.Bottom == b) return;
  guarded([form, l, t, r, b] { form->setFrameExtents(l, t, r, b); });
  // The outer size stays: the client area changed with the extents.
  applyFormGeometry(form);
}

void QtBackendImpl::showForm(TForm* form) {
  auto* w = static_cast<FormWindow*>(widgetOf(form));
  if (!w) return;
  if (!form->Visible()) {
    w->applying = true;
    w->hide();
    // Modality may change only while hidden (a visible modal window would stay registered).
    w->setWindowModality(Qt::NonModal);
    w->applying = false;
    return;
  }
  if (w->isVisible()) return;
  w->setWindowModality(form->Modal() ? Qt::ApplicationModal : Qt::NonModal);
  // Where the platform knows the frame before mapping, the client size is settled before the
  // window appears (a resize of a shown window repaints it all).
  w->winId();
  if (QWindow* handle = w->windowHandle(); handle && form->BorderStyle() != bsNone) {
    const QMargins m = handle->frameMargins();
    const TRect now = form->FrameExtents();
    if (!m.isNull() && (now.Left != m.left() || now.Top != m.top() || now.Right != m.right() ||
                        now.Bottom != m.bottom()))
      guarded([form, m] { form->setFrameExtents(m.left(), m.top(), m.right(), m.bottom()); });
  }
  applyFormGeometry(form);
  w->applying = true;
  switch (form->WindowState()) {
    case wsMaximized: w->showMaximized(); break;
    case wsMinimized: w->showMinimized(); break;
    default: w->show(); break;
  }
  w->applying = false;
  // Window managers place windows when they map them: the model's position wins.
  applyFormGeometry(form);
  applyFormStyle(form, w);
  reportFrame(form);
}

void QtBackendImpl::requestActivation(QWidget* window) {
  activationRequested = window;
  activationClock.start();
  window->activateWindow();
}

bool QtBackendImpl::userActivation(QWidget* window) {
  // The window system activates asynchronously: activations while a request of ours is on
  // its way are echoes of our own requests (acting on them would bounce the activation
  // between windows for ever). A request unanswered for a while was refused.
  if (activationRequested && activationClock.isValid() && activationClock.elapsed() < 1000) {
    if (activationRequested == window) activationRequested = nullptr;  // answered
    return false;
  }
  activationRequested = nullptr;
  return true;
}

void QtBackendImpl::surfaceDrawn(TControl* holder) {
  QWidget* w = widgetOf(holder);
  if (!w || !w->isVisible()) return;  // a hidden widget paints all when it shows
  // One update() per run of drawing: each costs a walk over the window's children.
  if (auto* window = dynamic_cast<FormWindow*>(w)) {
    window->queueSurfaceUpdate();
    return;
  }
  w->update();
}

void QtBackendImpl::schedulePaint(TForm* form) {
  auto* w = static_cast<FormWindow*>(widgetOf(form));
  if (!w || w->paintPending) return;
  w->paintPending = true;
  QTimer::singleShot(0, w, [w] {
    w->paintPending = false;
    TForm* f = w->form();
    if (!f || f->Destroying()) return;
    guarded([f] { f->paintNow(); });
    w->updateQueued = false;  // the update below shows the whole drawing
    w->update(w->surfaceRegion());
  });
}

namespace {

QWidget* createForm(QtBackendImpl&, TControl* c, QWidget*) {
  return new FormWindow(static_cast<TForm*>(c));
}

// The form's own properties; the shared ones (enabled, colour, font, hint, cursor) are done.
void syncForm(QtBackendImpl& impl, TControl* c, QWidget* w, Prop prop) {
  auto* form = static_cast<TForm*>(c);
  switch (prop) {
    case Prop::Geometry: impl.applyFormGeometry(form); break;
    case Prop::Visible: impl.showForm(form); break;
    case Prop::Caption: w->setWindowTitle(toQString(c->Caption())); break;
    case Prop::Focus:
      if (TControl* active = form->ActiveControl())
        if (QWidget* aw = impl.widgetOf(active)) aw->setFocus(Qt::OtherFocusReason);
      break;
    case Prop::FormStyle: impl.applyFormStyle(form, w); break;
    case Prop::BorderStyle: impl.applyBorderStyle(form, w); break;
    case Prop::WindowState: {
      auto* window = static_cast<FormWindow*>(w);
      window->applying = true;
      Qt::WindowStates st = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
      if (form->WindowState() == wsMinimized) st |= Qt::WindowMinimized;
      if (form->WindowState() == wsMaximized) st |= Qt::WindowMaximized;
      w->setWindowState(st);
      window->applying = false;
      if (form->WindowState() == wsNormal) impl.applyFormGeometry(form);
      break;
    }
    default: break;  // Modal: the modal loop uses application modality instead
  }
}

// Shown when the model says so (Visible), not when the window is made.
void syncFormAll(QtBackendImpl& impl, TControl* c, QWidget* w) {
  impl.sync(c, Prop::Caption);
  impl.applyBorderStyle(static_cast<TForm*>(c), w);
  impl.sync(c, Prop::Color);
  impl.sync(c, Prop::Font);
  impl.sync(c, Prop::Geometry);
}

}  // namespace

constinit const KindMirror kFormMirror{
    .create = createForm, .sync = syncForm, .syncAll = syncFormAll,
    .background = Background::Painted};

}  // namespace morvane::qt
