// Labels, buttons and boxes as widgets: labels and panels paint themselves, buttons, check
// boxes, radio buttons and group boxes are the standard Qt ones.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyleOptionGroupBox>

#include "gui/buttons.h"
#include "gui/qt/device.h"
#include "gui/qt/widgets.h"

namespace morvane::qt {

using Prop = TBackend::Prop;
using Background = KindMirror::Background;

void LabelWidget::paintEvent(QPaintEvent*) {
  auto* label = modelFor<TLabel>(this);
  if (!label) return;
  GdiPainter p(this);
  FontSpec font = fontSpec(label->Font()->state());
  p.setFont(font, resolveColor(label->Font()->Color()));
  BrushSpec background{resolveColor(label->Color()), label->Transparent()};
  if (!label->Transparent()) p.fillRect(0, 0, width(), height(), QBrush(background.color));
  p.setBrush(BrushSpec{background.color, true});
  const QString text = toQString(label->Caption());
  const int tw = p.textWidth(text);
  int x = 0;
  if (label->Alignment() == taCenter) x = (width() - tw) / 2;
  if (label->Alignment() == taRightJustify) x = width() - tw;
  p.textOut(x, 0, text);
}

void PanelWidget::paintEvent(QPaintEvent* e) {
  QFrame::paintEvent(e);
  auto* panel = modelFor<TPanel>(this);
  if (!panel || panel->Caption().empty()) return;
  GdiPainter p(this);
  p.setFont(fontSpec(panel->Font()->state()), resolveColor(panel->Font()->Color()));
  p.setBrush(BrushSpec{Qt::white, true});
  const QString text = toQString(panel->Caption());
  p.textOut((width() - p.textWidth(text)) / 2, (height() - p.textHeight()) / 2, text);
}

namespace {

// A group box drawn as the program's layouts expect one: its caption a little in from the
// left edge, the frame's top line through the middle of the caption (broken behind it), and
// the inside starting below the caption. The window's own style draws everything else.
class GroupFrameStyle : public QProxyStyle {
 public:
  explicit GroupFrameStyle(const QString& base) : QProxyStyle(base) {}

  static constexpr int kCaptionLeft = 6;  // where the caption's gap in the line begins
  static constexpr int kCaptionPad = 2;   // line-free room either side of the caption

  QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* option, SubControl sc,
                       const QWidget* widget) const override {
    const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (cc != CC_GroupBox || group == nullptr)
      return QProxyStyle::subControlRect(cc, option, sc, widget);
    const QRect r = group->rect;
    const bool titled = !group->text.isEmpty();
    const int h = group->fontMetrics.height();
    const int lineTop = titled ? h / 2 : 0;
    switch (sc) {
      case SC_GroupBoxFrame: return QRect(r.left(), r.top() + lineTop, r.width(), r.height() - lineTop);
      case SC_GroupBoxLabel:
        if (!titled) return QRect();
        return QRect(r.left() + kCaptionLeft, r.top(),
                     group->fontMetrics.horizontalAdvance(group->text) + 2 * kCaptionPad, h);
      case SC_GroupBoxContents: {
        const int top = titled ? h : 2;
        return QRect(r.left() + 2, r.top() + top, r.width() - 4, r.height() - top - 2);
      }
      case SC_GroupBoxCheckBox: return QRect();
      default: return QProxyStyle::subControlRect(cc, option, sc, widget);
    }
  }

  void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* option, QPainter* p,
                          const QWidget* widget) const override {
    const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (cc != CC_GroupBox || group == nullptr) {
      QProxyStyle::drawComplexControl(cc, option, p, widget);
      return;
    }
    const QRect frame = subControlRect(cc, option, SC_GroupBoxFrame, widget);
    const QRect label = subControlRect(cc, option, SC_GroupBoxLabel, widget);
    p->save();
    if (!label.isEmpty()) p->setClipRegion(QRegion(group->rect).subtracted(QRegion(label)));
    // An etched frame: a shadow line with a light line inside it.
    p->setPen(group->palette.color(QPalette::Dark));
    p->drawRect(frame.adjusted(0, 0, -2, -2));
    p->setPen(group->palette.color(QPalette::Light));
    p->drawRect(frame.adjusted(1, 1, -1, -1));
    p->restore();
    if (!label.isEmpty())
      drawItemText(p, label, Qt::AlignCenter | Qt::TextShowMnemonic, group->palette,
                   group->state & State_Enabled, group->text, QPalette::WindowText);
  }
};

