// A form's surface lent to the window's backing store: the form draws straight into what Qt
// shows, and the children's boxes are kept apart (widgets.h, FormWindow::Cover).
#include <QBackingStore>
#include <QChildEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

#include "gui/forms.h"
#include "gui/qt/device.h"
#include "gui/qt/widgets.h"

namespace morvane::qt {

namespace {

// The pixels of `box` in an image and in a box-sized copy, row by row.
void copyOut(const QImage& image, const QRect& box, std::vector<QRgb>& pixels) {
  pixels.resize(std::size_t(box.width()) * std::size_t(box.height()));
  for (int y = 0; y < box.height(); ++y)
    std::memcpy(pixels.data() + std::size_t(y) * std::size_t(box.width()),
                image.constScanLine(box.top() + y) + std::size_t(box.left()) * 4, std::size_t(box.width()) * 4);
}

// Puts the part `part` of a copy of `box` back into the image.
void copyIn(QImage& image, const QRect& box, const std::vector<QRgb>& pixels, const QRect& part) {
  auto* bits = const_cast<uchar*>(image.constBits());  // in place: the image views the lent memory
  for (int y = part.top(); y <= part.bottom(); ++y)
    std::memcpy(bits + y * image.bytesPerLine() + std::size_t(part.left()) * 4,
                pixels.data() + std::size_t(y - box.top()) * std::size_t(box.width()) + (part.left() - box.left()),
                std::size_t(part.width()) * 4);
}

bool sameAs(const QImage& image, const QRect& box, const std::vector<QRgb>& pixels) {
  for (int y = 0; y < box.height(); ++y)
    if (std::memcmp(pixels.data() + std::size_t(y) * std::size_t(box.width()),
                    image.constScanLine(box.top() + y) + std::size_t(box.left()) * 4, std::size_t(box.width()) * 4) != 0)
      return false;
  return true;
}

// The image a painter paints on when that is a plain raster image at one device pixel per
// pixel, with nothing but the identity between the widget and it; null otherwise.
QImage* rasterTarget(QPainter& p) {
  QPaintEngine* engine = p.paintEngine();
  if (engine == nullptr || engine->type() != QPaintEngine::Raster || p.hasClipping()) return nullptr;
  QPaintDevice* device = engine->paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
  auto* target = static_cast<QImage*>(device);
  if (target->format() != QImage::Format_RGB32 || target->devicePixelRatio() != 1.0) return nullptr;
  if (!p.deviceTransform().isIdentity()) return nullptr;
  return target;
}

}  // namespace

FormWindow::~FormWindow() { returnSurface(); }

QImage FormWindow::lentImage() const {
  return QImage(lentBits_, lentSize_.width(), lentSize_.height(), lentStride_, QImage::Format_RGB32);
}

bool FormWindow::lentStillShown() const {
  if (lentSurface_ == nullptr || !isWindow()) return false;
  QBackingStore* store = backingStore();
  QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
  if (device == nullptr || device->devType() != QInternal::Image) return false;
  const auto* image = static_cast<const QImage*>(device);
  return image->constBits() == lentBits_ && image->size() == lentSize_ && image->bytesPerLine() == lentStride_ &&
         image->format() == QImage::Format_RGB32;
}

bool FormWindow::lendSurface(QPainter& p, QImageDevice* surface) {
  if (lentSurface_ != nullptr || surface == nullptr || surface->lent() || !surface->hasPixels() || !isWindow())
    return false;
  QImage* target = rasterTarget(p);
  const QSize size(surface->width(), surface->height());
  if (target == nullptr || target->size() != size || this->size() != size) return false;
  const QImage& own = surface->image();  // any waiting erase is put in first
  lentSurface_ = surface;
  lentBits_ = const_cast<uchar*>(target->constBits());  // no detach: the store's own image
  lentStride_ = target->bytesPerLine();
  lentSize_ = size;
  surfaceWhole_ = false;
  covers_.clear();
  // Every child is painted after this paint of the whole window: what is under them now is
  // the surface's.
  bool separate = true;
  for (QObject* o : children())
    if (auto* child = qobject_cast<QWidget*>(o); child && !child->isWindow() && child->isVisibleTo(this))
      separate = separate && coverChild(child);
  if (!separate) {
    lentSurface_ = nullptr;
    covers_.clear();
    return false;
  }
  // The covers took the pixels under the children from the target: take them from the surface.
  for (Cover& c : covers_) copyOut(own, c.box, c.under);
  surface->lendPixels(lentBits_, lentStride_);
  surface->beforeTouch = [this] { uncoverChildren(); };
  surface->readLent = [this]() -> const QImage& { return readSurface(); };
  surface->onReturn = [this] { returnSurface(); };
  underlays_.clear();
  return true;
}

void FormWindow::returnSurface() {
  QImageDevice* surface = lentSurface_;
  if (surface == nullptr) return;
  const bool shown = lentStillShown();
  if (shown) uncoverChildren();
  surface->beforeTouch = nullptr;
  surface->readLent = nullptr;
  surface->onReturn = nullptr;
  lentSurface_ = nullptr;
  covers_.clear();
  surfaceWhole_ = false;
  surface->takePixelsBack(shown);
  if (!shown) {
    // The backing store let go of the memory first: the surface holds what it held when
    // lent, and the form draws anew.
    if (TForm* f = form(); f && !f->Destroying()) f->Invalidate();
  }
  if (isVisible()) update();
}

void FormWindow::uncoverChildren() {
  if (lentSurface_ == nullptr || surfaceWhole_) return;
  if (!lentStillShown()) {
    returnSurface();
    return;
  }
  surfaceWhole_ = true;
  QImage shown = lentImage();
  for (Cover& c : covers_) {
    if (c.painted) {
      copyOut(shown, c.box, c.look);
      c.lookKept = true;
    }
    copyIn(shown, c.box, c.under, c.box);
  }
  // The children's boxes show the surface until the drawing is settled.
  if (isVisible()) queueSurfaceUpdate();
}

const QImage& FormWindow::readSurface() {
  // Read, the backing store stays as it is shown: the surface's pixels under the children
  // come from the covers, into a copy.
  if (!lentStillShown()) {
    QImageDevice* surface = lentSurface_;
    returnSurface();
    return surface->image();
  }
  readCopy_ = lentImage();
  if (!surfaceWhole_ && !covers_.empty()) {
    readCopy_ = readCopy_.copy();
    for (const Cover& c : covers_) copyIn(readCopy_, c.box, c.under, c.box);
  }
  return readCopy_;
}

void FormWindow::settleChildren() {
  if (lentSurface_ == nullptr) return;
  // A fill of the whole surface may still wait (device.h): it is part of the drawing shown.
  lentSurface_->applyWaitingErase();
  if (lentSurface_ == nullptr || !surfaceWhole_) return;
  if (!lentStillShown()) {
    returnSurface();
    return;
  }
  lentSurface_->keepLentIn(lentBits_, lentStride_);
  surfaceWhole_ = false;
  QImage shown = lentImage();
  for (Cover& c : covers_) {
    if (c.lookKept && sameAs(shown, c.box, c.under)) {
      copyIn(shown, c.box, c.look, c.box);
      c.painted = true;
    } else {
      copyOut(shown, c.box, c.under);
      c.painted = false;
    }
    c.lookKept = false;
  }
}

bool FormWindow::coverChild(QWidget* child) {
  const QRect box = child->geometry() & QRect(QPoint(0, 0), lentSize_);
  if (box.isEmpty()) return true;
  for (const Cover& c : covers_)
    if (c.box.intersects(box)) return false;
  Cover c;
  c.child = child;
  c.object = child;
  c.box = box;
  // Not painted yet there: the memory holds the surface's pixels.
  copyOut(lentImage(), box, c.under);
  covers_.push_back(std::move(c));
  return true;
}

void FormWindow::dropCover(const QObject* child) {
  const auto it = std::find_if(covers_.begin(), covers_.end(), [&](const Cover& c) { return c.object == child; });
  if (it == covers_.end()) return;
  // The surface shows again where the child was (Qt repaints the window there).
  if (!surfaceWhole_ && it->painted && lentStillShown()) {
    QImage shown = lentImage();
    copyIn(shown, it->box, it->under, it->box);
  }
  covers_.erase(it);
}

bool FormWindow::paintLent(QPainter& p, const QRegion& region) {
  if (lentSurface_ == nullptr) return false;
  if (!lentStillShown()) {
    returnSurface();
    return false;
  }
  QImage* target = rasterTarget(p);
  if (target == nullptr || target->constBits() != lentBits_) return false;  // a grab, say
  settleChildren();
  if (lentSurface_ == nullptr) return false;
  // Where the window is painted over a child Qt paints the child anew: over the surface
  // (a child to be repainted may have been painted since, by a paint not followed here).
  QImage shown = lentImage();
  for (const Cover& c : covers_)
    for (const QRect& r : region & c.box) copyIn(shown, c.box, c.under, r);
  return true;
}

bool FormWindow::event(QEvent* e) {
  if (e->type() != QEvent::UpdateRequest) return QWidget::event(e);
  // Qt paints what is dirty into the backing store.
  paintingStore_ = true;
  const bool done = QWidget::event(e);
  paintingStore_ = false;
  return done;
}

void FormWindow::repaintSurface() {
  paintingStore_ = true;
  repaint(surfaceRegion());
  paintingStore_ = false;
}

void FormWindow::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  returnSurface();
}

