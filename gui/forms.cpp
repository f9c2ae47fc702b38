// Forms, the application object, the screen and the mouse.
#include "gui/forms.h"

#include <algorithm>
#include <vector>

#include "gui/printers.h"

using Prop = TBackend::Prop;

// Implements top-level windows and the three global objects that track them. A form's constructor
// registers it with Application, which stores it in Screen's form list, and its destructor removes
// it from the lists and queues kept there and in modalStack. Input from the window system enters
// through the user... methods, which mostly run handlers inside Dispatch, so an exception ends in
// the exception box. Painting and freeing are deferred through two queues that HandlePaints and
// ProcessReleases empty. Backend calls are skipped when there is no backend, and the program then
// runs headless.
TApplication* Application = new TApplication();
TScreen* Screen = new TScreen();
TMouse* Mouse = new TMouse();

namespace morvane {
void ResetServices();  // printer, clipboard and dialog answers (services.cpp)
}

namespace {
// Forms running ShowModal, the innermost last.
std::vector<TForm*> modalStack;

// Compares addresses without dereferencing f, so it may be asked about a form that has already
// been deleted. It relies on formDestroyed taking each form out of the list.
bool alive(TForm* f) {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i) == f) return true;
  return false;
}
}  // namespace

// ---- TForm -------------------------------------------------------------------------------------

TForm::TForm(TComponent* Owner) : TWinControl(Owner) {
  initColor(clBtnFace, false);
  parentFont_ = false;
  visible_ = false;
  // Geometry set directly: no event may fire before the derived form exists.
  width_ = 640;
  height_ = 480;
  // Virtual calls made here reach TForm's own versions. With the default sizeable frame the first
  // surface is 640-8-8 = 624 by 480-31-8 = 441.
  surface_ = morvane::MakeSurface(TBackend::Surface::Form, this, ClientWidth(), ClientHeight());
  canvas_.setHandle(surface_.get());
  Application->formCreated(this);
  if (TBackend* b = morvane::Backend()) b->formCreated(this);
  announced_ = true;
}

TForm::~TForm() {
  BeginDestroy();
  // The canvas must let go of the surface while it still exists; surface_ is freed only after this
  // body has run.
  canvas_.setHandle(nullptr);
  Application->formDestroyed(this);
}

void TForm::BeforeDestruction() {
  // Dispatch keeps an exception in OnDestroy from stopping the destruction.
  if (OnDestroy) Application->Dispatch([this] { OnDestroy(this); });
}

void TForm::AfterConstruction() {
  if (constructed_) return;
  // Set before OnCreate, so a Show() or a change of Visible inside the handler acts at once and
  // does not start the creation again.
  constructed_ = true;
  if (OnCreate) OnCreate(this);
  if (designVisible_) Show();
}

// Null when the backend or the headless layer gave the form another kind of surface.
TRecordingDevice* TForm::recording() const { return dynamic_cast<TRecordingDevice*>(surface_.get()); }

// ---- geometry ----

TRect TForm::FrameExtents() const {
  if (borderStyle_ == bsNone) return TRect(0, 0, 0, 0);
  // Reported extents win over the fixed defaults, but a form without a border has none even if
  // some were reported.
  if (frameReported_) return TRect(frame_[0], frame_[1], frame_[2], frame_[3]);
  const int* f = borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin ? kSizeableFrame : kSingleFrame;
  return TRect(f[0], f[1], f[2], f[3]);
}

int TForm::ClientWidth() const {
  TRect f = FrameExtents();
  return std::max(0, Width() - f.Left - f.Right);
}

int TForm::ClientHeight() const {
  TRect f = FrameExtents();
  return std::max(0, Height() - f.Top - f.Bottom);
}

void TForm::setClientWidth(int w) {
  TRect f = FrameExtents();
  // The inverse of ClientWidth: a client width of 100 in the default sizeable frame asks for an
  // outer width of 116.
  setWidth(std::max(0, w) + f.Left + f.Right);
}

