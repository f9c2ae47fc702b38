// The mirror: model forms and controls as Qt widgets. This file holds what every kind shares
// (making, placing, stacking and forgetting widgets, and the shared properties); each family of
// controls shows its own properties in its own file (see KindMirror).
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "gui/forms.h"
#include "gui/qt/device.h"
#include "gui/qt/widgets.h"

namespace morvane::qt {

using Prop = TBackend::Prop;
using Background = KindMirror::Background;

namespace {
QtBackendImpl* g_impl = nullptr;
}  // namespace

// Keys, focus and the grid editor's key releases of every mirrored widget.
class InputFilter : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (!g_impl) return false;
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::FocusIn: break;
      default: return false;
    }
    TControl* c = g_impl->modelOf(object);
    if (!c || c->Destroying()) return false;
    if (event->type() == QEvent::FocusIn) {
      if (c->kind() != TControlKind::Form && !c->Focused())
        QtBackendImpl::guarded([c] { c->userFocus(); });
      return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    return event->type() == QEvent::KeyPress ? g_impl->keyPress(c, object, key)
                                             : g_impl->keyRelease(c, object, key);
  }
};

QtBackendImpl* currentImpl() { return g_impl; }

QObject* QtBackendImpl::keyFilter() const { return filter.get(); }

QtBackendImpl::QtBackendImpl(QtBackend* o) : owner(o), filter(std::make_unique<InputFilter>()) {
  g_impl = this;
}

QtBackendImpl::~QtBackendImpl() {
  for (auto& [control, mirror] : mirrors)
    if (mirror.widget) mirror.widget->deleteLater();
  if (g_impl == this) g_impl = nullptr;
}

void QtBackendImpl::guarded(const std::function<void()>& f) {
  if (Application) {
    Application->Dispatch(f);
    return;
  }
  try {
    f();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvane: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "morvane: unknown exception\n");
  }
}

const KindMirror& kindMirror(TControlKind kind) {
  switch (kind) {
    case TControlKind::Form: return kFormMirror;
    case TControlKind::Label: return kLabelMirror;
    case TControlKind::Button:
    case TControlKind::BitBtn: return kButtonMirror;
    case TControlKind::CheckBox: return kCheckBoxMirror;
    case TControlKind::RadioButton: return kRadioButtonMirror;
    case TControlKind::Edit: return kEditMirror;
    case TControlKind::Memo: return kMemoMirror;
    case TControlKind::RadioGroup: return kRadioGroupMirror;
    case TControlKind::ListBox: return kListBoxMirror;
    case TControlKind::GroupBox: return kGroupBoxMirror;
    case TControlKind::Panel: return kPanelMirror;
    case TControlKind::StringGrid: return kGridMirror;
    case TControlKind::ScrollBar: return kScrollBarMirror;
    case TControlKind::Image: return kImageMirror;
  }
  // Only a value outside the enumeration gets here.
  std::fprintf(stderr, "morvane: control kind %d has no widget\n", int(kind));
  std::abort();
}

TControl* QtBackendImpl::modelOf(const QObject* object) const {
  return object ? models.value(object, nullptr) : nullptr;
}

QWidget* QtBackendImpl::widgetOf(const TControl* control) const {
  auto it = mirrors.find(control);
  return it == mirrors.end() ? nullptr : it->second.widget.data();
}

Mirror* QtBackendImpl::mirrorOf(const TControl* control) {
  auto it = mirrors.find(control);
  return it == mirrors.end() ? nullptr : &it->second;
}

QWidget* QtBackendImpl::ensureWidget(TControl* c) {
  if (!c || c->Destroying()) return nullptr;
  if (QWidget* w = widgetOf(c)) return w;
  const TControlKind kind = c->kind();
  const KindMirror& view = kindMirror(kind);
  // Made inside its parent at once: cheaper than a later reparent, and it shows with it.
  QWidget* parent = kind != TControlKind::Form && c->Parent() ? ensureWidget(c->Parent()) : nullptr;
  QWidget* w = view.create(*this, c, parent);
  // Keys and focus come to windowed controls and forms only.
  if (view.takesKeys) w->installEventFilter(keyFilter());
  mirrors[c] = Mirror{w, &view};
  models.insert(w, c);
  if (parent) placeOnTop(c);
  syncAll(c);
  return w;
}

