// The mirror: model forms and controls as Qt widgets, and user input back into the model.
#include "gui/qt/mirror.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>

#include "gui/forms.h"
#include "gui/qt/device.h"

namespace morvane::qt {

using Prop = TBackend::Prop;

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
      if (!dynamic_cast<TForm*>(c) && !c->Focused())
        QtBackendImpl::guarded([c] { c->userFocus(); });
      return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    return event->type() == QEvent::KeyPress ? g_impl->keyPress(c, object, key)
                                             : g_impl->keyRelease(c, object, key);
  }
};

namespace {

// ---- widgets ----------------------------------------------------------------------------

// A top-level window showing a form: blits the form's surface, forwards input.
class FormWindow : public QWidget {
 public:
  explicit FormWindow(TForm* form) : form_(form) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }
  TForm* form() const { return g_impl && g_impl->modelOf(this) ? form_ : nullptr; }
  bool applying = false;      // geometry being applied from the model
  bool paintPending = false;  // an erase + OnPaint is scheduled
  bool updateQueued = false;  // an update() is on its way: more drawing needs no other
  QSize appliedSize;
  QPoint appliedPos;

 protected:
  void paintEvent(QPaintEvent* e) override {
    updateQueued = false;
    QPainter p(this);
    TForm* f = form();
    auto* surface = f ? dynamic_cast<QImageDevice*>(f->surface()) : nullptr;
    if (surface && !surface->image().isNull()) {
      p.drawImage(e->rect(), surface->image(), e->rect());
      const QRect img = surface->image().rect();
      // Beyond the image (a resize not yet painted) shows the form colour.
      const QRegion rest = QRegion(e->rect()) - QRegion(img);
      for (const QRect& r : rest) p.fillRect(r, resolveColor(f->Color()));
    } else {
      p.fillRect(e->rect(), f ? resolveColor(f->Color()) : QColor(Qt::white));
    }
  }
  void closeEvent(QCloseEvent* e) override {
    // The model decides: closing a secondary form only hides it; the main form ends the loop.
    e->ignore();
    if (TForm* f = form()) QtBackendImpl::guarded([f] { f->userClose(); });
  }
  void moveEvent(QMoveEvent* e) override {
    QWidget::moveEvent(e);
    TForm* f = form();
    if (!f || applying || !e->spontaneous() || !isWindow()) return;
    const QPoint pos = frameGeometry().topLeft();
    if (g_impl) g_impl->reportFrame(f);
    if (pos == appliedPos || (pos.x() == f->Left() && pos.y() == f->Top())) return;
    QtBackendImpl::guarded([f, pos] { f->userMoved(pos.x(), pos.y()); });
  }
  void resizeEvent(QResizeEvent* e) override {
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
  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    TForm* f = form();
    if (!f) return;
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !applying && g_impl &&
        g_impl->userActivation(this) && !f->Active())
      QtBackendImpl::guarded([f] { f->userActivate(); });
    if (e->type() == QEvent::WindowStateChange && !applying) {
      const Qt::WindowStates st = windowState();
      const TWindowState ws = st & Qt::WindowMinimized   ? wsMinimized
                              : st & Qt::WindowMaximized ? wsMaximized
                                                         : wsNormal;
      if (ws != f->WindowState()) QtBackendImpl::guarded([f, ws] { f->userWindowState(ws); });
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (TForm* f = form()) g_impl->mousePress(f, e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (TForm* f = form()) g_impl->mouseMove(f, e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (TForm* f = form()) g_impl->mouseRelease(f, this, e);
  }

 private:
  TForm* form_;
};

// Forwards the mouse of a non-windowed control or a container to the model, and accepts it
// so that the form below does not see it too.
template <class Base>
class MouseForwarding : public Base {
 public:
  using Base::Base;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (TControl* c = g_impl ? g_impl->modelOf(this) : nullptr) g_impl->mousePress(c, e);
    e->accept();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (TControl* c = g_impl ? g_impl->modelOf(this) : nullptr) g_impl->mouseMove(c, e);
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (TControl* c = g_impl ? g_impl->modelOf(this) : nullptr) g_impl->mouseRelease(c, this, e);
    e->accept();
  }
};

// A label: its caption drawn like TextOut, over its parent's drawing unless opaque.
class LabelWidget : public MouseForwarding<QWidget> {
 public:
  explicit LabelWidget(QWidget* parent) : MouseForwarding<QWidget>(parent) { setMouseTracking(true); }

