// The Qt 6 Widgets backend: mirrors every model form into a top-level QWidget and every
// control into the matching Qt widget with absolute geometry, and feeds user input back into
// the model through its user* entry points.
//
// Rules the mirror keeps:
// - the model is authoritative: widgets are updated from the model's getters under a
//   QSignalBlocker, and only user-caused signals and events reach the model;
// - a form paints from the QImage its canvas draws into; paintEvent only blits it, so code
//   may draw at any time and Repaint shows the result before it returns;
// - no exception crosses Qt's event loop: every model call from a Qt event goes through the
//   application's dispatcher, which shows the exception box;
// - widgets of destroyed controls go with deleteLater, since their own event may be running.
#pragma once

#include <QStringList>

#include <memory>
#include <string>

#include "gui/backend.h"

class QApplication;
class QImage;
class QPrinter;
class QWidget;
class TOpenDialog;

namespace morvane::qt {

class QtBackendImpl;

class QtBackend final : public TBackend {
 public:
  QtBackend();
  ~QtBackend() override;

  // ---- mirror ----
  // The widget that shows a control or form (null when none).
  QWidget* widgetOf(const TControl* control) const;

  // ---- automation (tests, batch use) ----
  // Not interactive: the file, print and colour dialogs answer from the model's headless
  // queue and the exception box is only recorded, so nothing waits for a person.
  void setInteractive(bool interactive);
  bool interactive() const;
  // Print jobs go to this PDF file (also the default when no printer has been chosen).
  void setPdfOutput(const std::string& path);
  QPrinter& printer();
  // The picture on the system clipboard (null image when there is none).
  QImage clipboardImage() const;
  // How many times the global cursor's shape has gone to the windows (put up or taken
  // down), each time one request to the display server for each top-level window.
  long globalCursorChanges() const;

  // ---- TBackend ----
  void formCreated(TForm*) override;
  void controlCreated(TControl*) override;
  void controlDestroyed(TControl*) override;
  void changed(TControl*, Prop) override;
  void raiseForm(TForm*) override;
  void activateForm(TForm*) override;
  void invalidate(TForm*) override;
  void repaintNow(TForm*) override;
  bool runModal(TForm*) override;
  void endModal(TForm*) override;
  bool printForm(TForm*) override;
  bool runEventLoop() override;
  void quit() override;
  bool showException(const std::string& caption, const std::string& text) override;
  void beep() override;
  bool help(unsigned command, const std::string& helpFile) override;
  void cursorChanged(TCursor) override;
  bool cursorPos(TPoint&) override;
  TCanvasDevice* createDevice(Surface, TComponent* holder, int w, int h) override;
  bool textMetrics(const TFontState&, const std::string& text, int& width, int& height) override;
  bool printerPage(TPrinterOrientation, int& w, int& h, int& dpi) override;
  TCanvasDevice* printerBeginDoc(TPrinter*) override;
  void printerNewPage(TPrinter*) override;
  void printerEndDoc(TPrinter*) override;
  bool clipboardSetText(const std::string&) override;
  bool clipboardGetText(std::string&) override;
  bool clipboardSetPicture(const TBitmap&) override;
  bool clipboardGetPicture(TBitmap&) override;
  int executeOpen(TOpenDialog*) override;
  int executeSave(TSaveDialog*) override;
  int executePrint(TPrintDialog*) override;
  int executeColor(TColorDialog*) override;

 private:
  std::unique_ptr<QtBackendImpl> impl_;
};

// Creates the QApplication (unless one exists), puts LC_NUMERIC back to "C" (QApplication
// sets the user's locale, which would change the decimal point of printf and strtod), sets
// the model's screen size and installs the backend. Returns the installed backend.
QtBackend* installBackend(int& argc, char** argv);
// A dialog's "Description|mask;mask|..." filter as Qt name filters "Description (mask mask)".
QStringList nameFilters(const TOpenDialog& dialog);

// The installed backend, or null.
QtBackend* backend();

}  // namespace morvane::qt
