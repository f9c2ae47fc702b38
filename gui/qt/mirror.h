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

#include "gui/backend.h"
#include "gui/canvas.h"

class QPrinter;
class TWinControl;
class QKeyEvent;
class QMouseEvent;

namespace morvane::qt {

class QtBackend;
class QImageDevice;
class PrinterDevice;
class InputFilter;

enum class Kind {
  Form, Label, Button, CheckBox, Radio, Edit, Memo, RadioGroup, ListBox, GroupBox, Panel,
  Grid, ScrollBar, Image, Container, Graphic
};
Kind kindOf(const TControl* control);

struct Mirror {
  QPointer<QWidget> widget;
  Kind kind = Kind::Container;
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
  bool interactive = true;
  bool quitRequested = false;
  bool inEventLoop = false;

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

  // ---- forms ----
  void showForm(TForm* form);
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

  // ---- input ----
  bool keyPress(TControl* control, QObject* object, QKeyEvent* event);
  bool keyRelease(TControl* control, QObject* object, QKeyEvent* event);
  void mousePress(TControl* control, QMouseEvent* event);
  void mouseMove(TControl* control, QMouseEvent* event);
  void mouseRelease(TControl* control, QWidget* widget, QMouseEvent* event);
  // Runs a model call made from a Qt event: no exception may cross the event loop.
  static void guarded(const std::function<void()>& f);

 private:
  QWidget* createWidget(TControl* control, Kind kind, QWidget* parent);
  void applyVisible(TControl* control, QWidget* widget);
  void restack(TWinControl* parent);
  void placeOnTop(TControl* control);
  void applyFont(TControl* c, QWidget* w, Kind kind);
  void applyColor(TControl* c, QWidget* w, Kind kind);
  void applyCursor(TControl* c, QWidget* w);
  void applyFormStyle(TForm* form, QWidget* w);
  void applyBorderStyle(TForm* form, QWidget* w);
  void syncRadioGroup(TControl* c, QWidget* w, bool rebuild);
  void syncGrid(TControl* c, QWidget* w, bool layout);
  void syncScrollBar(TControl* c, QWidget* w);
  void syncMemoText(TControl* c, QWidget* w, bool lineAdded);
};

QtBackendImpl* currentImpl();

// The Qt cursor of a model cursor id (registered ids included).
QCursor qtCursor(TCursor id);

// Virtual-key code of a Qt key (0 when it has none) and the shift state of modifiers.
WORD virtualKey(int qtKey);
TShiftState shiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

}  // namespace morvane::qt