 protected:
  void paintEvent(QPaintEvent*) override {
    auto* label = dynamic_cast<TLabel*>(g_impl ? g_impl->modelOf(this) : nullptr);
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
};

// An image: its picture's pixels, stretched or at the top-left, with the bottom-left colour
// showing through when transparent.
class ImageWidget : public MouseForwarding<QWidget> {
 public:
  explicit ImageWidget(QWidget* parent) : MouseForwarding<QWidget>(parent) { setMouseTracking(true); }

 protected:
  void paintEvent(QPaintEvent*) override {
    auto* image = dynamic_cast<TImage*>(g_impl ? g_impl->modelOf(this) : nullptr);
    if (!image || !image->Picture()->HasGraphic()) return;
    auto* device = dynamic_cast<QImageDevice*>(image->Picture()->graphic()->device());
    if (!device || device->image().isNull()) return;
    QPainter p(this);
    const QImage& pixels = device->image();
    const QRect target = image->Stretch() ? rect() : QRect(QPoint(0, 0), pixels.size());
    if (image->Transparent()) {
      QImage keyed = pixels.convertToFormat(QImage::Format_ARGB32);
      const QRgb key = pixels.pixel(0, pixels.height() - 1);
      for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
          if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
      }
      p.drawImage(target, keyed);
    } else {
      p.drawImage(target, pixels);
    }
  }
};

// A panel: raised or lowered frame, caption centred.
class PanelWidget : public MouseForwarding<QFrame> {
 public:
  explicit PanelWidget(QWidget* parent) : MouseForwarding<QFrame>(parent) { setMouseTracking(true); }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    TControl* c = g_impl ? g_impl->modelOf(this) : nullptr;
    if (!c || c->Caption().empty()) return;
    GdiPainter p(this);
    p.setFont(fontSpec(c->Font()->state()), resolveColor(c->Font()->Color()));
    p.setBrush(BrushSpec{Qt::white, true});
    const QString text = toQString(c->Caption());
    p.textOut((width() - p.textWidth(text)) / 2, (height() - p.textHeight()) / 2, text);
  }
};

class GroupWidget : public MouseForwarding<QGroupBox> {
 public:
  explicit GroupWidget(QWidget* parent) : MouseForwarding<QGroupBox>(parent) { setMouseTracking(true); }
};

class ContainerWidget : public MouseForwarding<QWidget> {
 public:
  explicit ContainerWidget(QWidget* parent) : MouseForwarding<QWidget>(parent) { setMouseTracking(true); }
};

// A memo: user edits reach the model through the document's change signal, which the mirror
// blocks while it writes the model's text.
class MemoWidget : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  bool applying = false;
};

// A radio group: a group box holding one radio button per item, laid out column-major.
class RadioGroupWidget : public GroupWidget {
 public:
  using GroupWidget::GroupWidget;
  std::vector<QRadioButton*> buttons;
};

// Grid editors report each keystroke's text (OnKeyUp handlers read the cell as typed).
class GridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* grid = g_impl ? dynamic_cast<TStringGrid*>(g_impl->modelOf(this->parent())) : nullptr;
    if (editor && grid) {
      g_impl->models.insert(editor, grid);
      editor->installEventFilter(g_impl->filter.get());
      const int col = index.column(), row = index.row();
      if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        QObject::connect(line, &QLineEdit::textEdited, line, [line, col, row](const QString& t) {
          auto* g = g_impl ? dynamic_cast<TStringGrid*>(g_impl->modelOf(line)) : nullptr;
          if (g) QtBackendImpl::guarded([g, col, row, t] { g->userEditCell(col, row, fromQString(t)); });
        });
      }
      QObject::connect(editor, &QObject::destroyed, [editor] {
        if (g_impl) g_impl->models.remove(editor);
      });
    }
    return editor;
  }
};

}  // namespace

QtBackendImpl* currentImpl() { return g_impl; }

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

namespace {

// A user click on a check box or radio button goes to the model; afterwards the widget
// shows what the model holds, since the model may refuse or a handler may reset it.
template <typename Model, typename Button>
void connectUserToggle(Button* b) {
  QObject::connect(b, &Button::clicked, b, [b] {
    auto* m = g_impl ? dynamic_cast<Model*>(g_impl->modelOf(b)) : nullptr;
    if (!m) return;
    QtBackendImpl::guarded([m] { m->userClick(); });
    if (g_impl && g_impl->modelOf(b)) {
      QSignalBlocker block(b);
      b->setChecked(m->Checked());
    }
  });
}

}  // namespace

