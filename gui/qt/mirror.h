// Internal state of the Qt backend, shared by its source files (not a public header).
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QCursor>
#include <QWidget>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/backend.h"
#include "gui/canvas.h"
#include "gui/control.h"
#include "gui/qt/globalcursor.h"

class QPrinter;
class TWinControl;
class QKeyEvent;
class QMouseEvent;

namespace morvane::qt {

class QtBackend;
class QImageDevice;
class PrinterDevice;
class InputFilter;
class QtBackendImpl;

// How the mirror shows one kind of control. kindMirror() picks the entry for a control's kind
// (a switch over every kind, so a kind without an entry does not compile); each family's file
// defines the entries of its kinds: mirror_forms.cpp, mirror_buttons.cpp (labels, buttons and
// boxes), mirror_edits.cpp (edits and memos), mirror_lists.cpp (radio groups, list boxes and
// grids), mirror_images.cpp (images and scroll bars).
struct KindMirror {
  // Makes the widget (inside parent; a form's has none) and connects its user signals.
  QWidget* (*create)(QtBackendImpl& impl, TControl* control, QWidget* parent) = nullptr;
  // Shows one of the kind's own properties (caption, text, checks, items ...), after the
  // shared ones (geometry, visibility, enabled, colour, font, hint, cursor, order) are shown.
  void (*sync)(QtBackendImpl& impl, TControl* control, QWidget* widget, TBackend::Prop prop) =
      nullptr;
  // Shows the kind's own state once when the widget is made (null: nothing more to show).
  void (*syncAll)(QtBackendImpl& impl, TControl* control, QWidget* widget) = nullptr;
  // Text controls: copies the widget's selection into the model before a typed character
  // reaches it (the model inserts the character). Null for the others.
  void (*takeSelection)(TControl* control, QWidget* widget) = nullptr;
  // How the control's Color shows.
  enum class Background {
    Painted,  // the widget paints it itself: a change only repaints
    Style,    // drawn by the style: the colour is not shown
    Base,     // the text area of an edit, memo, list or grid
    Window,   // the widget's background, or the parent's while ParentColor is set
  };
  Background background = Background::Window;
  // Draws its caption with the model's font itself: a font change only repaints.
  bool drawsOwnText = false;
  // A windowed control: keys and focus reach the model through the input filter.
  bool takesKeys = true;
};
const KindMirror& kindMirror(TControlKind kind);
extern const KindMirror kFormMirror;
extern const KindMirror kLabelMirror;
extern const KindMirror kButtonMirror;  // TButton and TBitBtn
extern const KindMirror kCheckBoxMirror;
extern const KindMirror kRadioButtonMirror;
extern const KindMirror kGroupBoxMirror;
extern const KindMirror kPanelMirror;
extern const KindMirror kEditMirror;
extern const KindMirror kMemoMirror;
extern const KindMirror kRadioGroupMirror;
extern const KindMirror kListBoxMirror;
extern const KindMirror kGridMirror;
extern const KindMirror kScrollBarMirror;
extern const KindMirror kImageMirror;

struct Mirror {
  QPointer<QWidget> widget;
  const KindMirror* view = nullptr;
};

class QtBackendImpl {
 public:
  explicit QtBackendImpl(QtBackend* owner);
  ~QtBackendImpl();

  QtBackend* owner;
  std::unordered_map<const TControl*, Mirror> mirrors;
  // Widget (or a part of one: radio items, grid editors) -> the control it shows.
  QHash<const QObject*, TControl*> models;
  std::unordered_map<const TForm*, QEventLoop*> modalLoops;
  std::unique_ptr<InputFilter> filter;
  // The filter that passes the keys and focus of mirrored widgets to the model.
  QObject* keyFilter() const;
  bool interactive = true;
  bool quitRequested = false;
  bool inEventLoop = false;
  GlobalCursor globalCursor;  // the model's Screen->Cursor over every window

  // printer
  std::string pdfOutput;
  std::unique_ptr<QPrinter> printer;
  bool printerChosen = false;
  std::unique_ptr<PrinterDevice> printerDevice;
  QPrinter& thePrinter();
  void preparePrinter(TPrinterOrientation orientation, const std::string& title);

  // ---- mirror ----
  TControl* modelOf(const QObject* object) const;
  QWidget* widgetOf(const TControl* control) const;
  Mirror* mirrorOf(const TControl* control);
  QWidget* ensureWidget(TControl* control);
  void attach(TControl* control);
  void syncAll(TControl* control);
  void sync(TControl* control, TBackend::Prop prop);
  void forget(TControl* control);

  // ---- forms (mirror_forms.cpp) ----
  void showForm(TForm* form);
  void applyFormStyle(TForm* form, QWidget* w);
  void applyBorderStyle(TForm* form, QWidget* w);
  void applyFormGeometry(TForm* form);
  void reportFrame(TForm* form);
  void schedulePaint(TForm* form);
  // A surface shown by this control's widget was drawn on.
  void surfaceDrawn(TControl* holder);

  // ---- activation ----
  QPointer<QWidget> activationRequested;
  QElapsedTimer activationClock;
  void requestActivation(QWidget* window);
  // Whether a window system activation of window is the user's (not an echo of ours).
  bool userActivation(QWidget* window);

  // ---- input (mirror_input.cpp) ----
  bool keyPress(TControl* control, QObject* object, QKeyEvent* event);
  bool keyRelease(TControl* control, QObject* object, QKeyEvent* event);
  void mousePress(TControl* control, QMouseEvent* event);
  void mouseMove(TControl* control, QMouseEvent* event);
  void mouseRelease(TControl* control, QWidget* widget, QMouseEvent* event);
  // Runs a model call made from a Qt event: no exception may cross the event loop.
  static void guarded(const std::function<void()>& f);

 private:
  void applyVisible(TControl* control, QWidget* widget);
  void restack(TWinControl* parent);
  // Whether `wanted` (one parent's widgets, bottom first) are its topmost children in that order.
  static bool stackedAsWanted(const std::vector<QWidget*>& wanted);
  void placeOnTop(TControl* control);
  void applyFont(TControl* c, QWidget* w, const KindMirror& view);
  void applyColor(TControl* c, QWidget* w, const KindMirror& view);
  void applyCursor(TControl* c, QWidget* w);
};

QtBackendImpl* currentImpl();

// The control of type T that a widget (or a part of one) shows; null when it shows none, or
// one of another type.
template <class T>
T* modelFor(const QObject* object) {
  QtBackendImpl* impl = currentImpl();
  return impl ? dynamic_cast<T*>(impl->modelOf(object)) : nullptr;
}

// The Qt cursor of a model cursor id (registered ids included).
QCursor qtCursor(TCursor id);

// Virtual-key code of a Qt key (0 when it has none) and the shift state of modifiers.
WORD virtualKey(int qtKey);
TShiftState shiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

}  // namespace morvane::qt