void QtBackendImpl::attach(TControl* c) {
  Mirror* m = mirrorOf(c);
  if (!m || !m->widget || m->view == &kFormMirror) return;
  QWidget* parent = c->Parent() ? ensureWidget(c->Parent()) : nullptr;
  if (m->widget->parentWidget() != parent) {
    const bool hidden = !c->Visible();
    m->widget->setParent(parent);
    m->widget->setVisible(!hidden);
  }
  if (c->Parent()) placeOnTop(c);
}

// A control that just joined its parent lies on top of its kind: a windowed one above every
// sibling, a label or image above the other non-windowed ones but beneath every windowed one.
void QtBackendImpl::placeOnTop(TControl* c) {
  QWidget* w = widgetOf(c);
  if (!w) return;
  if (c->windowed()) {
    w->raise();
    return;
  }
  for (TControl* sibling : c->Parent()->paintOrder())
    if (sibling->windowed())
      if (QWidget* above = widgetOf(sibling); above && above->parentWidget() == w->parentWidget()) {
        w->stackUnder(above);
        return;
      }
  w->raise();
}

void QtBackendImpl::forget(TControl* c) {
  auto it = mirrors.find(c);
  if (it == mirrors.end()) return;
  QWidget* w = it->second.widget.data();
  if (w) {
    models.remove(w);
    if (auto* group = dynamic_cast<RadioGroupWidget*>(w))
      for (QRadioButton* b : group->buttons) models.remove(b);
    QObject::disconnect(w, nullptr, nullptr, nullptr);
    w->removeEventFilter(filter.get());
    w->hide();
    // Later: the widget's own event may be on the stack. Child widgets go with it; their
    // mirrors hold QPointers, so a child control outliving its container finds none.
    w->deleteLater();
  }
  for (auto& [form, loop] : modalLoops)
    if (form == c && loop) loop->quit();
  mirrors.erase(it);
}

void QtBackendImpl::restack(TWinControl* parent) {
  std::vector<QWidget*> wanted;
  for (TControl* child : parent->paintOrder())
    if (QWidget* w = widgetOf(child)) wanted.push_back(w);
  if (stackedAsWanted(wanted)) return;
  for (QWidget* w : wanted) w->raise();
}

// Raising each in turn leaves the other widgets of their parent below them in the order they
// had, and these on top in the model's order: when they already are, raising them again
// changes nothing drawn but moves every one and so repaints all of them and the window
// under them (a window that sends a control to the back on each refresh would paint its
// every button for each key).
bool QtBackendImpl::stackedAsWanted(const std::vector<QWidget*>& wanted) {
  if (wanted.empty()) return true;
  QWidget* holder = wanted.front()->parentWidget();
  if (holder == nullptr) return false;
  std::vector<QWidget*> stacked;  // the holder's child widgets, bottom first
  for (QObject* o : holder->children())
    if (o->isWidgetType()) stacked.push_back(static_cast<QWidget*>(o));
  return stacked.size() >= wanted.size() &&
         std::equal(wanted.begin(), wanted.end(), stacked.end() - static_cast<std::ptrdiff_t>(wanted.size()));
}

void QtBackendImpl::applyFont(TControl* c, QWidget* w, const KindMirror& view) {
  if (view.drawsOwnText) {
    w->update();
    return;
  }
  if (c->ParentFont() && c->Parent() && widgetOf(c->Parent())) {
    // Qt passes the parent's font down as the model does.
    if (w->testAttribute(Qt::WA_SetFont)) w->setFont(QFont());
    return;
  }
  const FontSpec style = fontSpec(c->Font()->state());
  const QFont& font = screenFonts().font(style);
  if (w->font() != font) w->setFont(font);
  const QColor color = resolveColor(c->Font()->Color());
  QPalette pal = w->palette();
  if (pal.color(QPalette::WindowText) != color || pal.color(QPalette::Text) != color) {
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    pal.setColor(QPalette::ButtonText, color);
    w->setPalette(pal);
  }
}

void QtBackendImpl::applyColor(TControl* c, QWidget* w, const KindMirror& view) {
  QPalette::ColorRole role = QPalette::Window;
  switch (view.background) {
    case Background::Painted: w->update(); return;
    case Background::Style: return;
    case Background::Base: role = QPalette::Base; break;
    case Background::Window:
      if (c->ParentColor()) {
        // Following the parent's colour: the parent's background shows through.
        if (w->autoFillBackground()) w->setAutoFillBackground(false);
        return;
      }
      break;
  }
  const QColor color = resolveColor(c->Color());
  QPalette pal = w->palette();
  if (pal.color(role) == color && (role != QPalette::Window || w->autoFillBackground())) return;
  pal.setColor(role, color);
  w->setPalette(pal);
  if (role == QPalette::Window) w->setAutoFillBackground(true);
}