Kind kindOf(const TControl* c) {
  if (dynamic_cast<const TForm*>(c)) return Kind::Form;
  if (dynamic_cast<const TLabel*>(c)) return Kind::Label;
  if (dynamic_cast<const TButton*>(c)) return Kind::Button;
  if (dynamic_cast<const TCheckBox*>(c)) return Kind::CheckBox;
  if (dynamic_cast<const TRadioButton*>(c)) return Kind::Radio;
  if (dynamic_cast<const TEdit*>(c)) return Kind::Edit;
  if (dynamic_cast<const TMemo*>(c)) return Kind::Memo;
  if (dynamic_cast<const TRadioGroup*>(c)) return Kind::RadioGroup;
  if (dynamic_cast<const TListBox*>(c)) return Kind::ListBox;
  if (dynamic_cast<const TGroupBox*>(c)) return Kind::GroupBox;
  if (dynamic_cast<const TPanel*>(c)) return Kind::Panel;
  if (dynamic_cast<const TStringGrid*>(c)) return Kind::Grid;
  if (dynamic_cast<const TScrollBar*>(c)) return Kind::ScrollBar;
  if (dynamic_cast<const TImage*>(c)) return Kind::Image;
  if (c->windowed()) return Kind::Container;
  return Kind::Graphic;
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

QWidget* QtBackendImpl::createWidget(TControl* c, Kind kind, QWidget* parent) {
  QWidget* w = nullptr;
  switch (kind) {
    case Kind::Form: {
      auto* window = new FormWindow(static_cast<TForm*>(c));
      w = window;
      break;
    }
    case Kind::Label: w = new LabelWidget(parent); break;
    case Kind::Button: {
      auto* b = new QPushButton(parent);
      b->setAutoDefault(false);
      QObject::connect(b, &QPushButton::clicked, b, [b] {
        if (TControl* m = g_impl ? g_impl->modelOf(b) : nullptr) guarded([m] { m->userClick(); });
      });
      w = b;
      break;
    }
    case Kind::CheckBox: {
      auto* b = new QCheckBox(parent);
      connectUserToggle<TCheckBox>(b);
      w = b;
      break;
    }
    case Kind::Radio: {
      auto* b = new QRadioButton(parent);
      b->setAutoExclusive(false);  // the model unchecks the siblings
      connectUserToggle<TRadioButton>(b);
      w = b;
      break;
    }
    case Kind::Edit: {
      auto* e = new QLineEdit(parent);
      e->setFrame(true);
      QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        auto* m = g_impl ? dynamic_cast<TEdit*>(g_impl->modelOf(e)) : nullptr;
        if (!m) return;
        const int cursor = e->cursorPosition();
        guarded([m, text] { m->userTextEdited(fromQString(text)); });
        if (g_impl && g_impl->modelOf(e) && toQString(m->Text()) != e->text()) {
          QSignalBlocker block(e);
          e->setText(toQString(m->Text()));
          e->setCursorPosition(std::min(cursor, int(e->text().size())));
        }
      });
      w = e;
      break;
    }
    case Kind::Memo: {
      auto* memo = new MemoWidget(parent);
      memo->setTabChangesFocus(true);
      QObject::connect(memo->document(), &QTextDocument::contentsChanged, memo, [memo] {
        if (memo->applying) return;
        auto* m = g_impl ? dynamic_cast<TMemo*>(g_impl->modelOf(memo)) : nullptr;
        if (!m) return;
        const QString text = memo->toPlainText();
        memo->applying = true;
        guarded([m, text] { m->userTextEdited(fromQString(text)); });
        memo->applying = false;
      });
      w = memo;
      break;
    }
    case Kind::RadioGroup: w = new RadioGroupWidget(parent); break;
    case Kind::ListBox: {
      auto* list = new QListWidget(parent);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      // Programmatic changes run under a signal blocker, so this is the user's selection.
      QObject::connect(list, &QListWidget::currentRowChanged, list, [list](int row) {
        auto* m = g_impl ? dynamic_cast<TListBox*>(g_impl->modelOf(list)) : nullptr;
        if (m && row >= 0) guarded([m, row] { m->userSelect(row); });
      });
      w = list;
      break;
    }
    case Kind::GroupBox: w = new GroupWidget(parent); break;
    case Kind::Panel: w = new PanelWidget(parent); break;
    case Kind::Grid: {
      auto* grid = new QTableWidget(parent);
      grid->horizontalHeader()->hide();
      grid->verticalHeader()->hide();
      grid->setItemDelegate(new GridDelegate(grid));
      grid->setSelectionMode(QAbstractItemView::SingleSelection);
      QObject::connect(grid, &QTableWidget::itemChanged, grid, [grid](QTableWidgetItem* item) {
        auto* m = g_impl ? dynamic_cast<TStringGrid*>(g_impl->modelOf(grid)) : nullptr;
        if (!m || !item) return;
        const int col = item->column(), row = item->row();
        const std::string text = fromQString(item->text());
        if (m->Cells(col, row) != text) guarded([m, col, row, text] { m->userEditCell(col, row, text); });
      });
      QObject::connect(grid, &QTableWidget::currentCellChanged, grid,
                       [grid](int row, int col, int, int) {
                         auto* m = g_impl ? dynamic_cast<TStringGrid*>(g_impl->modelOf(grid)) : nullptr;
                         if (m && row >= 0 && col >= 0)
                           guarded([m, col, row] { m->userSelectCell(col, row); });
                       });
      w = grid;
      break;
    }
    case Kind::ScrollBar: {
      auto* bar = new QScrollBar(Qt::Horizontal, parent);
      bar->setFocusPolicy(Qt::NoFocus);
      QObject::connect(bar, &QScrollBar::actionTriggered, bar, [bar](int action) {
        auto* m = g_impl ? dynamic_cast<TScrollBar*>(g_impl->modelOf(bar)) : nullptr;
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
        const int pos = bar->sliderPosition();
        guarded([m, code, pos] { m->userScroll(code, pos); });
        // Qt applies the slider position after this signal: make it the model's.
        if (g_impl && g_impl->modelOf(bar)) bar->setSliderPosition(m->Position());
      });
      QObject::connect(bar, &QScrollBar::sliderReleased, bar, [bar] {
        auto* m = g_impl ? dynamic_cast<TScrollBar*>(g_impl->modelOf(bar)) : nullptr;
        if (m) guarded([m] { m->userScroll(scEndScroll, m->Position()); });
      });
      w = bar;
      break;
    }
    case Kind::Image: w = new ImageWidget(parent); break;
    case Kind::Container: w = new ContainerWidget(parent); break;
    case Kind::Graphic: w = new ContainerWidget(parent); break;
  }
  // Keys and focus come to windowed controls and forms only.
  if (kind != Kind::Label && kind != Kind::Image && kind != Kind::Graphic)
    w->installEventFilter(filter.get());
  return w;
}

