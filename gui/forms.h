// Forms, the application object, the screen and the mouse.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "gui/controls.h"

class TControlScrollBar {
 public:
  bool Visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }

 private:
  bool visible_ = true;
};

// A top-level window. Left/Top/Width/Height are the outer frame; the client area is smaller
// by the frame extents (fixed defaults until a backend reports the real ones; 0 for bsNone).
//
// Construction: a derived form builds its controls in its constructor and then calls
// AfterConstruction() (CreateForm does it when the constructor has not): that runs OnCreate
// once and shows a form marked visible during construction. OnCreate stays an ordinary
// handler code may call again.
class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* Owner);
  ~TForm() override;
  std::string ClassName() const override { return "TForm"; }
  TControlKind kind() const override { return TControlKind::Form; }

  void AfterConstruction();
  bool Constructed() const { return constructed_; }

  // ---- geometry ----
  void setBounds(int l, int t, int w, int h) override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  void setClientWidth(int w) override;
  void setClientHeight(int h) override;
  // Frame extents: left, top (caption included), right, bottom.
  TRect FrameExtents() const;
  // The backend reports the real extents once the window is shown; the outer size stays.
  void setFrameExtents(int left, int top, int right, int bottom);
  static constexpr int kSizeableFrame[4] = {8, 31, 8, 8};
  static constexpr int kSingleFrame[4] = {3, 26, 3, 3};

  // ---- state ----
  // Writing Visible is Show()/Hide(); the flag stays true while minimised.
  void setVisible(bool v) override;
  TWindowState WindowState() const { return windowState_; }
  void setWindowState(TWindowState s);
  // Never shows, hides, moves, resizes or activates the window; fires nothing.
  TFormStyle FormStyle() const { return formStyle_; }
  void setFormStyle(TFormStyle s);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void setBorderStyle(TFormBorderStyle s);
  TPosition Position() const { return position_; }
  void setPosition(TPosition p);
  TControlScrollBar* HorzScrollBar() { return &horzScrollBar_; }
  TControlScrollBar* VertScrollBar() { return &vertScrollBar_; }
  bool Active() const;
  TControl* ActiveControl() const { return activeControl_; }
  void setActiveControl(TControl* c);
  bool KeyPreview() const { return keyPreview_; }
  void setKeyPreview(bool k) { keyPreview_ = k; }
  TModalResult ModalResult() const { return modalResult_; }
  void setModalResult(TModalResult m);
  bool Modal() const { return modal_; }
  // True while another form runs modally (user input to this form is ignored).
  bool Blocked() const;
  // The client-area canvas (drawable at any time, not only inside OnPaint).
  TCanvas* Canvas() { return &canvas_; }
  TCanvasDevice* surface() const { return surface_.get(); }
  TRecordingDevice* recording() const;

  // ---- methods ----
  // Visible, raised and activated; OnShow (when it was hidden) and OnActivate (when the active
  // form changes) run before Show returns.
  void Show();
  // Only on a hidden form. Runs until ModalResult is set; then hides the form (OnClose runs)
  // and re-activates the form that was active before.
  TModalResult ShowModal();
  // OnClose with caHide for a secondary form (caFree frees it, caNone keeps it); on the main
  // form it ends the program; inside ShowModal it sets ModalResult to mrCancel.
  void Close();
  void Hide() { setVisible(false); }
  // Frees the form once the current handler has returned.
  void Release();
  // Erase with Color, OnPaint, on screen, all before returning.
  void Repaint();
  // A deferred erase and OnPaint (Application->HandlePaints runs it when headless).
  void Invalidate();
  bool PaintPending() const { return paintPending_; }
  // Erase with Color and run OnPaint (the backend's paint path).
  void paintNow();
  // Activates a visible form (OnActivate when the active form changes).
  void SetFocus() override;
  void BringToFront();
  void Print();
  // Runs OnDestroy.
  void BeforeDestruction() override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;
  TNotifyEvent OnResize;
  TCloseEvent OnClose;

  // ---- user input ----
  // A press on an inactive form activates it before OnMouseDown; the pointer is captured while
  // a button is held; a left press and release on the form itself gives OnClick after OnMouseUp.
  void userMouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void userMouseUp(TMouseButton b, TShiftState s, int x, int y) override;
  // The focused control's OnKeyDown (then the key reaches the control), else the form's;
  // then, unless a handler took it, Return presses the default button and Escape the Cancel
  // button (or a lone default button).
  void userKeyDown(WORD key, TShiftState shift) override;
  void userKeyPress(char key) override;
  void userActivate();   // the window system activated this form
  void userClose();      // the title-bar close box
  void userMoved(int left, int top);
  void userResized(int width, int height);  // outer size
  void userWindowState(TWindowState s);

 protected:
  void colorChanged() override;
  void dialogKey(WORD key, TControl* focused);

 private:
  friend class TApplication;
  friend class TControl;
  void activate();
  void doHide(bool fireOnHide);
  void resizeSurface();
  bool constructed_ = false;
  bool designVisible_ = false;
  bool paintPending_ = false;
  bool modal_ = false;
  bool captured_ = false;
  TWindowState windowState_ = wsNormal;
  TFormStyle formStyle_ = fsNormal;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TPosition position_ = poDesigned;
  TControlScrollBar horzScrollBar_, vertScrollBar_;
  TControl* activeControl_ = nullptr;
  bool keyPreview_ = false;
  TModalResult modalResult_ = mrNone;
  int frame_[4] = {8, 31, 8, 8};
  bool frameReported_ = false;
  std::unique_ptr<TCanvasDevice> surface_;
  TCanvas canvas_;
};

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;
  std::string ClassName() const override { return "TApplication"; }

  void Initialize() {}
  const std::string& Title() const { return title_; }
  void setTitle(const std::string& t) { title_ = t; }
  const std::string& HelpFile() const { return helpFile_; }
  void setHelpFile(const std::string& f) { helpFile_ = f; }
  TForm* MainForm() const { return mainForm_; }

  // Allocates the form, stores it in var, constructs it (owner: the application) and runs
  // its OnCreate, so var is valid inside OnCreate. The first form is the main form; a form
  // marked visible is shown (OnShow, OnActivate) before CreateForm returns. An exception is
  // shown in the exception box and leaves var null.
  template <class T>
  void CreateForm(T*& var);
  // The event loop until the main form closes, then the application's forms are destroyed,
  // the last created first. Headless there is no loop: Run returns at once after that.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // HELP_FINDER opens the help file; HELP_QUIT closes the viewer.
  bool HelpCommand(unsigned command, unsigned long data);

  // The exception box: modal, caption Title, the exception's text, OK. Headless it is
  // recorded in ExceptionLog().
  void ShowException(const std::exception& e);
  void ShowException(const std::string& text);
  const std::vector<std::string>& ExceptionLog() const { return exceptionLog_; }
  // Runs f; an exception escaping it goes to the exception box.
  void Dispatch(const std::function<void()>& f);

  // Headless modal loop: called once when ShowModal starts its loop (the test clicks a
  // button or sets ModalResult). If ModalResult is still 0 after it, the loop ends with
  // mrCancel (logged), since nothing else could end it.
  std::function<void(TForm*)> OnModalLoop;
  // Headless event-loop step: runs the pending deferred paints and frees released forms.
  void HandlePaints();
  void ProcessReleases();

  // Things the layer ignored or could not do (SetFocus on a hidden control, ...).
  void Log(const std::string& line);
  const std::vector<std::string>& Messages() const { return messages_; }
  // Help commands and beeps seen while headless.
  const std::vector<std::pair<unsigned, std::string>>& HelpLog() const { return helpLog_; }
  int BeepCount() const { return beepCount_; }
  void countBeep() { ++beepCount_; }

  // Back to the freshly started state: frees every form, clears the logs, hooks, the main
  // form and the terminated flag, resets Screen and Mouse (for tests).
  void Reset();

  // Internal bookkeeping of forms.
  void formCreated(TForm* f);
  void formDestroyed(TForm* f);
  void requestPaint(TForm* f);
  void requestRelease(TForm* f);

 private:
  template <class T>
  static void constructInPlace(void* mem, TApplication* owner) {
    ::new (mem) T(owner);
  }
  void finishCreate(TForm* f);
  std::string title_;
  std::string helpFile_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  std::vector<std::string> exceptionLog_;
  std::vector<std::string> messages_;
  std::vector<std::pair<unsigned, std::string>> helpLog_;
  int beepCount_ = 0;
  std::vector<TForm*> paintQueue_;
  std::vector<TForm*> releaseQueue_;
};