void TForm::setClientHeight(int h) {
  TRect f = FrameExtents();
  setHeight(std::max(0, h) + f.Top + f.Bottom);
}

void TForm::resizeSurface() {
  if (surface_ && (surface_->width() != ClientWidth() || surface_->height() != ClientHeight()))
    surface_->resize(ClientWidth(), ClientHeight());
}

void TForm::setBounds(int l, int t, int w, int h) {
  // The old size is kept to tell a resize from a move. A pure move ends at the comparison below:
  // no surface change, no OnResize, no repaint.
  int ow = Width(), oh = Height();
  TControl::setBounds(l, t, w, h);
  if (Width() == ow && Height() == oh) return;
  resizeSurface();
  if (OnResize) OnResize(this);
  if (visible_) Invalidate();
}

void TForm::setFrameExtents(int left, int top, int right, int bottom) {
  // Client size under the old extents, needed because the outer size stays and the client area
  // absorbs the difference. A 640x480 form going from 8,31,8,8 to 4,30,4,4 changes from 624x441 to
  // 632x446.
  int cw = ClientWidth(), ch = ClientHeight();
  frame_[0] = std::max(0, left);
  frame_[1] = std::max(0, top);
  frame_[2] = std::max(0, right);
  frame_[3] = std::max(0, bottom);
  frameReported_ = true;
  if (cw != ClientWidth() || ch != ClientHeight()) {
    resizeSurface();
    Application->Dispatch([this] {
      if (OnResize) OnResize(this);
    });
    if (visible_) Invalidate();
  }
}

// ---- state ----

void TForm::setVisible(bool v) {
  if (!constructed_) {
    // Marked visible while being built: shown at the end of its creation.
    designVisible_ = v;
    return;
  }
  if (v)
    Show();
  else
    doHide(true);
}

// For changes made by the program: the backend side is notified. userWindowState only stores the
// value, so a state reported by the window system is not sent back to it.
void TForm::setWindowState(TWindowState s) {
  if (s == windowState_) return;
  windowState_ = s;
  notify(Prop::WindowState);
}

void TForm::setFormStyle(TFormStyle s) {
  if (s == formStyle_) return;
  formStyle_ = s;
  notify(Prop::FormStyle);
}

void TForm::setBorderStyle(TFormBorderStyle s) {
  if (s == borderStyle_) return;
  int cw = ClientWidth(), ch = ClientHeight();
  borderStyle_ = s;
  // The reported extents belonged to the old border, so the defaults apply until new ones are
  // reported. Changing a 640x480 form from bsSizeable to bsNone grows its client area from 624x441
  // to 640x480.
  frameReported_ = false;
  notify(Prop::BorderStyle);
  if (cw != ClientWidth() || ch != ClientHeight()) {
    resizeSurface();
    if (OnResize) OnResize(this);
    if (visible_) Invalidate();
  }
}

void TForm::setPosition(TPosition p) { position_ = p; }

// Only the innermost modal form counts. The walk starts at this form, so the modal form itself is
// never blocked; a form is also free if the modal form is anywhere up its owner chain.
bool TForm::Blocked() const {
  if (modalStack.empty()) return false;
  // Forms owned by the modal form (its own dialogs) are not blocked by it.
  for (const TComponent* c = this; c; c = c->Owner())
    if (c == modalStack.back()) return false;
  return true;
}

bool TForm::Active() const { return Screen->ActiveForm() == this; }

void TForm::setActiveControl(TControl* c) {
  if (c == activeControl_) return;
  TControl* old = activeControl_;
  // Changed before the handlers run, so ActiveControl() already gives the new control inside
  // OnExit. OnExit of the old control comes before OnEnter of the new one.
  activeControl_ = c;
  if (old && old->OnExit) old->OnExit(old);
  if (c) {
    if (c->OnEnter) c->OnEnter(c);
    c->notify(Prop::Focus);
  }
}