QWidget* QtBackendImpl::ensureWidget(TControl* c) {
  if (!c || c->Destroying()) return nullptr;
  if (QWidget* w = widgetOf(c)) return w;
  const Kind kind = kindOf(c);
  // Made inside its parent at once: cheaper than a later reparent, and it shows with it.
  QWidget* parent = kind != Kind::Form && c->Parent() ? ensureWidget(c->Parent()) : nullptr;
  QWidget* w = createWidget(c, kind, parent);
  mirrors[c] = Mirror{w, kind};
  models.insert(w, c);
  if (parent) placeOnTop(c);
  syncAll(c);
  return w;
}

void QtBackendImpl::attach(TControl* c) {
  Mirror* m = mirrorOf(c);
  if (!m || !m->widget || m->kind == Kind::Form) return;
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
  for (TControl* child : parent->paintOrder())
    if (QWidget* w = widgetOf(child)) w->raise();
}

void QtBackendImpl::applyFont(TControl* c, QWidget* w, Kind kind) {
  if (kind == Kind::Form || kind == Kind::Label || kind == Kind::Panel) {
    if (kind != Kind::Form) w->update();
    if (kind != Kind::Form) return;
  }
  if (kind != Kind::Form && c->ParentFont() && c->Parent() && widgetOf(c->Parent())) {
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

void QtBackendImpl::applyColor(TControl* c, QWidget* w, Kind kind) {
  const QColor color = resolveColor(c->Color());
  QPalette::ColorRole role = QPalette::Window;
  switch (kind) {
    case Kind::Form: w->update(); return;
    case Kind::Label:
    case Kind::Image:
    case Kind::Graphic: w->update(); return;
    case Kind::Button:
    case Kind::ScrollBar: return;  // drawn by the style
    case Kind::Edit:
    case Kind::Memo:
    case Kind::ListBox:
    case Kind::Grid: role = QPalette::Base; break;
    default: role = QPalette::Window; break;
  }
  if (role == QPalette::Window && c->ParentColor()) {
    // Following the parent's colour: the parent's background shows through.
    if (w->autoFillBackground()) w->setAutoFillBackground(false);
    return;
  }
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
    if (window->updateQueued) return;
    window->updateQueued = true;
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
    w->update();
  });
}