void FormWindow::childEvent(QChildEvent* e) {
  QWidget::childEvent(e);
  if (e->added() && e->child()->isWidgetType()) e->child()->installEventFilter(this);
  if (e->removed()) dropCover(e->child());
}

bool FormWindow::eventFilter(QObject* watched, QEvent* e) {
  if (lentSurface_ == nullptr || watched->parent() != this) return false;
  auto* child = static_cast<QWidget*>(watched);
  switch (e->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize: {
      // What lies under the child's old box shows again, and its new box is kept aside.
      settleChildren();
      if (lentSurface_ == nullptr) return false;
      dropCover(child);
      if (child->isVisibleTo(this) && !child->isWindow() && !coverChild(child)) returnSurface();
      return false;
    }
    case QEvent::Paint: {
      settleChildren();
      // Painted whole into the backing store (not into a grab's picture, say): its pixels
      // are there now.
      const auto it = std::find_if(covers_.begin(), covers_.end(), [&](const Cover& c) { return c.object == child; });
      if (paintingStore_ && it != covers_.end() &&
          (QRegion(it->box.translated(-child->pos())) - static_cast<QPaintEvent*>(e)->region()).isEmpty())
        it->painted = true;
      return false;
    }
    default: return false;
  }
}

}  // namespace morvane::qt