namespace {

QCursor magnifierCursor() {
  QPixmap pix(24, 24);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 4));
  p.drawEllipse(QRectF(2, 2, 13, 13));
  p.drawLine(QPointF(13, 13), QPointF(21, 21));
  p.setPen(QPen(Qt::black, 2));
  p.drawEllipse(QRectF(2, 2, 13, 13));
  p.drawLine(QPointF(13, 13), QPointF(21, 21));
  p.end();
  return QCursor(pix, 8, 8);
}

}  // namespace

QCursor qtCursor(TCursor id) {
  if (Screen && id != crDefault) {
    const HCURSOR registered = Screen->Cursors(id);
    if (registered == "HAND1") return QCursor(Qt::ClosedHandCursor);
    if (registered == "GLASS") return magnifierCursor();
  }
  switch (id) {
    case crArrow: return QCursor(Qt::ArrowCursor);
    case crCross: return QCursor(Qt::CrossCursor);
    case crIBeam: return QCursor(Qt::IBeamCursor);
    case crSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS: return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE: return QCursor(Qt::SizeHorCursor);
    case crUpArrow: return QCursor(Qt::UpArrowCursor);
    case crHourGlass: return QCursor(Qt::WaitCursor);
    case crDrag: return QCursor(Qt::DragMoveCursor);
    case crNo: return QCursor(Qt::ForbiddenCursor);
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    case crNone: return QCursor(Qt::BlankCursor);
    case -23: return QCursor(Qt::ClosedHandCursor);
    case -24: return magnifierCursor();
    default: return QCursor(Qt::ArrowCursor);
  }
}

void QtBackendImpl::applyCursor(TControl* c, QWidget* w) {
  if (c->Cursor() == crDefault)
    w->unsetCursor();
  else
    w->setCursor(qtCursor(c->Cursor()));
}

void QtBackendImpl::sync(TControl* c, Prop prop) {
  Mirror* m = mirrorOf(c);
  if (!m || !m->widget) return;
  QWidget* w = m->widget;
  const KindMirror& view = *m->view;
  // A form places, shows and focuses itself as a window (its own sync does that).
  const bool control = m->view != &kFormMirror;
  QSignalBlocker block(w);
  switch (prop) {
    case Prop::Geometry:
      if (control)
        w->setGeometry(c->Left(), c->Top(), std::max(0, c->Width()), std::max(0, c->Height()));
      break;
    case Prop::Visible:
      if (control) applyVisible(c, w);
      break;
    case Prop::Focus:
      if (control) w->setFocus(Qt::OtherFocusReason);
      break;
    case Prop::Enabled: w->setEnabled(c->Enabled()); break;
    case Prop::Color: applyColor(c, w, view); break;
    case Prop::Font: applyFont(c, w, view); break;
    case Prop::Hint: w->setToolTip(c->ShowHint() ? toQString(c->Hint()) : QString()); break;
    case Prop::Cursor: applyCursor(c, w); break;
    case Prop::ZOrder:
      if (c->Parent()) restack(c->Parent());
      break;
    case Prop::Parent: attach(c); break;
    default: break;  // the kind's own
  }
  if (view.sync) view.sync(*this, c, w, prop);
}

void QtBackendImpl::syncAll(TControl* c) {
  Mirror* m = mirrorOf(c);
  if (!m || !m->widget) return;
  const KindMirror& view = *m->view;
  if (m->view == &kFormMirror) {
    view.syncAll(*this, c, m->widget);  // a window: shown when the model says so
    return;
  }
  sync(c, Prop::Geometry);
  sync(c, Prop::Caption);
  sync(c, Prop::Font);
  sync(c, Prop::Color);
  if (!c->Enabled()) sync(c, Prop::Enabled);
  if (c->ShowHint()) sync(c, Prop::Hint);
  if (c->Cursor() != crDefault) sync(c, Prop::Cursor);
  if (view.syncAll) view.syncAll(*this, c, m->widget);
  applyVisible(c, m->widget);
}

// The own flag: hidden explicitly; visible ones show with their parent (or at once when the
// parent is already on screen).
void QtBackendImpl::applyVisible(TControl* c, QWidget* w) {
  if (!c->Visible()) {
    if (!w->isHidden()) w->hide();
  } else if (w->isHidden() && (w->testAttribute(Qt::WA_WState_ExplicitShowHide) ||
                               (w->parentWidget() && w->parentWidget()->isVisible()))) {
    w->show();
  }
}

}  // namespace morvane::qt