void QtBackendImpl::syncRadioGroup(TControl* c, QWidget* w, bool rebuild) {
  auto* group = static_cast<RadioGroupWidget*>(w);
  auto* model = static_cast<TRadioGroup*>(c);
  const int count = model->Items()->Count();
  (void)rebuild;  // texts and checks are re-read below; only the number of buttons changes
  while (int(group->buttons.size()) > count) {
    QRadioButton* b = group->buttons.back();
    group->buttons.pop_back();
    models.remove(b);
    b->hide();
    b->deleteLater();
  }
  while (int(group->buttons.size()) < count) {
    const int i = int(group->buttons.size());
    auto* b = new QRadioButton(group);
    b->setAutoExclusive(false);
    b->installEventFilter(filter.get());
    models.insert(b, c);
    QObject::connect(b, &QRadioButton::clicked, b, [b, group, i] {
      auto* m = g_impl ? dynamic_cast<TRadioGroup*>(g_impl->modelOf(group)) : nullptr;
      if (!m) return;
      guarded([m, i] { m->userClickItem(i); });
      if (g_impl && g_impl->modelOf(group)) {
        QSignalBlocker block(b);
        b->setChecked(m->ItemIndex() == i);
      }
    });
    b->show();
    group->buttons.push_back(b);
  }
  for (int i = 0; i < count; ++i) {
    QRadioButton* b = group->buttons[std::size_t(i)];
    QSignalBlocker block(b);
    b->setText(toQString(model->Items()->Strings(i)));
    b->setChecked(model->ItemIndex() == i);
  }
  // Column-major layout inside the frame, below the caption.
  const int rows = std::max(1, model->RowCount());
  const int columns = std::max(1, model->Columns());
  const int top = model->Caption().empty() ? 4 : 15, margin = 8;
  const int rowHeight = std::max(1, (c->Height() - top - 4) / rows);
  const int colWidth = std::max(1, (c->Width() - 2 * margin) / columns);
  for (int i = 0; i < count; ++i) {
    const int col = model->ItemColumn(i), row = model->ItemRow(i);
    group->buttons[std::size_t(i)]->setGeometry(margin + col * colWidth, top + row * rowHeight,
                                                 colWidth, std::min(rowHeight, 20));
  }
}

