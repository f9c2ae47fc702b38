// Images and scroll bars: an image paints its picture's pixels, a scroll bar is a QScrollBar
// whose user scrolling goes through the model.
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

#include "gui/images.h"
#include "gui/qt/device.h"
#include "gui/qt/widgets.h"

namespace morvane::qt {

using Prop = TBackend::Prop;
using Background = KindMirror::Background;

// The widget keeps no copy of the picture: each paint reads the model afresh. Without a model, a
// graphic or pixels it paints nothing.
void ImageWidget::paintEvent(QPaintEvent*) {
  auto* image = modelFor<TImage>(this);
  if (!image || !image->Picture()->HasGraphic()) return;
  auto* device = dynamic_cast<QImageDevice*>(image->Picture()->graphic()->device());
  if (!device || device->image().isNull()) return;
  QPainter p(this);
  const QImage& pixels = device->image();
  // Stretching ignores the aspect ratio: a 10x20 picture in a 100x100 widget grows 10 times across
  // and 5 times down. Unstretched, it sits at the top left in its own size.
  const QRect target = image->Stretch() ? rect() : QRect(QPoint(0, 0), pixels.size());
  if (image->Transparent()) {
    // ARGB32 gives the loop 4-byte pixels to cast to and an alpha to clear. Writing through
    // scanLine() detaches, so the device's image stays unchanged.
    QImage keyed = pixels.convertToFormat(QImage::Format_ARGB32);
    // The bottom left pixel gives the transparent colour.
    const QRgb key = pixels.pixel(0, pixels.height() - 1);
    for (int y = 0; y < keyed.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
      // Alpha is left out of the match: with key 0xFF00FF00, a pixel 0x8000FF00 is cleared too.
      for (int x = 0; x < keyed.width(); ++x)
        if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
    }
    p.drawImage(target, keyed);
  } else {
    p.drawImage(target, pixels);
  }
}

namespace {

// ---- images ----

QWidget* createImage(QtBackendImpl&, TControl*, QWidget* parent) { return new ImageWidget(parent); }

// A repaint is enough, since paintEvent reads the picture and its flags itself.
void syncImage(QtBackendImpl&, TControl*, QWidget* w, Prop prop) {
  if (prop == Prop::Picture) w->update();
}

// ---- scroll bars ----

QWidget* createScrollBar(QtBackendImpl&, TControl*, QWidget* parent) {
  // The orientation is provisional: syncScrollBar sets it from the model's Kind.
  auto* bar = new QScrollBar(Qt::Horizontal, parent);
  bar->setFocusPolicy(Qt::NoFocus);
  QObject::connect(bar, &QScrollBar::actionTriggered, bar, [bar](int action) {
    auto* m = modelFor<TScrollBar>(bar);
    if (!m) return;
    TScrollCode code;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
      case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
      case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
      case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
      case QAbstractSlider::SliderToMinimum: code = scTop; break;
      case QAbstractSlider::SliderToMaximum: code = scBottom; break;
      case QAbstractSlider::SliderMove: code = scTrack; break;
      default: return;
    }
    // value() is still the old one here: a step of 1 from 10 gives sliderPosition() 11 and value()
    // 10.
    const int pos = bar->sliderPosition();
    // Handlers run in here may end the control, so the model is looked up again before m is read.
    QtBackendImpl::guarded([m, code, pos] { m->userScroll(code, pos); });
    // Qt applies the slider position after this signal: make it the model's.
    if (modelFor<TScrollBar>(bar)) bar->setSliderPosition(m->Position());
  });
  // Ends a drag: after the scTrack calls the model gets one scEndScroll, at the position it
  // settled on.
  QObject::connect(bar, &QScrollBar::sliderReleased, bar, [bar] {
    if (auto* m = modelFor<TScrollBar>(bar))
      QtBackendImpl::guarded([m] { m->userScroll(scEndScroll, m->Position()); });
  });
  return bar;
}

void syncScrollBar(QtBackendImpl&, TControl* c, QWidget* w, Prop prop) {
  if (prop != Prop::Range && prop != Prop::Position) return;
  auto* bar = static_cast<QScrollBar*>(w);
  auto* model = static_cast<TScrollBar*>(c);
  // These writes come from the model, so the bar must not announce them as changes.
  QSignalBlocker block(bar);
  bar->setOrientation(model->Kind() == sbVertical ? Qt::Vertical : Qt::Horizontal);
  // The thumb reaches at most Max - PageSize + 1, as on Windows.
  const int top = std::max(model->Min(), model->Max() - model->PageSize() + 1);
  // Min 0, Max 100 and PageSize 10 give 0 to 91; a PageSize of 200 would give -99, so Min is
  // taken.
  bar->setRange(model->Min(), top);
  bar->setPageStep(std::max(1, model->PageSize()));
  bar->setSingleStep(std::max(1, model->SmallChange()));
  // Last, because setValue clamps to the range: under an old range of 0 to 10, position 50 would
  // end as 10.
  bar->setValue(model->Position());
}

// One property will do: syncScrollBar writes every setting for Range as for Position.
void syncScrollBarAll(QtBackendImpl& impl, TControl* c, QWidget*) { impl.sync(c, Prop::Range); }

}  // namespace

constinit const KindMirror kImageMirror{
    .create = createImage, .sync = syncImage, .background = Background::Painted,
    .takesKeys = false};

constinit const KindMirror kScrollBarMirror{
    .create = createScrollBar, .sync = syncScrollBar, .syncAll = syncScrollBarAll,
    .background = Background::Style};

}  // namespace morvane::qt