void TForm::setModalResult(TModalResult m) {
  modalResult_ = m;
  // A result set outside ShowModal is just stored. Inside it, any value but mrNone also asks the
  // backend to leave its modal loop.
  if (modal_ && m != mrNone)
    if (TBackend* b = morvane::Backend()) b->endModal(this);
}

// ---- methods ----

void TForm::activate() {
  TForm* prev = Screen->activeForm_;
  auto& h = Screen->history_;
  // Removing before appending keeps the form in the history once, as the latest. This happens even
  // if it is active already.
  h.erase(std::remove(h.begin(), h.end(), this), h.end());
  h.push_back(this);
  if (prev == this) return;
  // Set before the handlers, so during the old form's OnDeactivate the new form already counts as
  // active.
  Screen->activeForm_ = this;
  if (prev && prev->OnDeactivate) prev->OnDeactivate(prev);
  if (TBackend* b = morvane::Backend()) b->activateForm(this);
  if (OnActivate) OnActivate(this);
}

void TForm::Show() {
  if (!constructed_) {
    // Creation may itself call Show() when the form was marked visible, hence the test that
    // follows.
    AfterConstruction();
    if (visible_) return;  // shown by its creation already
  }
  if (!visible_) {
    // Centring comes before OnShow, so the handler can still move the form. On a 1920x1080 screen
    // a 640x480 form goes to 640,300.
    if (position_ == poScreenCenter || position_ == poDesktopCenter)
      setBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
    // Runs while visible_ is still false; if the handler throws, the form stays hidden.
    if (OnShow) OnShow(this);
    visible_ = true;
    notify(Prop::Visible);
    Invalidate();  // the first paint comes from the loop
  }
  if (TBackend* b = morvane::Backend()) b->raiseForm(this);
  activate();
}

// The flag only decides whether another form is activated afterwards. OnHide fires either way.
void TForm::doHide(bool activateNext) {
  if (!visible_) return;
  // Cleared first, so hiding again from a handler returns at once and the search below cannot pick
  // this form.
  visible_ = false;
  notify(Prop::Visible);
  if (OnHide) OnHide(this);
  auto& h = Screen->history_;
  h.erase(std::remove(h.begin(), h.end(), this), h.end());
  if (Screen->activeForm_ == this) {
    Screen->activeForm_ = nullptr;
    if (OnDeactivate) OnDeactivate(this);
    if (activateNext) {
      // The window system activates the window that was active before this one.
      for (auto it = h.rbegin(); it != h.rend(); ++it)
        if ((*it)->visible_) {
          (*it)->activate();
          break;
        }
    }
  }
}

TModalResult TForm::ShowModal() {
  if (visible_ || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  if (!constructed_) AfterConstruction();
  TForm* prev = Screen->ActiveForm();
  modalResult_ = mrNone;
  // Set before Show(), so Close() called from OnShow gives mrCancel instead of hiding the form.
  modal_ = true;
  // Must precede the notifications below, so Blocked() already answers for the new state when they
  // are handled.
  modalStack.push_back(this);
  auto leaveStack = [this] { modalStack.erase(std::remove(modalStack.begin(), modalStack.end(), this), modalStack.end()); };
  std::vector<TForm*> others;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i) != this) others.push_back(Screen->Forms(i));
  for (TForm* f : others) f->notify(Prop::Modal);
  try {
    Show();
    TBackend* b = morvane::Backend();
    for (int round = 0;; ++round) {
      bool ran = b && b->runModal(this);
      // Reached without a backend loop, or when the backend declined to run one. A result already
      // set, for example in OnShow, skips the hook.
      if (!ran && modalResult_ == mrNone) {
        if (Application->OnModalLoop) Application->Dispatch([this] { Application->OnModalLoop(this); });
        if (modalResult_ == mrNone) Application->Log("modal loop of '" + Name() + "' not answered: mrCancel");
      }
      // A loop that ended without a result (the window went away) counts as Cancel.
      if (modalResult_ == mrNone) modalResult_ = mrCancel;
      TCloseAction action = caHide;
      // OnClose runs here rather than in Close(), so every way of ending the dialog passes through
      // it once per round.
      if (OnClose) OnClose(this, action);
      // caNone keeps the dialog open; headless, only a few more answers are asked for.
      if (action != caNone || (!ran && round >= 8)) break;
      // Cleared so that the next round waits for a new answer.
      modalResult_ = mrNone;
    }
  } catch (...) {
    modal_ = false;
    leaveStack();
    doHide(false);
    throw;
  }
  modal_ = false;
  leaveStack();
  // Handlers may have freed some of these forms during the loop, so each pointer is checked before
  // use.
  for (TForm* f : others)
    if (alive(f)) f->notify(Prop::Modal);
  // No automatic activation here: the form that was active before has priority over the latest one
  // in the history, which is only the fallback.
  doHide(false);
  if (prev && prev != this && alive(prev) && prev->visible_)
    prev->activate();
  else if (!Screen->activeForm_) {
    auto& h = Screen->history_;
    for (auto it = h.rbegin(); it != h.rend(); ++it)
      if ((*it)->visible_) {
        (*it)->activate();
        break;
      }
  }
  return modalResult_;
}