class TScreen : public TComponent {
 public:
  TScreen() : TComponent(nullptr) {}
  std::string ClassName() const override { return "TScreen"; }
  // The primary screen's full size (the backend sets the real one).
  int Width() const { return width_; }
  int Height() const { return height_; }
  void setSize(int w, int h);
  // The part of the screen windows may take (without the desktop's panels); the whole
  // screen until the backend sets it.
  TRect WorkAreaRect() const;
  void setWorkArea(const TRect& r);
  int PixelsPerInch() const { return 96; }
  // One global value (no stack): while not crDefault it overrides every own cursor.
  TCursor Cursor() const { return cursor_; }
  void setCursor(TCursor c);
  // The cursor a control shows now.
  TCursor EffectiveCursor(const TControl* c) const;
  HCURSOR Cursors(int id) const;
  void setCursors(int id, const HCURSOR& shape);
  // Headless, every change of the global cursor is logged in order (the window system shows
  // them with a backend), so that a test sees the hourglass a computation showed and took
  // down again. The log keeps the last cursorLogCapacity changes; CursorLogDropped counts
  // the older ones it let go. reset() empties it.
  static constexpr std::size_t cursorLogCapacity = 1024;
  const std::deque<TCursor>& CursorLog() const { return cursorLog_; }
  std::size_t CursorLogDropped() const { return cursorLogDropped_; }
  void clearCursorLog();
  TForm* ActiveForm() const { return activeForm_; }
  int FormCount() const { return int(forms_.size()); }
  TForm* Forms(int i) const;
  void reset();

