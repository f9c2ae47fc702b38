// The interface between the headless model and a real window system.
//
// The model holds all state and fires all events; a backend mirrors it. The model calls the
// backend after each change a window system must show, and the backend feeds user input back
// through the model's user* entry points (TControl::userClick, TEdit::userTextEdited ...),
// which run the same setters code uses. With no backend installed the model is complete on its
// own (headless): dialogs answer from morvane::DialogAnswers, ShowModal runs the
// Application->OnModalLoop hook, the printer records its pages, the clipboard keeps its
// contents in memory and text is measured from the Liberation font files.
//
// Every method has a do-nothing default, so a backend overrides what it mirrors. Methods that
// answer return false (or null) for "not handled here", and the model falls back to its
// headless behaviour.
#pragma once

#include <string>

#include "gui/types.h"

class TComponent;
class TControl;
class TForm;
class TCanvasDevice;
class TBitmap;
class TPrinter;
class TOpenDialog;
class TSaveDialog;
class TPrintDialog;
class TColorDialog;
struct TFontState;

class TBackend {
 public:
  // What changed on a control (forms are controls too). The backend reads the new state back
  // through the model's getters.
  enum class Prop {
    Geometry,     // Left, Top, Width, Height (of a form: the outer frame)
    Visible,      // own flag (a form: shown or hidden; see also raiseForm)
    Enabled,      // own flag
    Caption,      // Caption (label, button, check box, group, form title ...)
    Text,         // TEdit::Text, TMemo::Text (the whole text, read Lines() or Text())
    LineAdded,    // TMemo: one line appended at the end (outside BeginUpdate/EndUpdate)
    Color,        // Color() (raw; resolve with ColorToRGB)
    Font,         // Font() (also when it follows a changed parent font)
    Hint,         // Hint or ShowHint
    Cursor,       // own Cursor (the global one comes through cursorChanged)
    Checked,      // TCheckBox, TRadioButton
    ItemIndex,    // TRadioGroup, TListBox
    Items,        // the item list of a radio group or list box (also Columns)
    ReadOnly,     // TEdit, TMemo
    Selection,    // TEdit, TMemo SelStart/SelLength
    ScrollBars,   // TMemo::ScrollBars, TStringGrid::ScrollBars
    Range,        // TScrollBar Min, Max, PageSize, LargeChange, SmallChange
    Position,     // TScrollBar::Position
    Cells,        // TStringGrid cell texts
    GridLayout,   // TStringGrid ColCount, RowCount, widths, heights, fixed rows/cols, options
    Picture,      // TImage: picture replaced, drawn on, Transparent, Stretch or AutoSize
    ZOrder,       // BringToFront / SendToBack: read the parent's Controls() order
    Parent,       // the control moved to another parent
    Focus,        // the control got the focus inside its form
    FormStyle,    // fsNormal / fsStayOnTop: never show, hide, move or activate for it
    BorderStyle,  // bsSizeable / bsSingle / bsNone
    WindowState,  // wsNormal / wsMinimized / wsMaximized
    Modal,        // the form's enabled state changed because a modal form started/ended
  };

  virtual ~TBackend() = default;

  // ---- lifetime ----
  // A form's TForm part exists (called from the TForm constructor: use only TForm members).
  virtual void formCreated(TForm*) {}
  // A control joined a parent for the first time (fully constructed, dynamic_cast works).
  virtual void controlCreated(TControl*) {}
  // The control or form is being destroyed: forget the pointer, do not call into it. The
  // widget should go with deleteLater, since its own event may be on the stack.
  virtual void controlDestroyed(TControl*) {}
  virtual void changed(TControl*, Prop) {}

  // ---- forms ----
  virtual void raiseForm(TForm*) {}
  virtual void activateForm(TForm*) {}
  // Deferred erase + OnPaint: call form->paintNow() from the loop later.
  virtual void invalidate(TForm*) {}
  // Repaint() has erased and run OnPaint: put the image on screen before returning.
  virtual void repaintNow(TForm*) {}
  // Runs a nested loop until form->ModalResult() != 0 (endModal is called when it is set).
  // Return false to let the model run its headless loop.
  virtual bool runModal(TForm*) { return false; }
  virtual void endModal(TForm*) {}
  // Form::Print(): print the client image as a one-page job; false = not handled (recorded).
  virtual bool printForm(TForm*) { return false; }

  // ---- application ----
  // Application->Run(): the event loop until quit(); false = no loop (headless).
  virtual bool runEventLoop() { return false; }
  virtual void quit() {}
  // The exception box (modal: caption, text, OK); false = recorded only.
  virtual bool showException(const std::string& /*caption*/, const std::string& /*text*/) {
    return false;
  }
  virtual void beep() {}
  // HELP_FINDER / HELP_QUIT with Application->HelpFile; false = recorded only.
  virtual bool help(unsigned /*command*/, const std::string& /*helpFile*/) { return false; }
  // Screen->Cursor changed: show the shape at once (no event loop is entered).
  virtual void cursorChanged(TCursor) {}
  // The pointer in screen coordinates; false = the model's last known position.
  virtual bool cursorPos(TPoint&) { return false; }

  // ---- drawing ----
  // A surface for a form's client area or a bitmap of w x h; null = a recording device.
  // The model owns (and deletes) what this returns.
  enum class Surface { Form, Bitmap };
  virtual TCanvasDevice* createDevice(Surface, TComponent* /*holder*/, int /*w*/, int /*h*/) {
    return nullptr;
  }
  // A recording device (one the backend did not supply) was drawn on.
  virtual void deviceChanged(TCanvasDevice*) {}
  // Text metrics of the backend's fonts; false = the model measures.
  virtual bool textMetrics(const TFontState&, const std::string& /*text*/, int& /*width*/,
                           int& /*height*/) {
    return false;
  }

  // ---- printer ----
  // Printable area in device pixels and the device's dpi for an orientation; false = the
  // model's A4 page at 600 dpi.
  virtual bool printerPage(TPrinterOrientation, int& /*w*/, int& /*h*/, int& /*dpi*/) { return false; }
  // The page surface of a job; null = the model records the pages.
  virtual TCanvasDevice* printerBeginDoc(TPrinter*) { return nullptr; }
  virtual void printerNewPage(TPrinter*) {}
  virtual void printerEndDoc(TPrinter*) {}

  // ---- clipboard ----  (false = the model keeps the contents in memory)
  virtual bool clipboardSetText(const std::string&) { return false; }
  virtual bool clipboardGetText(std::string&) { return false; }
  virtual bool clipboardSetPicture(const TBitmap&) { return false; }
  // Fills bitmap (size and pixels, through its device) from the system clipboard.
  virtual bool clipboardGetPicture(TBitmap&) { return false; }

  // ---- dialogs ----  (return 0 = cancelled, 1 = OK, -1 = not handled: headless answer queue)
  virtual int executeOpen(TOpenDialog*) { return -1; }
  virtual int executeSave(TSaveDialog*) { return -1; }
  virtual int executePrint(TPrintDialog*) { return -1; }
  virtual int executeColor(TColorDialog*) { return -1; }
};

namespace morvane {
// Installs the backend (null = headless). Not owned.
void SetBackend(TBackend* backend);
TBackend* Backend();
}  // namespace morvane