void TForm::Close() {
  if (modal_) {
    // Only sets the result; ShowModal then calls OnClose, so it does not run twice.
    setModalResult(mrCancel);
    return;
  }
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  if (action == caNone) return;
  // On the main form every action but caNone ends the program, whichever one OnClose chose.
  if (Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide: doHide(true); break;
    case caMinimize: setWindowState(wsMinimized); break;
    case caFree:
      // Hidden now, deleted later by ProcessReleases, because the form's own handler may still be
      // on the call stack.
      doHide(true);
      Release();
      break;
    case caNone: break;
  }
}

void TForm::Release() { Application->requestRelease(this); }

void TForm::paintNow() {
  // Cleared before OnPaint, so an Invalidate() made inside the handler asks for another paint
  // instead of being lost.
  paintPending_ = false;
  if (surface_) {
    surface_->fillRect(TBrushState{Color(), bsSolid}, TRect(0, 0, ClientWidth(), ClientHeight()));
  }
  if (OnPaint) OnPaint(this);
  if (surface_) surface_->flush();
}

void TForm::Repaint() {
  paintNow();
  if (TBackend* b = morvane::Backend()) b->repaintNow(this);
}

void TForm::Invalidate() {
  paintPending_ = true;
  // Queued with a backend too; PaintPending() tells HandlePaints whether the paint is still owed.
  Application->requestPaint(this);
  if (TBackend* b = morvane::Backend()) b->invalidate(this);
}

void TForm::SetFocus() {
  if (!visible_ || !EnabledInParents()) {
    Application->Log("SetFocus ignored on hidden or disabled form '" + Name() + "'");
    return;
  }
  if (TBackend* b = morvane::Backend()) b->raiseForm(this);
  activate();
}

void TForm::BringToFront() {
  if (TBackend* b = morvane::Backend()) b->raiseForm(this);
}

void TForm::Print() {
  if (TBackend* b = morvane::Backend(); b && b->printForm(this)) return;
  TPrinter* p = Printer();
  p->BeginDoc();
  // Scales from 96 dots per inch to the printer's resolution, rounding to the nearest dot. At 600
  // the factor is 6.25, so 624 pixels become 3900 dots and 441 become 2756.
  double scale = p->PixelsPerInch() / 96.0;
  TRect src = ClientRect();
  p->Canvas()->CopyRect(TRect(0, 0, int(src.Right * scale + 0.5), int(src.Bottom * scale + 0.5)), Canvas(), src);
  p->EndDoc();
}

void TForm::colorChanged() {
  TWinControl::colorChanged();
  if (visible_) Invalidate();
}

// ---- user input ----

void TForm::userMouseDown(TMouseButton b, TShiftState s, int x, int y) {
  if (!acceptsInput()) return;
  // Capturing by reference works because Dispatch runs the function before it returns.
  Application->Dispatch([&] {
    if (!Active()) activate();
    captured_ = true;
    if (OnMouseDown) OnMouseDown(this, b, s, x, y);
  });
}