 private:
  friend class TForm;
  friend class TApplication;
  int width_ = 1920, height_ = 1080;
  TRect workArea_;
  bool workAreaSet_ = false;
  TCursor cursor_ = crDefault;
  std::deque<TCursor> cursorLog_;
  std::size_t cursorLogDropped_ = 0;
  std::map<int, HCURSOR> cursors_;
  TForm* activeForm_ = nullptr;
  std::vector<TForm*> forms_;    // creation order
  std::vector<TForm*> history_;  // activation order, the last active last
};

class TMouse {
 public:
  // The pointer in screen coordinates (the backend's, else the last one set).
  TPoint CursorPos() const;
  void setCursorPos(TPoint p) { pos_ = p; }

 private:
  TPoint pos_;
};

extern TApplication* Application;
extern TScreen* Screen;
extern TMouse* Mouse;

bool GetCursorPos(TPoint* p);
// The default system beep.
bool MessageBeep(unsigned type);

template <class T>
void TApplication::CreateForm(T*& var) {
  void* mem = ::operator new(sizeof(T));
  var = static_cast<T*>(mem);
  try {
    constructInPlace<T>(mem, this);
  } catch (const std::exception& e) {
    ::operator delete(mem);
    var = nullptr;
    ShowException(e);
    return;
  } catch (...) {
    ::operator delete(mem);
    var = nullptr;
    ShowException(std::string("unknown exception"));
    return;
  }
  finishCreate(var);
}
