// The widgets of our own that show model controls (not a public header). The standard Qt
// widgets (push buttons, check boxes, line edits ...) are used as they are; these are the ones
// that paint a model's state themselves or carry mirror bookkeeping. Each is defined in its
// family's file (mirror_forms.cpp, mirror_buttons.cpp ...).
#pragma once

#include <QFrame>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QSize>
#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>
#include <vector>

#include "gui/qt/mirror.h"

class TForm;

namespace morvane::qt {

class QImageDevice;

// A top-level window showing a form: blits the form's surface, forwards input.
class FormWindow : public QWidget {
 public:
  explicit FormWindow(TForm* form);
  ~FormWindow() override;
  TForm* form() const;
  bool applying = false;      // geometry being applied from the model
  bool paintPending = false;  // an erase + OnPaint is scheduled
  bool updateQueued = false;  // the update of a drawing is on its way: more needs no other
  QSize appliedSize;
  QPoint appliedPos;

  // What a new drawing changes of the window: all of it but the child widgets that paint
  // every pixel of their own box, and those that let the surface show through where its
  // pixels under them are still those they were last painted over. A new drawing repaints
  // only this, so that Qt does not paint the window's buttons and scroll bars again when
  // only the drawing changed.
  QRegion surfaceRegion() const;
  // Updates surfaceRegion() once the drawing under way is done (from the event loop).
  void queueSurfaceUpdate();
  // Repaints surfaceRegion() at once.
  void repaintSurface();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  bool event(QEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void childEvent(QChildEvent* e) override;
  // Follows the children while the surface is lent (below): shown, hidden, moved, painted.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The surface lent to the backing store (mirror_lending.cpp). A window whose surface has
  // pixels lends them to the backing store when it paints all of itself: the form then draws
  // straight into what Qt shows, and a new drawing is shown without a copy of its pixels.
  // Qt paints the children over the same memory, so the surface's pixels under each child
  // are kept aside (a cover); before the surface is drawn on or read they go back in, and
  // once the drawing is done the child's pixels come back where the surface under it is
  // unchanged (the child is then not painted again), and the child is repainted elsewhere.
  struct Cover {
    QPointer<QWidget> child;
    const QObject* object = nullptr;  // the child, also once it is being destroyed
    QRect box;                        // in the window, inside the surface
    std::vector<QRgb> under;          // the surface's pixels in the box
    std::vector<QRgb> look;           // the child's pixels there while the surface is whole
    bool painted = false;             // the child's pixels are in the backing store
    bool lookKept = false;            // `look` holds them
  };
  // Lends the surface when `target` (the image the painter paints on) is the backing store,
  // of the surface's size; false (nothing lent) otherwise.
  bool lendSurface(QPainter& p, QImageDevice* surface);
  // Paints a region of a lent surface: the pixels are in place but under the children
  // Qt paints there now; false when `p` does not paint on the lent memory.
  bool paintLent(QPainter& p, const QRegion& region);
  // Ends the lending; the pixels go home (copied when the lent memory still holds them).
  void returnSurface();
  bool lentStillShown() const;
  QImage lentImage() const;
  void uncoverChildren();
  const QImage& readSurface();
  QImage readCopy_;
  void settleChildren();
  // Keeps the surface's pixels under a child that shows; false when its box overlaps
  // another child's (the covers could not tell whose pixels are whose).
  bool coverChild(QWidget* child);
  void dropCover(const QObject* child);
  QImageDevice* lentSurface_ = nullptr;
  uchar* lentBits_ = nullptr;
  qsizetype lentStride_ = 0;
  QSize lentSize_;
  bool surfaceWhole_ = false;  // the backing store holds the surface's pixels under the children
  bool paintingStore_ = false;  // Qt is painting the window's dirty region into the backing store
  std::vector<Cover> covers_;

  const QImage* surfaceImage() const;
  // The surface's box when all of it is one colour with no pixels made yet (a form that has
  // only erased, as the main window): painted as a fill, it needs no pixels at all.
  struct PlainSurface {
    QRect box;
    QColor colour;
  };
  std::optional<PlainSurface> plainSurface() const;
  TForm* form_;
  // The surface's pixels under each child that lets them show through, as the window was
  // last painted under it.
  struct Underlay {
    QPointer<QWidget> child;
    QRect box;
    std::vector<QRgb> pixels;
  };
  QHash<const QWidget*, Underlay> underlays_;
};

// Forwards the mouse of a non-windowed control or a container to the model, and accepts it
// so that the form below does not see it too.
template <class Base>
class MouseForwarding : public Base {
 public:
  explicit MouseForwarding(QWidget* parent) : Base(parent) { this->setMouseTracking(true); }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    QtBackendImpl* impl = currentImpl();
    if (TControl* c = impl ? impl->modelOf(this) : nullptr) impl->mousePress(c, e);
    e->accept();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    QtBackendImpl* impl = currentImpl();
    if (TControl* c = impl ? impl->modelOf(this) : nullptr) impl->mouseMove(c, e);
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QtBackendImpl* impl = currentImpl();
    if (TControl* c = impl ? impl->modelOf(this) : nullptr) impl->mouseRelease(c, this, e);
    e->accept();
  }
};

// A label: its caption drawn like TextOut, over its parent's drawing unless opaque.
class LabelWidget : public MouseForwarding<QWidget> {
 public:
  using MouseForwarding<QWidget>::MouseForwarding;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// A panel: raised or lowered frame, caption centred.
class PanelWidget : public MouseForwarding<QFrame> {
 public:
  using MouseForwarding<QFrame>::MouseForwarding;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

// The style of every group box and radio group: the caption breaks the frame's top line,
// and the inside begins below the caption (mirror_buttons.cpp).
QStyle* groupFrameStyle();

class GroupWidget : public MouseForwarding<QGroupBox> {
 public:
  using MouseForwarding<QGroupBox>::MouseForwarding;
};

// A radio group: a group box holding one radio button per item, laid out column-major.
class RadioGroupWidget : public GroupWidget {
 public:
  using GroupWidget::GroupWidget;
  std::vector<QRadioButton*> buttons;
};

// A memo: user edits reach the model through the document's change signal, which the mirror
// blocks while it writes the model's text.
class MemoWidget : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  bool applying = false;
};

// Grid editors report each keystroke's text (OnKeyUp handlers read the cell as typed).
class GridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
};

// An image: its picture's pixels, stretched or at the top-left, with the bottom-left colour
// showing through when transparent.
class ImageWidget : public MouseForwarding<QWidget> {
 public:
  using MouseForwarding<QWidget>::MouseForwarding;

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace morvane::qt