void TForm::userMouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (!acceptsInput()) return;
  Application->Dispatch([&] {
    // Read before it is cleared, since a click needs an earlier press on this form. The release
    // must also be inside the client area: with a width of 624, x = 623 clicks and x = 624 does
    // not.
    bool wasCaptured = captured_;
    captured_ = false;
    if (OnMouseUp) OnMouseUp(this, b, s, x, y);
    if (b == mbLeft && wasCaptured && x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight()) Click();
  });
}

void TForm::userKeyDown(WORD key, TShiftState shift) {
  if (!acceptsInput()) return;
  Application->Dispatch([&] {
    // Handlers get this copy and may change it; setting it to 0 swallows the key, and the Return
    // and Escape handling below sees the changed value.
    WORD k = key;
    if (keyPreview_ && OnKeyDown) {
      OnKeyDown(this, k, shift);
      if (k == 0) return;
    }
    TControl* c = activeControl_;
    if (c && c->Showing()) {
      if (c->OnKeyDown) c->OnKeyDown(c, k, shift);
    } else if (!keyPreview_ && OnKeyDown) {
      // Without KeyPreview the form's handler is only a substitute for a missing or hidden focused
      // control, so it never runs twice for one key.
      OnKeyDown(this, k, shift);
    }
    if (k == VK_RETURN || k == VK_ESCAPE) dialogKey(k, c);
  });
}

namespace {

// Collects enabled buttons depth first in Controls order. A hidden container leaves out everything
// inside it, while a disabled one is still searched.
void shownButtons(TControl* c, std::vector<TButton*>& out) {
  auto* w = dynamic_cast<TWinControl*>(c);
  if (!w) return;
  for (int i = 0; i < w->ControlCount(); ++i) {
    TControl* child = w->Controls(i);
    if (!child->Visible()) continue;
    if (child->kind() == TControlKind::Button || child->kind() == TControlKind::BitBtn) {
      // The cast depends on both of these kinds being TButton objects.
      if (child->Enabled()) out.push_back(static_cast<TButton*>(child));
    } else {
      shownButtons(child, out);
    }
  }
}

}  // namespace

// Return presses the button that has the focus, else the default button (a memo keeps it
// for its own lines); Escape presses the Cancel button, or the only button of a box whose
// one button is its default (an OK alone).
void TForm::dialogKey(WORD key, TControl* focused) {
  const bool other = focused && focused != this;
  if (key == VK_RETURN && other && focused->kind() == TControlKind::Memo) return;
  if (key == VK_RETURN && other &&
      (focused->kind() == TControlKind::Button || focused->kind() == TControlKind::BitBtn)) {
    // A disabled focused button still uses up Return; the default button is not tried instead.
    if (focused->Enabled()) static_cast<TButton*>(focused)->Click();
    return;
  }
  std::vector<TButton*> buttons;
  shownButtons(this, buttons);
  TButton* target = nullptr;
  // If several buttons qualify, the first in collection order wins.
  for (TButton* b : buttons) {
    if (key == VK_RETURN ? b->Default() : b->Cancel()) {
      target = b;
      break;
    }
  }
  if (!target && key == VK_ESCAPE && buttons.size() == 1 && buttons[0]->Default()) target = buttons[0];
  if (target) target->Click();
}

void TForm::userKeyPress(char key) {
  if (!acceptsInput()) return;
  TControl* c = activeControl_;
  // The form may be its own active control; without the c != this test the call below would
  // recurse without end.
  if (c && c != this && c->Showing()) {
    c->userKeyPress(key);
    return;
  }
  TControl::userKeyPress(key);
}

void TForm::userActivate() {
  if (!visible_ || Blocked()) return;
  Application->Dispatch([this] { activate(); });
}

void TForm::userClose() {
  if (Blocked()) return;
  Application->Dispatch([this] { Close(); });
}

void TForm::userMoved(int left, int top) {
  Application->Dispatch([&] { setBounds(left, top, Width(), Height()); });
}