// ---- labels and panels: a new caption only repaints ----

QWidget* createLabel(QtBackendImpl&, TControl*, QWidget* parent) { return new LabelWidget(parent); }
QWidget* createPanel(QtBackendImpl&, TControl*, QWidget* parent) { return new PanelWidget(parent); }

void repaintOnCaption(QtBackendImpl&, TControl*, QWidget* w, Prop prop) {
  if (prop == Prop::Caption) w->update();
}

// ---- buttons ----

QWidget* createButton(QtBackendImpl&, TControl*, QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, b, [b] {
    if (TControl* m = modelFor<TControl>(b)) QtBackendImpl::guarded([m] { m->userClick(); });
  });
  return b;
}

void syncButtonCaption(QtBackendImpl&, TControl* c, QWidget* w, Prop prop) {
  if (prop == Prop::Caption) static_cast<QAbstractButton*>(w)->setText(toQString(c->Caption()));
}

// ---- check boxes and radio buttons ----

// A user click goes to the model; afterwards the widget shows what the model holds, since the
// model may refuse it or a handler may reset it.
QWidget* connectUserToggle(QAbstractButton* b) {
  QObject::connect(b, &QAbstractButton::clicked, b, [b] {
    auto* m = modelFor<TCheckedControl>(b);
    if (!m) return;
    QtBackendImpl::guarded([m] { m->userClick(); });
    if (modelFor<TCheckedControl>(b)) {
      QSignalBlocker block(b);
      b->setChecked(m->Checked());
    }
  });
  return b;
}

QWidget* createCheckBox(QtBackendImpl&, TControl*, QWidget* parent) {
  return connectUserToggle(new QCheckBox(parent));
}

QWidget* createRadioButton(QtBackendImpl&, TControl*, QWidget* parent) {
  auto* b = new QRadioButton(parent);
  b->setAutoExclusive(false);  // the model unchecks the siblings
  return connectUserToggle(b);
}

void syncChecked(QtBackendImpl& impl, TControl* c, QWidget* w, Prop prop) {
  syncButtonCaption(impl, c, w, prop);
  if (prop == Prop::Checked)
    static_cast<QAbstractButton*>(w)->setChecked(static_cast<TCheckedControl*>(c)->Checked());
}

void syncCheckedAll(QtBackendImpl& impl, TControl* c, QWidget*) { impl.sync(c, Prop::Checked); }

// ---- group boxes ----

QWidget* createGroupBox(QtBackendImpl&, TControl*, QWidget* parent) {
  auto* box = new GroupWidget(parent);
  box->setStyle(groupFrameStyle());
  return box;
}

void syncGroupCaption(QtBackendImpl&, TControl* c, QWidget* w, Prop prop) {
  if (prop == Prop::Caption) static_cast<QGroupBox*>(w)->setTitle(toQString(c->Caption()));
}

}  // namespace

QStyle* groupFrameStyle() {
  static QPointer<QStyle> style;
  if (style.isNull()) {
    style = new GroupFrameStyle(QApplication::style()->name());
    style->setParent(qApp);  // goes with the application
  }
  return style;
}

constinit const KindMirror kLabelMirror{
    .create = createLabel, .sync = repaintOnCaption, .background = Background::Painted,
    .drawsOwnText = true, .takesKeys = false};

constinit const KindMirror kPanelMirror{
    .create = createPanel, .sync = repaintOnCaption, .drawsOwnText = true};

constinit const KindMirror kButtonMirror{
    .create = createButton, .sync = syncButtonCaption, .background = Background::Style};

constinit const KindMirror kCheckBoxMirror{
    .create = createCheckBox, .sync = syncChecked, .syncAll = syncCheckedAll};

constinit const KindMirror kRadioButtonMirror{
    .create = createRadioButton, .sync = syncChecked, .syncAll = syncCheckedAll};

constinit const KindMirror kGroupBoxMirror{.create = createGroupBox, .sync = syncGroupCaption};

}  // namespace morvane::qt