void QtBackendImpl::syncGrid(TControl* c, QWidget* w, bool layout) {
  auto* grid = static_cast<QTableWidget*>(w);
  auto* model = static_cast<TStringGrid*>(c);
  QSignalBlocker block(grid);
  if (layout) {
    grid->setColumnCount(model->ColCount());
    grid->setRowCount(model->RowCount());
    for (int i = 0; i < model->ColCount(); ++i) grid->setColumnWidth(i, model->ColWidths(i));
    for (int i = 0; i < model->RowCount(); ++i) grid->setRowHeight(i, model->RowHeights(i));
    grid->setShowGrid(model->GridLineWidth() > 0);
    const bool editing = (model->Options() & goEditing) != 0;
    grid->setEditTriggers(editing ? QAbstractItemView::AllEditTriggers
                                  : QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation((model->Options() & goTabs) != 0);
    const TScrollStyle s = model->ScrollBars();
    grid->setHorizontalScrollBarPolicy(s == ssHorizontal || s == ssBoth ? Qt::ScrollBarAsNeeded
                                                                         : Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(s == ssVertical || s == ssBoth ? Qt::ScrollBarAsNeeded
                                                                     : Qt::ScrollBarAlwaysOff);
  }
  const QColor fixedColor = resolveColor(clBtnFace);
  for (int row = 0; row < model->RowCount(); ++row) {
    for (int col = 0; col < model->ColCount(); ++col) {
      const QString text = toQString(model->Cells(col, row));
      QTableWidgetItem* item = grid->item(row, col);
      if (!item) {
        item = new QTableWidgetItem(text);
        grid->setItem(row, col, item);
      } else if (item->text() != text) {
        item->setText(text);
      }
      const bool fixed = row < model->FixedRows() || col < model->FixedCols();
      Qt::ItemFlags flags = Qt::ItemIsEnabled;
      if (!fixed) flags |= Qt::ItemIsSelectable | Qt::ItemIsEditable;
      if (item->flags() != flags) item->setFlags(flags);
      if (fixed && item->background().color() != fixedColor) item->setBackground(fixedColor);
    }
  }
  if (model->Row() < grid->rowCount() && model->Col() < grid->columnCount())
    grid->setCurrentCell(model->Row(), model->Col());
}

void QtBackendImpl::syncScrollBar(TControl* c, QWidget* w) {
  auto* bar = static_cast<QScrollBar*>(w);
  auto* model = static_cast<TScrollBar*>(c);
  QSignalBlocker block(bar);
  bar->setOrientation(model->Kind() == sbVertical ? Qt::Vertical : Qt::Horizontal);
  // The thumb reaches at most Max - PageSize + 1, as on Windows.
  const int top = std::max(model->Min(), model->Max() - model->PageSize() + 1);
  bar->setRange(model->Min(), top);
  bar->setPageStep(std::max(1, model->PageSize()));
  bar->setSingleStep(std::max(1, model->SmallChange()));
  bar->setValue(model->Position());
}

void QtBackendImpl::syncMemoText(TControl* c, QWidget* w, bool lineAdded) {
  auto* memo = static_cast<MemoWidget*>(w);
  auto* model = static_cast<TMemo*>(c);
  if (memo->applying) return;  // the model is taking the user's own edit
  memo->applying = true;
  {
    QSignalBlocker block(memo);
    if (lineAdded && model->Lines()->Count() > 0) {
      memo->appendPlainText(toQString(model->Lines()->Strings(model->Lines()->Count() - 1)));
    } else {
      const QString text = toQString(model->Text());
      if (memo->toPlainText() != text) memo->setPlainText(text);
    }
  }
  memo->applying = false;
}

void QtBackendImpl::sync(TControl* c, Prop prop) {
  Mirror* m = mirrorOf(c);
  if (!m || !m->widget) return;
  QWidget* w = m->widget;
  const Kind kind = m->kind;
  auto* form = kind == Kind::Form ? static_cast<TForm*>(c) : nullptr;
  QSignalBlocker block(w);
  switch (prop) {
    case Prop::Geometry:
      if (form) {
        applyFormGeometry(form);
      } else {
        w->setGeometry(c->Left(), c->Top(), std::max(0, c->Width()), std::max(0, c->Height()));
        if (kind == Kind::RadioGroup) syncRadioGroup(c, w, false);
      }
      break;
    case Prop::Visible:
      if (form)
        showForm(form);
      else
        applyVisible(c, w);
      break;
    case Prop::Enabled: w->setEnabled(c->Enabled()); break;
    case Prop::Caption:
      switch (kind) {
        case Kind::Form: w->setWindowTitle(toQString(c->Caption())); break;
        case Kind::Button: static_cast<QPushButton*>(w)->setText(toQString(c->Caption())); break;
        case Kind::CheckBox:
        case Kind::Radio: static_cast<QAbstractButton*>(w)->setText(toQString(c->Caption())); break;
        case Kind::GroupBox:
        case Kind::RadioGroup: static_cast<QGroupBox*>(w)->setTitle(toQString(c->Caption())); break;
        default: w->update(); break;
      }
      break;
    case Prop::Text:
    case Prop::LineAdded:
      if (kind == Kind::Edit) {
        auto* e = static_cast<QLineEdit*>(w);
        const QString text = toQString(static_cast<TEdit*>(c)->Text());
        if (e->text() != text) e->setText(text);
      } else if (kind == Kind::Memo) {
        syncMemoText(c, w, prop == Prop::LineAdded);
      }
      break;
    case Prop::Color: applyColor(c, w, kind); break;
    case Prop::Font:
      applyFont(c, w, kind);
      if (kind == Kind::RadioGroup) syncRadioGroup(c, w, false);
      break;
    case Prop::Hint: w->setToolTip(c->ShowHint() ? toQString(c->Hint()) : QString()); break;
    case Prop::Cursor: applyCursor(c, w); break;
    case Prop::Checked:
      if (kind == Kind::CheckBox)
        static_cast<QCheckBox*>(w)->setChecked(static_cast<TCheckBox*>(c)->Checked());
      else if (kind == Kind::Radio)
        static_cast<QRadioButton*>(w)->setChecked(static_cast<TRadioButton*>(c)->Checked());
      break;
    case Prop::ItemIndex:
    case Prop::Items:
      if (kind == Kind::RadioGroup) {
        syncRadioGroup(c, w, prop == Prop::Items);
      } else if (kind == Kind::ListBox) {
        auto* list = static_cast<QListWidget*>(w);
        auto* model = static_cast<TListBox*>(c);
        if (prop == Prop::Items) {
          list->clear();
          for (const std::string& s : model->Items()->items()) list->addItem(toQString(s));
        }
        list->setCurrentRow(model->ItemIndex());
      }
      break;
    case Prop::ReadOnly:
      if (kind == Kind::Edit) static_cast<QLineEdit*>(w)->setReadOnly(static_cast<TEdit*>(c)->ReadOnly());
      if (kind == Kind::Memo) static_cast<QPlainTextEdit*>(w)->setReadOnly(static_cast<TMemo*>(c)->ReadOnly());
      break;
    case Prop::Selection:
      if (kind == Kind::Edit) {
        auto* model = static_cast<TEdit*>(c);
        auto* e = static_cast<QLineEdit*>(w);
        if (model->SelLength() > 0)
          e->setSelection(model->SelStart(), model->SelLength());
        else
          e->setCursorPosition(model->SelStart());
      } else if (kind == Kind::Memo) {
        auto* model = static_cast<TMemo*>(c);
        auto* memo = static_cast<QPlainTextEdit*>(w);
        QTextCursor cursor = memo->textCursor();
        const int size = memo->document()->characterCount() - 1;
        cursor.setPosition(std::clamp(model->SelStart(), 0, size));
        cursor.setPosition(std::clamp(model->SelStart() + model->SelLength(), 0, size),
                           QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
      }
      break;
    case Prop::ScrollBars:
      if (kind == Kind::Memo) {
        auto* model = static_cast<TMemo*>(c);
        auto* memo = static_cast<QPlainTextEdit*>(w);
        const TScrollStyle s = model->ScrollBars();
        memo->setVerticalScrollBarPolicy(s == ssVertical || s == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                         : Qt::ScrollBarAlwaysOff);
        memo->setHorizontalScrollBarPolicy(s == ssHorizontal || s == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                             : Qt::ScrollBarAlwaysOff);
        memo->setLineWrapMode(model->WordWrap() ? QPlainTextEdit::WidgetWidth
                                                : QPlainTextEdit::NoWrap);
      } else if (kind == Kind::Grid) {
        syncGrid(c, w, true);
      }
      break;
    case Prop::Range:
    case Prop::Position:
      if (kind == Kind::ScrollBar) syncScrollBar(c, w);
      break;
    case Prop::Cells: if (kind == Kind::Grid) syncGrid(c, w, false); break;
    case Prop::GridLayout: if (kind == Kind::Grid) syncGrid(c, w, true); break;
    case Prop::Picture: w->update(); break;
    case Prop::ZOrder: if (c->Parent()) restack(c->Parent()); break;
    case Prop::Parent: attach(c); break;
    case Prop::Focus:
      if (form) {
        if (TControl* active = form->ActiveControl())
          if (QWidget* aw = widgetOf(active)) aw->setFocus(Qt::OtherFocusReason);
      } else {
        w->setFocus(Qt::OtherFocusReason);
      }
      break;
    case Prop::FormStyle: if (form) applyFormStyle(form, w); break;
    case Prop::BorderStyle: if (form) applyBorderStyle(form, w); break;
    case Prop::WindowState:
      if (form) {
        auto* window = static_cast<FormWindow*>(w);
        window->applying = true;
        Qt::WindowStates st = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
        if (form->WindowState() == wsMinimized) st |= Qt::WindowMinimized;
        if (form->WindowState() == wsMaximized) st |= Qt::WindowMaximized;
        w->setWindowState(st);
        window->applying = false;
        if (form->WindowState() == wsNormal) applyFormGeometry(form);
      }
      break;
    case Prop::Modal: break;  // the modal loop uses application modality instead
  }
}

void QtBackendImpl::syncAll(TControl* c) {
  Mirror* m = mirrorOf(c);
  if (!m) return;
  const Kind kind = m->kind;
  if (kind == Kind::Form) {
    auto* form = static_cast<TForm*>(c);
    sync(c, Prop::Caption);
    applyBorderStyle(form, m->widget);
    sync(c, Prop::Color);
    sync(c, Prop::Font);
    sync(c, Prop::Geometry);
    return;  // shown when the model says so (Visible)
  }
  sync(c, Prop::Geometry);
  sync(c, Prop::Caption);
  sync(c, Prop::Font);
  sync(c, Prop::Color);
  if (!c->Enabled()) sync(c, Prop::Enabled);
  if (c->ShowHint()) sync(c, Prop::Hint);
  if (c->Cursor() != crDefault) sync(c, Prop::Cursor);
  switch (kind) {
    case Kind::CheckBox:
    case Kind::Radio: sync(c, Prop::Checked); break;
    case Kind::Edit:
      sync(c, Prop::Text);
      sync(c, Prop::ReadOnly);
      break;
    case Kind::Memo:
      sync(c, Prop::ScrollBars);
      sync(c, Prop::Text);
      sync(c, Prop::ReadOnly);
      break;
    case Kind::RadioGroup: sync(c, Prop::Items); break;
    case Kind::ListBox: sync(c, Prop::Items); break;
    case Kind::Grid: sync(c, Prop::GridLayout); break;
    case Kind::ScrollBar: sync(c, Prop::Range); break;
    default: break;
  }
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

// ---- input --------------------------------------------------------------------------------

WORD virtualKey(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return WORD('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return WORD('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return WORD(112 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Plus: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    default: return 0;
  }
}

TShiftState shiftState(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (mods & Qt::ShiftModifier) s |= ssShift;
  if (mods & Qt::ControlModifier) s |= ssCtrl;
  if (mods & Qt::AltModifier) s |= ssAlt;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

namespace {

// The character a key press types, as the model takes it (0 when none): printable Latin-1,
// backspace and Enter, without Ctrl or Alt (those are commands for the widget).
char typedChar(const QKeyEvent* e) {
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return 0;
  if (e->key() == Qt::Key_Backspace) return 8;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return 13;
  const QString text = e->text();
  if (text.size() != 1) return 0;
  const char16_t u = text.at(0).unicode();
  if (u < 32 || u == 127 || u > 255) return 0;
  return static_cast<char>(u);
}

}  // namespace

bool QtBackendImpl::keyPress(TControl* c, QObject* object, QKeyEvent* e) {
  // A key that a child ignored travels up to its parents: take it once, where it has focus.
  QWidget* focus = QApplication::focusWidget();
  const bool isForm = dynamic_cast<TForm*>(c) != nullptr;
  if (object != focus && !(isForm && (!focus || !modelOf(focus)))) return false;
  TForm* form = c->ParentForm();
  if (!form) return false;
  const WORD vk = virtualKey(e->key());
  const TShiftState shift = shiftState(e->modifiers());
  if (vk) form->userKeyDown(vk, shift);  // the focused control's OnKeyDown, else the form's
  if (!modelOf(object)) return true;     // a handler destroyed the control
  const char ch = typedChar(e);
  if (!ch) return false;
  const Kind kind = kindOf(c);
  const bool text = (kind == Kind::Edit || kind == Kind::Memo) && vk != VK_TAB;
  if (text) {
    // The model inserts the character after OnKeyPress, which may change or cancel it.
    if (kind == Kind::Edit) {
      auto* edit = static_cast<TEdit*>(c);
      auto* line = static_cast<QLineEdit*>(widgetOf(c));
      if (line && !edit->ReadOnly()) {
        const int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        const int length = line->hasSelectedText() ? int(line->selectedText().size()) : 0;
        edit->setSelStart(start);
        edit->setSelLength(length);
      }
    } else {
      auto* memo = static_cast<TMemo*>(c);
      auto* widget = static_cast<QPlainTextEdit*>(widgetOf(c));
      if (widget && !memo->ReadOnly()) {
        const QTextCursor cur = widget->textCursor();
        memo->setSelStart(cur.selectionStart());
        memo->setSelLength(cur.selectionEnd() - cur.selectionStart());
      }
    }
    form->userKeyPress(ch);
    return true;
  }
  form->userKeyPress(ch);
  return false;
}

bool QtBackendImpl::keyRelease(TControl* c, QObject* object, QKeyEvent* e) {
  if (object != QApplication::focusWidget()) return false;
  const WORD vk = virtualKey(e->key());
  if (vk && !e->isAutoRepeat()) c->userKeyUp(vk, shiftState(e->modifiers()));
  return false;
}

namespace {

TMouseButton modelButton(Qt::MouseButton b) {
  return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

}  // namespace

void QtBackendImpl::mousePress(TControl* c, QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  c->userMouseDown(modelButton(e->button()), shiftState(e->modifiers(), e->buttons()), p.x(), p.y());
}

void QtBackendImpl::mouseMove(TControl* c, QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  c->userMouseMove(shiftState(e->modifiers(), e->buttons()), p.x(), p.y());
}

void QtBackendImpl::mouseRelease(TControl* c, QWidget*, QMouseEvent* e) {
  // The model gives the click of labels, images, panels and forms after the mouse-up.
  const QPoint p = e->position().toPoint();
  c->userMouseUp(modelButton(e->button()), shiftState(e->modifiers(), e->buttons()), p.x(), p.y());
}

}  // namespace morvane::qt