void TForm::userResized(int width, int height) {
  Application->Dispatch([&] { setBounds(Left(), Top(), width, height); });
}

void TForm::userWindowState(TWindowState s) { windowState_ = s; }

// ---- TApplication ------------------------------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr) {}
TApplication::~TApplication() = default;

void TApplication::formCreated(TForm* f) { Screen->forms_.push_back(f); }

// Every list that can hold the form must be cleaned here, or a later paint, release or activation
// would use a dangling pointer.
void TApplication::formDestroyed(TForm* f) {
  auto drop = [f](std::vector<TForm*>& v) { v.erase(std::remove(v.begin(), v.end(), f), v.end()); };
  drop(Screen->forms_);
  drop(modalStack);
  drop(Screen->history_);
  drop(paintQueue_);
  drop(releaseQueue_);
  if (Screen->activeForm_ == f) Screen->activeForm_ = nullptr;
  if (mainForm_ == f) mainForm_ = nullptr;
}

void TApplication::finishCreate(TForm* f) {
  // Set before OnCreate runs, so MainForm() is valid in the first form's handler. An exception
  // there is shown, but the form stays allocated and registered.
  if (!mainForm_) mainForm_ = f;
  Dispatch([f] { f->AfterConstruction(); });
}

void TApplication::Run() {
  Dispatch([this] {
    TBackend* b = morvane::Backend();
    // The loop needs a backend, a main form and no earlier Terminate(). Otherwise, or if the
    // backend declines, one pass over the pending paints takes its place.
    if (!(b && mainForm_ && !terminated_ && b->runEventLoop())) HandlePaints();
  });
  ProcessReleases();
  // The application's forms go, the last created first.
  Dispatch([this] { DestroyComponents(); });
}

void TApplication::Terminate() {
  // Remembered even without a running loop, so a Terminate() made during start-up keeps Run() from
  // entering it.
  terminated_ = true;
  if (TBackend* b = morvane::Backend()) b->quit();
}

bool TApplication::HelpCommand(unsigned command, unsigned long) {
  helpLog_.emplace_back(command, helpFile_);
  if (TBackend* b = morvane::Backend()) b->help(command, helpFile_);
  return true;
}

void TApplication::ShowException(const std::exception& e) { ShowException(std::string(e.what())); }

void TApplication::ShowException(const std::string& text) {
  // Recorded with or without a backend, before the box is shown.
  exceptionLog_.push_back(text);
  if (TBackend* b = morvane::Backend()) b->showException(title_, text);
}

// The exception ends here, so callers carry on with their next statement after a failed handler.
void TApplication::Dispatch(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowException(std::string("Unknown exception"));
  }
}

void TApplication::requestPaint(TForm* f) {
  if (std::find(paintQueue_.begin(), paintQueue_.end(), f) == paintQueue_.end()) paintQueue_.push_back(f);
}

void TApplication::requestRelease(TForm* f) {
  // Releasing a form twice queues it once.
  if (std::find(releaseQueue_.begin(), releaseQueue_.end(), f) == releaseQueue_.end()) releaseQueue_.push_back(f);
}

void TApplication::HandlePaints() {
  std::vector<TForm*> q;
  // Requests made while painting go into the emptied queue and wait for the next call, so a form
  // that invalidates itself in OnPaint cannot keep this loop running.
  q.swap(paintQueue_);
  // A queued form may meanwhile have been destroyed, hidden or painted by Repaint(); such entries
  // are dropped.
  for (TForm* f : q)
    if (alive(f) && f->PaintPending() && f->Visible()) Dispatch([f] { f->paintNow(); });
  ProcessReleases();
}

void TApplication::ProcessReleases() {
  std::vector<TForm*> q;
  q.swap(releaseQueue_);
  for (TForm* f : q) {
    if (!alive(f)) continue;
    // Called while the object is still whole. OnDestroy can run arbitrary code, so the form is
    // looked up again before it is deleted.
    f->BeforeDestruction();
    if (alive(f)) delete f;
  }
}

void TApplication::Log(const std::string& line) {
  // Bounded: a program that repeats an ignored call for hours must not fill memory.
  if (messages_.size() >= 10000) messages_.erase(messages_.begin(), messages_.begin() + 5000);
  messages_.push_back(line);
}

void TApplication::Reset() {
  // Forms go before the fields are cleared, since their handlers may still log, record exceptions
  // or queue requests. The loop below frees the forms the application does not own, and ends
  // because each destructor shortens the list.
  DestroyComponents();
  while (Screen->FormCount() > 0) {
    TForm* f = Screen->Forms(Screen->FormCount() - 1);
    delete f;
  }
  title_.clear();
  helpFile_.clear();
  mainForm_ = nullptr;
  terminated_ = false;
  exceptionLog_.clear();
  messages_.clear();
  helpLog_.clear();
  beepCount_ = 0;
  paintQueue_.clear();
  releaseQueue_.clear();
  OnModalLoop = nullptr;
  Screen->reset();
  Mouse->setCursorPos(TPoint(0, 0));
  morvane::ResetServices();
}

// ---- TScreen, TMouse ---------------------------------------------------------------------------

void TScreen::setSize(int w, int h) {
  width_ = std::max(0, w);
  height_ = std::max(0, h);
}

TRect TScreen::WorkAreaRect() const { return workAreaSet_ ? workArea_ : TRect(0, 0, width_, height_); }

void TScreen::setWorkArea(const TRect& r) {
  workArea_ = r;
  workAreaSet_ = true;
}

void TScreen::setCursor(TCursor c) {
  if (c == cursor_) return;
  cursor_ = c;
  // With a backend the change is passed on and not logged. Setting the current cursor again does
  // neither.
  if (TBackend* b = morvane::Backend()) {
    b->cursorChanged(c);
    return;
  }
  // Full at 1024 entries: the oldest is dropped and counted, so the two numbers together give the
  // changes since the last clear.
  if (cursorLog_.size() == cursorLogCapacity) {
    cursorLog_.pop_front();
    ++cursorLogDropped_;
  }
  cursorLog_.push_back(c);
}

void TScreen::clearCursorLog() {
  cursorLog_.clear();
  cursorLogDropped_ = 0;
}

TCursor TScreen::EffectiveCursor(const TControl* c) const {
  // The global cursor overrides the control's own; a null control gives crDefault.
  if (cursor_ != crDefault) return cursor_;
  return c ? c->Cursor() : crDefault;
}

HCURSOR TScreen::Cursors(int id) const {
  // Looked up with find, so asking for an unknown id adds no entry to the map.
  auto it = cursors_.find(id);
  return it == cursors_.end() ? HCURSOR() : it->second;
}

void TScreen::setCursors(int id, const HCURSOR& shape) { cursors_[id] = shape; }

TForm* TScreen::Forms(int i) const {
  if (i < 0 || i >= FormCount()) return nullptr;
  return forms_[std::size_t(i)];
}

void TScreen::reset() {
  width_ = 1920;
  height_ = 1080;
  workAreaSet_ = false;
  // Must come before the log is cleared, since this change may itself be logged. forms_ is left
  // untouched; TApplication::Reset has emptied it by then.
  setCursor(crDefault);
  clearCursorLog();
  cursors_.clear();
  activeForm_ = nullptr;
  history_.clear();
}

TPoint TMouse::CursorPos() const {
  TPoint p = pos_;
  // The backend fills a copy, so a failed query falls back to the last position set, whatever it
  // wrote there.
  if (TBackend* b = morvane::Backend(); b && b->cursorPos(p)) return p;
  return pos_;
}

bool GetCursorPos(TPoint* p) {
  if (!p) return false;
  *p = Mouse->CursorPos();
  return true;
}

bool MessageBeep(unsigned) {
  // Counted with a backend as well as headless.
  Application->countBeep();
  if (TBackend* b = morvane::Backend()) b->beep();
  return true;
}
