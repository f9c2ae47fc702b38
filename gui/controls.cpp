// The controls of the headless model.
#include "gui/controls.h"

#include <algorithm>

#include "gui/clipbrd.h"
#include "gui/forms.h"

using Prop = TBackend::Prop;

// ---- TControl ----------------------------------------------------------------------------------

TControl::TControl(TComponent* Owner) : TComponent(Owner) {
  // Any change made to the font through Font() makes it the control's own.
  font_.setWatcher([this] {
    // Cleared before fontChanged runs, because the Font() calls made from there would otherwise
    // copy the parent's font over the change just made.
    parentFont_ = false;
    fontChanged();
  });
}

// Takes the control out of the form's focus, the backend and the parent's list, in that order. The
// first step needs parent_ to be still set, since ParentForm climbs through it.
TControl::~TControl() {
  BeginDestroy();
  if (TForm* f = ParentForm(); f && f != this && f->activeControl_ == this) f->activeControl_ = nullptr;
  if (announced_)
    if (TBackend* b = morvane::Backend()) b->controlDestroyed(this);
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    parent_ = nullptr;
  }
}

void TControl::notify(Prop p) {
  if (Destroying() || !announced_) return;
  if (TBackend* b = morvane::Backend()) b->changed(this, p);
}

void TControl::dispatch(const std::function<void()>& f) { Application->Dispatch(f); }

void TControl::setBounds(int l, int t, int w, int h) {
  w = std::max(0, w);
  h = std::max(0, h);
  if (l == left_ && t == top_ && w == width_ && h == height_) return;
  left_ = l;
  top_ = t;
  width_ = w;
  height_ = h;
  notify(Prop::Geometry);
}

void TControl::setVisible(bool v) { change(visible_, v, Prop::Visible); }

void TControl::setEnabled(bool e) { change(enabled_, e, Prop::Enabled); }

// A control shows only if its chain of visible parents ends in a form, so one without a parent is
// not showing even when its own flag is true.
bool TControl::Showing() const {
  if (!visible_) return false;
  if (parent_) return parent_->Showing();
  return dynamic_cast<const TForm*>(this) != nullptr;
}

// Visibility is not checked here, and a control that sits on no form passes as long as it and its
// parents are enabled.
bool TControl::acceptsInput() const {
  if (!EnabledInParents()) return false;
  TForm* f = ParentForm();
  return !(f && f->Blocked());
}

bool TControl::EnabledInParents() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

// Climbs to the nearest ancestor that has its own colour. At the top of the tree color_ is used
// even when parentColor_ is true.
TColor TControl::Color() const {
  if (parentColor_ && parent_) return parent_->Color();
  return color_;
}

void TControl::setColor(TColor c) {
  if (c == Color()) return;
  color_ = c;
  parentColor_ = false;
  colorChanged();
}

// Leaving the parent's colour freezes the one shown at that moment, so nothing changes on screen.
// Joining it reports a change only if the parent's colour differs.
void TControl::setParentColor(bool p) {
  if (p == parentColor_) return;
  TColor before = Color();
  if (!p) color_ = before;
  parentColor_ = p;
  if (Color() != before) colorChanged();
}

void TControl::colorChanged() { notify(Prop::Color); }

TFont* TControl::Font() {
  if (parentFont_ && parent_) font_.assignQuietly(parent_->Font());
  return &font_;
}

// Switching to the control's own font sends no notification, because the font shown stays the
// same; only following the parent again can alter it.
void TControl::setParentFont(bool p) {
  if (p == parentFont_) return;
  // Leaving the parent's font keeps what it showed until now.
  if (!p && parent_) font_.assignQuietly(parent_->Font());
  parentFont_ = p;
  if (p) fontChanged();
}

void TControl::fontChanged() { notify(Prop::Font); }

void TControl::setCaption(const std::string& c) { change(caption_, c, Prop::Caption); }

void TControl::setHint(const std::string& h) { change(hint_, h, Prop::Hint); }

void TControl::setShowHint(bool s) { change(showHint_, s, Prop::Hint); }

void TControl::setCursor(TCursor c) { change(cursor_, c, Prop::Cursor); }

void TControl::setParent(TWinControl* p) {
  if (p == parent_) return;
  for (TControl* q = p; q; q = q->parent_)
    if (q == this) throw EInvalidOperation("A control cannot be its own parent");
  if (dynamic_cast<TForm*>(this) && p) throw EInvalidOperation("A form has no parent");
  if (parent_) {
    // Must come before parent_ changes, as ParentForm would otherwise find the new form, or none,
    // and the old one would keep pointing at this control.
    if (TForm* f = ParentForm(); f && f->activeControl_ == this) f->activeControl_ = nullptr;
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  parent_ = p;
  if (p) p->children_.push_back(this);  // the last added lies on top
  TBackend* b = morvane::Backend();
  if (p && !announced_) {
    announced_ = true;
    if (b) b->controlCreated(this);
  } else {
    notify(Prop::Parent);
  }
  // A control that follows its parent may look different under the new one, so it is told of a
  // change even if the values happen to match. Containers pass this on to the children that follow
  // them.
  if (parentFont_) fontChanged();
  if (parentColor_) colorChanged();
}

// Climbs to the root of the tree and returns it if it is a form, so the result is null for a
// control whose topmost parent is not a form. Callers check for that.
TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::BringToFront() {
  if (!parent_) return;
  auto& v = parent_->children_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  v.push_back(this);
  notify(Prop::ZOrder);
}

void TControl::SendToBack() {
  if (!parent_) return;
  auto& v = parent_->children_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  v.insert(v.begin(), this);
  notify(Prop::ZOrder);
}

// Works only for a windowed control that is showing and enabled on a form; otherwise it logs and
// leaves the focus alone. Contrast userFocus, which reports a move the backend has made and
// neither logs nor activates the form.
void TControl::SetFocus() {
  TForm* f = ParentForm();
  if (!CanFocus() || !f || !windowed()) {
    Application->Log("SetFocus ignored on hidden, disabled or non-windowed control '" + Name() + "'");
    return;
  }
  f->setActiveControl(this);
  if (!f->Active()) f->activate();
}

bool TControl::Focused() const {
  TForm* f = ParentForm();
  return f && f->Active() && f->ActiveControl() == this;
}

void TControl::Repaint() { notify(Prop::Color); }

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::userClick() {
  if (!acceptsInput()) return;
  dispatch([this] { Click(); });
}

// The lambda captures the arguments by reference, so it relies on Dispatch running it before
// returning. The handler gets the local k, which keeps the caller's key untouched.
void TControl::userKeyDown(WORD key, TShiftState shift) {
  if (!acceptsInput()) return;
  dispatch([&] {
    WORD k = key;
    if (OnKeyDown) OnKeyDown(this, k, shift);
  });
}

void TControl::userKeyUp(WORD key, TShiftState shift) {
  if (!acceptsInput()) return;
  dispatch([&] {
    WORD k = key;
    if (OnKeyUp) OnKeyUp(this, k, shift);
  });
}

void TControl::userKeyPress(char key) {
  if (!acceptsInput()) return;
  dispatch([&] {
    char k = key;
    if (OnKeyPress) OnKeyPress(this, k);
  });
}

void TControl::userMouseDown(TMouseButton b, TShiftState s, int x, int y) {
  if (!acceptsInput()) return;
  dispatch([&] {
    // Pressing the mouse on an inactive form activates it first, so OnMouseDown already sees an
    // active form.
    if (TForm* f = ParentForm(); f && !f->Active() && f->Visible()) f->activate();
    if (OnMouseDown) OnMouseDown(this, b, s, x, y);
  });
}

void TControl::userMouseMove(TShiftState s, int x, int y) {
  if (!acceptsInput()) return;
  dispatch([&] {
    if (OnMouseMove) OnMouseMove(this, s, x, y);
  });
}

void TControl::userMouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (!acceptsInput()) return;
  dispatch([&] {
    if (OnMouseUp) OnMouseUp(this, b, s, x, y);
    // Labels, images, panels and group boxes click on the release of the left button over
    // them; buttons and boxes get their click from the window system (userClick).
    bool clicksByMouse = !windowed() || dynamic_cast<TPanel*>(this) || dynamic_cast<TGroupBox*>(this);
    if (b == mbLeft && clicksByMouse && x >= 0 && y >= 0 && x < Width() && y < Height()) Click();
  });
}

void TControl::userFocus() {
  TForm* f = ParentForm();
  if (!f || !CanFocus()) return;
  dispatch([&] { f->setActiveControl(this); });
}

// ---- TWinControl -------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* Owner) : TControl(Owner) {}

// Children are deleted from the top down, and the backend hears of each child's end before the
// container's own, which follows in ~TControl.
TWinControl::~TWinControl() {
  BeginDestroy();
  // A container takes its children with it; each removes itself from the list.
  while (!children_.empty()) {
    TControl* last = children_.back();
    delete last;
    if (!children_.empty() && children_.back() == last) children_.pop_back();
  }
}

// An index out of range gives null instead of failing, so callers that pass unchecked indexes must
// test the result.
TControl* TWinControl::Controls(int i) const {
  if (i < 0 || i >= ControlCount()) return nullptr;
  return children_[std::size_t(i)];
}

std::vector<TControl*> TWinControl::paintOrder() const {
  std::vector<TControl*> out;
  for (TControl* c : children_)
    if (!c->windowed()) out.push_back(c);
  for (TControl* c : children_)
    if (c->windowed()) out.push_back(c);
  return out;
}

void TWinControl::fontChanged() {
  TControl::fontChanged();
  for (TControl* c : children_)
    if (c->parentFont_) c->fontChanged();
}

void TWinControl::colorChanged() {
  TControl::colorChanged();
  for (TControl* c : children_)
    if (c->parentColor_) c->colorChanged();
}

// ---- TLabel ------------------------------------------------------------------------------------

TLabel::TLabel(TComponent* Owner) : TGraphicControl(Owner) {
  // Start from an empty box; adjustSize then gives it the size of an empty caption in the current
  // font.
  setBounds(0, 0, 0, 0);
  adjustSize();
}

// Keeps the top left corner and fits the box to the caption. Font() is used rather than the stored
// font, so a label that follows its parent is measured in the parent's current font. With
// autoSize_ off the bounds stay as they are.
void TLabel::adjustSize() {
  if (!autoSize_) return;
  const TFontState& f = Font()->state();
  setBounds(Left(), Top(), morvane::TextWidth(f, Caption()), morvane::TextHeight(f));
}

void TLabel::setCaption(const std::string& c) {
  if (c == Caption()) return;
  TControl::setCaption(c);
  // Measured after the new text is stored, since adjustSize reads Caption(). The backend gets the
  // caption first, then the geometry if the size changed.
  adjustSize();
}

void TLabel::setAutoSize(bool a) {
  if (a == autoSize_) return;
  autoSize_ = a;
  adjustSize();
}

void TLabel::setAlignment(TAlignment a) { change(alignment_, a, Prop::Caption); }

void TLabel::setTransparent(bool t) { change(transparent_, t, Prop::Color); }

void TLabel::fontChanged() {
  // The bounds are fitted before the font change is passed on, so the backend can read the
  // matching size when it hears of the new font.
  adjustSize();
  TControl::fontChanged();
}

// ---- buttons and boxes --------------------------------------------------------------------------

TButton::TButton(TComponent* Owner) : TWinControl(Owner) {
  setBounds(0, 0, 75, 25);
  setTabStop(true);
}

void TButton::Click() {
  // The form's result is set before OnClick runs, so the handler can still replace it or put it
  // back to mrNone. A button with mrNone leaves the form's result alone.
  if (modalResult_ != mrNone)
    if (TForm* f = ParentForm()) f->setModalResult(modalResult_);
  TControl::Click();
}

TCheckBox::TCheckBox(TComponent* Owner) : TWinControl(Owner) {
  setBounds(0, 0, 97, 17);
  setTabStop(true);
}

// Code and user both come through here, so OnClick fires for either, once per real change. The
// field and the backend are updated first, and the handler reads the new state.
void TCheckBox::setChecked(bool c) {
  if (c == checked_) return;
  checked_ = c;
  notify(Prop::Checked);
  Click();
}

void TCheckBox::userClick() {
  if (!acceptsInput()) return;
  // Toggling goes through setChecked, which calls Click itself; a separate Click here would fire
  // the handler twice.
  dispatch([this] { setChecked(!checked_); });
}

TRadioButton::TRadioButton(TComponent* Owner) : TWinControl(Owner) {
  setBounds(0, 0, 113, 17);
  setTabStop(true);
}

// Checking one button clears the others that share its direct parent; buttons in another group box
// or panel are not touched. Unchecking from code is allowed, leaves the group with none checked
// and fires no OnClick.
void TRadioButton::setChecked(bool c) {
  if (c == checked_) return;
  checked_ = c;
  notify(Prop::Checked);
  if (!c) return;
  if (TWinControl* p = Parent()) {
    for (int i = 0; i < p->ControlCount(); ++i) {
      auto* other = dynamic_cast<TRadioButton*>(p->Controls(i));
      if (other && other != this && other->checked_) {
        // Siblings are cleared directly, so they inform the backend but run no handler.
        other->checked_ = false;
        other->notify(Prop::Checked);
      }
    }
  }
  // Comes last, so the handler finds this button as the only checked one in its group.
  Click();
}

void TRadioButton::userClick() {
  if (!acceptsInput() || checked_) return;
  dispatch([this] { setChecked(true); });
}

// ---- TEdit -------------------------------------------------------------------------------------

TEdit::TEdit(TComponent* Owner) : TWinControl(Owner) {
  initColor(clWindow, false);
  setBounds(0, 0, 121, 21);
  setTabStop(true);
}

void TEdit::setText(const std::string& t) {
  // A maxLength_ of 0 means no limit. Otherwise the text is cut to that many bytes before it is
  // compared: with a limit of 3 and \"abc\" in place, setting \"abcdef\" is no change and fires
  // nothing.
  std::string v = maxLength_ > 0 && int(t.size()) > maxLength_ ? t.substr(0, std::size_t(maxLength_)) : t;
  if (v == text_) return;
  text_ = v;
  // The start is clamped before the length, which depends on it. With a selection of 4 from
  // position 3, a new text of 5 characters leaves start 3 and length 2, so SelText stays in range.
  selStart_ = std::min(selStart_, int(text_.size()));
  selLength_ = std::min(selLength_, int(text_.size()) - selStart_);
  notify(Prop::Text);
  if (OnChange) OnChange(this);
}

void TEdit::setReadOnly(bool r) { change(readOnly_, r, Prop::ReadOnly); }

// Moving the caret drops the selection, so setSelStart must be called before setSelLength.
void TEdit::setSelStart(int s) {
  selStart_ = std::clamp(s, 0, int(text_.size()));
  selLength_ = 0;
  notify(Prop::Selection);
}

void TEdit::setSelLength(int l) {
  selLength_ = std::clamp(l, 0, int(text_.size()) - selStart_);
  notify(Prop::Selection);
}

std::string TEdit::SelText() const { return text_.substr(std::size_t(selStart_), std::size_t(selLength_)); }

void TEdit::SelectAll() {
  selStart_ = 0;
  selLength_ = int(text_.size());
  notify(Prop::Selection);
}

// The common path for typing, deleting and pasting. It cuts out the selection, puts s in its place
// and leaves the caret behind it: \"hello\" with \"ell\" selected and s = \"i\" becomes \"hio\"
// with the caret at 2.
void TEdit::replaceSelection(const std::string& s) {
  int start = std::clamp(selStart_, 0, int(text_.size()));
  int len = std::clamp(selLength_, 0, int(text_.size()) - start);
  std::string t = text_.substr(0, std::size_t(start)) + s + text_.substr(std::size_t(start + len));
  // The selection is collapsed before setText, so an OnChange handler never sees the old range
  // laid over the new text. During that handler the caret still stands before the inserted part.
  selStart_ = start;
  selLength_ = 0;
  setText(t);
  // Limited to the real text length, since setText may have cut the end off for maxLength_ or a
  // handler may have changed the text.
  selStart_ = std::min(start + int(s.size()), int(text_.size()));
  notify(Prop::Selection);
}

void TEdit::CopyToClipboard() {
  if (selLength_ > 0) Clipboard()->setAsText(SelText());
}

void TEdit::PasteFromClipboard() {
  if (readOnly_) return;
  std::string s = Clipboard()->AsText();
  std::size_t eol = s.find_first_of("\r\n");
  if (eol != std::string::npos) s.resize(eol);  // a one-line edit takes the first line
  replaceSelection(s);
}

void TEdit::userKeyPress(char key) {
  if (!acceptsInput()) return;
  dispatch([&] {
    char k = key;
    if (OnKeyPress) OnKeyPress(this, k);
    // Tested after the handler has run: a key that is 0 by then is dropped. OnKeyPress runs for a
    // read-only edit too, but the text stays.
    if (k == 0 || readOnly_) return;
    if (k == '\b') {
      // Backspace without a selection selects the character before the caret and deletes that. In
      // \"abcd\" with the caret at 3 it takes \"c\" and leaves the caret at 2. At position 0 there
      // is nothing to take.
      if (selLength_ == 0 && selStart_ > 0) {
        --selStart_;
        selLength_ = 1;
      }
      replaceSelection("");
    } else if (std::uint8_t(k) >= 32 && k != 127) {
      replaceSelection(std::string(1, k));
    }
  });
}

void TEdit::userTextEdited(const std::string& t) {
  if (!acceptsInput()) return;
  dispatch([&] {
    // Goes through setText, so the length limit and OnChange apply as they do for code. The caret
    // is then put at the end of the text that was kept.
    setText(t);
    selStart_ = int(text_.size());
    selLength_ = 0;
  });
}

// ---- TMemo -------------------------------------------------------------------------------------

TMemo::TMemo(TComponent* Owner) : TWinControl(Owner) {
  initColor(clWindow, false);
  setBounds(0, 0, 185, 89);
  setTabStop(true);
  // All changes to the text, whether through setText or directly on the lines, arrive through this
  // observer. That makes linesChanged the one place that informs the backend and fires OnChange.
  lines_.setObserver([this](TStrings::Change c, int i, int j) { linesChanged(c, i, j); });
}

// The observer holds this, so it is removed before the members are destroyed and can no longer
// call into a half-destroyed memo.
TMemo::~TMemo() { lines_.setObserver(nullptr); }

// Turns changes of the line list into backend notifications. While an update is open they are
// collected into a single Prop::Text, sent when EndUpdate arrives; OnChange still runs for each
// change in between.
void TMemo::linesChanged(TStrings::Change c, int i, int) {
  using C = TStrings::Change;
  if (c == C::BeginUpdate) return;
  if (c == C::EndUpdate) {
    if (mirrorPending_) {
      mirrorPending_ = false;
      notify(Prop::Text);
    }
    return;
  }
  // Offsets into the old text mean nothing once the whole content is replaced, so the caret
  // returns to the start.
  if (c == C::Clear || c == C::SetText) selStart_ = selLength_ = 0;
  if (lines_.UpdateCount() > 0)
    mirrorPending_ = true;
  else
    notify(c == C::Add && i == lines_.Count() - 1 ? Prop::LineAdded : Prop::Text);
  if (OnChange) OnChange(this);
}

// Joins the lines with one newline between them and none after the last: \"a\" and \"b\" give
// \"a\\nb\". The selection offsets count positions in this string, so each line break takes one
// position.
std::string TMemo::Text() const {
  std::string out;
  const auto& v = lines_.items();
  std::size_t n = 0;
  for (const auto& s : v) n += s.size() + 1;
  out.reserve(n);
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) out += '\n';
    out += v[i];
  }
  return out;
}

void TMemo::setText(const std::string& t) {
  // The new text is split by a scratch list and compared line by line. Text that splits into the
  // same lines changes nothing, so OnChange does not fire.
  TStringList probe;
  probe.setText(t);
  if (probe.items() == lines_.items()) return;
  lines_.setText(t);
}

void TMemo::setReadOnly(bool r) { change(readOnly_, r, Prop::ReadOnly); }

void TMemo::setScrollBars(TScrollStyle s) { change(scrollBars_, s, Prop::ScrollBars); }

void TMemo::setWordWrap(bool w) { change(wordWrap_, w, Prop::ScrollBars); }

void TMemo::setSelStart(int s) {
  selStart_ = std::clamp(s, 0, int(Text().size()));
  selLength_ = 0;
  notify(Prop::Selection);
}

void TMemo::setSelLength(int l) {
  // The upper bound is kept at 0 or more because selStart_ can lie beyond the text after lines
  // were removed; clamp needs its bounds in order.
  selLength_ = std::clamp(l, 0, std::max(0, int(Text().size()) - selStart_));
  notify(Prop::Selection);
}

std::string TMemo::SelText() const {
  std::string t = Text();
  // A start beyond the end is pulled back to it, because substr throws for a position past the
  // size.
  std::size_t start = std::min(std::size_t(selStart_), t.size());
  return t.substr(start, std::size_t(selLength_));
}

void TMemo::SelectAll() {
  selStart_ = 0;
  selLength_ = int(Text().size());
  notify(Prop::Selection);
}

// Does for the memo what the edit's version does, on the joined text. Both offsets are clamped
// again here, since changes to the lines do not adjust them.
void TMemo::replaceSelection(const std::string& s) {
  std::string t = Text();
  int start = std::clamp(selStart_, 0, int(t.size()));
  int len = std::clamp(selLength_, 0, int(t.size()) - start);
  t = t.substr(0, std::size_t(start)) + s + t.substr(std::size_t(start + len));
  setText(t);
  // Set only after setText, because linesChanged puts the caret to 0 when the content is replaced.
  // The limit is taken from the text read back from the lines, which is what the offsets refer to.
  selStart_ = std::min(start + int(s.size()), int(Text().size()));
  selLength_ = 0;
  notify(Prop::Selection);
}

void TMemo::CopyToClipboard() {
  if (selLength_ > 0) Clipboard()->setAsText(SelText());
}

void TMemo::PasteFromClipboard() {
  if (readOnly_) return;
  std::string s = Clipboard()->AsText(), clean;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Line ends become a single newline, with a CR LF pair counted once: \"a\\r\\nb\\rc\" turns
    // into \"a\\nb\\nc\".
    if (s[i] == '\r') {
      clean += '\n';
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      clean += s[i];
    }
  }
  replaceSelection(clean);
}

void TMemo::userTextEdited(const std::string& t) {
  if (!acceptsInput()) return;
  dispatch([&] { setText(t); });
}

void TMemo::userKeyPress(char key) {
  if (!acceptsInput()) return;
  dispatch([&] {
    char k = key;
    if (OnKeyPress) OnKeyPress(this, k);
    if (k == 0 || readOnly_) return;
    if (k == '\b') {
      if (selLength_ == 0 && selStart_ > 0) {
        --selStart_;
        selLength_ = 1;
      }
      replaceSelection("");
    } else if (k == '\r' || k == '\n') {
      replaceSelection("\n");
    } else if (std::uint8_t(k) >= 32 && k != 127) {
      replaceSelection(std::string(1, k));
    }
  });
}

// ---- item selection, radio group, list box ------------------------------------------------------

bool TItemSelection::set(int i) {
  int n = items_.Count();
  if (i < -1) i = -1;
  if (i >= n) i = n - 1;
  if (i == index_) return false;
  index_ = i;
  return true;
}

// Brings the index back into range after the list changed and tells whether it moved. With the
// last of 3 items selected, removing one leaves 2 items and moves the index from 2 to 1. Nothing
// is adjusted while an update is open.
bool TItemSelection::itemsChanged(TStrings::Change c) {
  using C = TStrings::Change;
  if (c == C::BeginUpdate || items_.UpdateCount() > 0) return false;
  int before = index_;
  int n = items_.Count();
  if (c == C::Clear) index_ = -1;
  if (index_ >= n) index_ = n - 1;
  return index_ != before;
}

TRadioGroup::TRadioGroup(TComponent* Owner) : TWinControl(Owner), sel_(items_) {
  setBounds(0, 0, 185, 105);
  setTabStop(true);
  items_.setObserver([this](TStrings::Change c, int, int) { itemsChanged(c); });
}

TRadioGroup::~TRadioGroup() { items_.setObserver(nullptr); }

void TRadioGroup::itemsChanged(TStrings::Change c) {
  // Runs before the early return, but itself does nothing under the same two conditions, so no
  // move is lost by returning.
  bool moved = sel_.itemsChanged(c);
  if (c == TStrings::Change::BeginUpdate || items_.UpdateCount() > 0) return;
  // The items go first, so the backend has the new list when it is told of the index. A move
  // caused by editing the list runs no Click.
  notify(Prop::Items);
  if (moved) notify(Prop::ItemIndex);
}

void TRadioGroup::setItemIndex(int i) {
  if (!sel_.set(i)) return;
  notify(Prop::ItemIndex);
  // Choosing an item from code fires OnClick like a user's choice; clearing the selection to -1
  // only informs the backend.
  if (ItemIndex() >= 0) Click();
}

void TRadioGroup::setColumns(int c) {
  c = std::clamp(c, 1, 16);
  if (c == columns_) return;
  columns_ = c;
  notify(Prop::Items);
}

// Rounds up: 7 items in 3 columns need (7 + 2) / 3 = 3 rows. An empty group has 0 rows, which
// ItemColumn and ItemRow must not divide by.
int TRadioGroup::RowCount() const {
  int n = items_.Count();
  return (n + columns_ - 1) / columns_;
}

// Items fill a column from top to bottom before the next one starts. With 7 items in 3 columns
// there are 3 rows, so item 5 stands in column 5 / 3 = 1 and row 5 % 3 = 2.
int TRadioGroup::ItemColumn(int i) const {
  int k = RowCount();
  return k > 0 ? i / k : 0;
}

int TRadioGroup::ItemRow(int i) const {
  int k = RowCount();
  return k > 0 ? i % k : 0;
}

void TRadioGroup::userClickItem(int i) {
  // A click on the item already chosen is ignored, so OnClick fires only when the choice changes.
  if (!acceptsInput() || i < 0 || i >= items_.Count() || i == ItemIndex()) return;
  dispatch([&] { setItemIndex(i); });
}

TListBox::TListBox(TComponent* Owner) : TWinControl(Owner), sel_(items_) {
  initColor(clWindow, false);
  setBounds(0, 0, 121, 97);
  setTabStop(true);
  items_.setObserver([this](TStrings::Change c, int, int) {
    bool moved = sel_.itemsChanged(c);
    if (c == TStrings::Change::BeginUpdate || items_.UpdateCount() > 0) return;
    notify(Prop::Items);
    if (moved) notify(Prop::ItemIndex);
  });
}

TListBox::~TListBox() { items_.setObserver(nullptr); }

// Unlike the radio group, a list box does not fire OnClick when code moves the selection; only
// userSelect does.
void TListBox::setItemIndex(int i) {
  if (sel_.set(i)) notify(Prop::ItemIndex);
}

void TListBox::userSelect(int i) {
  if (!acceptsInput()) return;
  dispatch([&] {
    setItemIndex(i);
    // Runs even when the user picks the item that is already selected.
    Click();
  });
}

// ---- containers --------------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* Owner) : TWinControl(Owner) { setBounds(0, 0, 185, 105); }

TPanel::TPanel(TComponent* Owner) : TWinControl(Owner) { setBounds(0, 0, 185, 41); }

void TPanel::setBevelOuter(TPanelBevel b) { change(bevelOuter_, b, Prop::Color); }

void TPanel::setBevelInner(TPanelBevel b) { change(bevelInner_, b, Prop::Color); }

// ---- TStringGrid -------------------------------------------------------------------------------

TStringGrid::TStringGrid(TComponent* Owner) : TWinControl(Owner) {
  initColor(clWindow, false);
  setBounds(0, 0, 320, 120);
  setTabStop(true);
}

// Only cells with text are stored; a missing entry reads as an empty string, whatever the indexes
// are.
std::string TStringGrid::Cells(int col, int row) const {
  auto it = cells_.find({col, row});
  return it == cells_.end() ? std::string() : it->second;
}

// Storing an empty string erases the entry, so the map holds no empty texts and its size follows
// the filled cells. Indexes beyond the current counts are accepted: the text is kept and appears
// once the grid grows that far.
void TStringGrid::setCells(int col, int row, const std::string& s) {
  if (col < 0 || row < 0) {
    Application->Log("grid cell index out of bounds");
    return;
  }
  auto it = cells_.find({col, row});
  if (it == cells_.end()) {
    if (s.empty()) return;
    cells_.emplace(std::make_pair(col, row), s);
  } else {
    if (it->second == s) return;
    if (s.empty())
      cells_.erase(it);
    else
      it->second = s;
  }
  notify(Prop::Cells);
}

void TStringGrid::setColCount(int n) {
  // At least one column beyond the fixed ones must remain, or the range for col_ in the next clamp
  // would be empty. With 1 fixed column, asking for 0 gives 2.
  n = std::max(n, fixedCols_ + 1);
  if (n == colCount_) return;
  colCount_ = n;
  // Shrinking pulls the selected column back inside: from 5 columns to 3, a col_ of 4 becomes 2.
  // The texts of the columns cut off stay in cells_.
  col_ = std::clamp(col_, fixedCols_, colCount_ - 1);
  notify(Prop::GridLayout);
}

void TStringGrid::setRowCount(int n) {
  n = std::max(n, fixedRows_ + 1);
  if (n == rowCount_) return;
  rowCount_ = n;
  row_ = std::clamp(row_, fixedRows_, rowCount_ - 1);
  notify(Prop::GridLayout);
}

void TStringGrid::setFixedRows(int n) {
  // Leaves one row that is not fixed, the counterpart of the lower limit in setRowCount.
  n = std::clamp(n, 0, rowCount_ - 1);
  if (n == fixedRows_) return;
  fixedRows_ = n;
  // The selection may not stand in a fixed row, so it moves down to the first free one if the
  // fixed area has grown over it.
  row_ = std::max(row_, fixedRows_);
  notify(Prop::GridLayout);
}

void TStringGrid::setFixedCols(int n) {
  n = std::clamp(n, 0, colCount_ - 1);
  if (n == fixedCols_) return;
  fixedCols_ = n;
  col_ = std::max(col_, fixedCols_);
  notify(Prop::GridLayout);
}

void TStringGrid::setDefaultColWidth(int w) {
  w = std::max(0, w);
  if (w == defaultColWidth_) return;
  defaultColWidth_ = w;
  // A new default replaces the widths set for single columns as well, so individual widths have to
  // be set after it. Setting the same default again returns earlier and keeps them.
  colWidths_.clear();
  notify(Prop::GridLayout);
}

void TStringGrid::setDefaultRowHeight(int h) {
  h = std::max(0, h);
  if (h == defaultRowHeight_) return;
  defaultRowHeight_ = h;
  rowHeights_.clear();
  notify(Prop::GridLayout);
}

int TStringGrid::ColWidths(int i) const {
  auto it = colWidths_.find(i);
  return it == colWidths_.end() ? defaultColWidth_ : it->second;
}

void TStringGrid::setColWidths(int i, int w) {
  if (i < 0 || i >= colCount_) return;
  w = std::max(0, w);
  // Compared with the width in effect, so setting a column to the current default creates no
  // entry, and that column goes on using the default.
  if (w == ColWidths(i)) return;
  colWidths_[i] = w;
  notify(Prop::GridLayout);
}

int TStringGrid::RowHeights(int i) const {
  auto it = rowHeights_.find(i);
  return it == rowHeights_.end() ? defaultRowHeight_ : it->second;
}

void TStringGrid::setRowHeights(int i, int h) {
  if (i < 0 || i >= rowCount_) return;
  h = std::max(0, h);
  if (h == RowHeights(i)) return;
  rowHeights_[i] = h;
  notify(Prop::GridLayout);
}

void TStringGrid::setGridLineWidth(int w) {
  w = std::max(0, w);
  if (w == gridLineWidth_) return;
  gridLineWidth_ = w;
  notify(Prop::GridLayout);
}

void TStringGrid::setOptions(TGridOptions o) { change(options_, o, Prop::GridLayout); }

void TStringGrid::setScrollBars(TScrollStyle s) { change(scrollBars_, s, Prop::ScrollBars); }

void TStringGrid::setCol(int c) {
  c = std::clamp(c, fixedCols_, colCount_ - 1);
  if (c == col_) return;
  col_ = c;
  notify(Prop::Selection);
}

void TStringGrid::setRow(int r) {
  r = std::clamp(r, fixedRows_, rowCount_ - 1);
  if (r == row_) return;
  row_ = r;
  notify(Prop::Selection);
}

// Works out whether the rows need a vertical bar: each takes its height plus one grid line. With 5
// rows of 24 and a line width of 1 the total is 125, too much for a grid 120 high. The walk covers
// every row on each call, and ClientWidth makes that call.
bool TStringGrid::vertScrollShown() const {
  if (scrollBars_ != ssVertical && scrollBars_ != ssBoth) return false;
  // Summed in a wide type, since many tall rows could exceed the range of int.
  long long total = 0;
  for (int r = 0; r < rowCount_; ++r) total += RowHeights(r) + gridLineWidth_;
  return total > Height() - 2 * kBorder;
}

int TStringGrid::ClientWidth() const {
  return std::max(0, Width() - 2 * kBorder - (vertScrollShown() ? kScrollBarWidth : 0));
}

int TStringGrid::ClientHeight() const { return std::max(0, Height() - 2 * kBorder); }

void TStringGrid::userEditCell(int col, int row, const std::string& s) {
  if (!acceptsInput()) return;
  dispatch([&] { setCells(col, row, s); });
}

void TStringGrid::userSelectCell(int col, int row) {
  if (!acceptsInput()) return;
  dispatch([&] {
    // Column and row are clamped to the cells that are not fixed, and both are in place before the
    // handlers run. The handlers run even if the cell was already selected.
    setCol(col);
    setRow(row);
    if (OnSelectCell) OnSelectCell(this);
    Click();
  });
}

// ---- TScrollBar --------------------------------------------------------------------------------

TScrollBar::TScrollBar(TComponent* Owner) : TWinControl(Owner) {
  setBounds(0, 0, 121, 17);
  setTabStop(true);
}

void TScrollBar::setKind(TScrollBarKind k) {
  if (k == kind_) return;
  kind_ = k;
  // Turning the bar swaps its sides, so 121 by 17 becomes 17 by 121. Bounds meant for the new
  // direction must therefore be set after the kind, or they are swapped too.
  setBounds(Left(), Top(), Height(), Width());
  notify(Prop::Range);
}

// Restores the order of the limits, then the page size, then the position. The backend hears of
// the new range before any move within it; setPosition fires OnChange only if the position had to
// move, as when max_ drops to 50 with the position at 80.
void TScrollBar::clampAll() {
  if (max_ < min_) max_ = min_;
  pageSize_ = std::clamp(pageSize_, 1, std::max(1, max_));
  notify(Prop::Range);
  setPosition(position_);
}

void TScrollBar::setMin(int m) {
  if (m == min_) return;
  min_ = m;
  // Raising the minimum above the maximum carries the maximum along: a minimum of 120 on a range
  // up to 100 makes both 120, and the position follows.
  if (max_ < min_) max_ = min_;
  clampAll();
}

void TScrollBar::setMax(int m) {
  if (m == max_) return;
  max_ = std::max(m, min_);
  clampAll();
}

void TScrollBar::setPosition(int p) {
  p = std::clamp(p, min_, max_);
  if (p == position_) return;
  position_ = p;
  notify(Prop::Position);
  if (OnChange) OnChange(this);
}

void TScrollBar::setPageSize(int p) {
  // The upper bound is at least 1, so the clamp stays valid when max_ is 0 or negative.
  p = std::clamp(p, 1, std::max(1, max_));
  if (p == pageSize_) return;
  pageSize_ = p;
  notify(Prop::Range);
}

void TScrollBar::setLargeChange(int c) {
  c = std::max(1, c);
  if (c == largeChange_) return;
  largeChange_ = c;
  notify(Prop::Range);
}

void TScrollBar::setSmallChange(int c) {
  c = std::max(1, c);
  if (c == smallChange_) return;
  smallChange_ = c;
  notify(Prop::Range);
}

// Sets both limits before the position is touched, so OnChange fires at most once. Separate calls
// to setMin, setMax and setPosition could each move the position and fire it.
void TScrollBar::SetParams(int position, int min, int max) {
  min_ = min;
  max_ = std::max(max, min);
  pageSize_ = std::clamp(pageSize_, 1, std::max(1, max_));
  notify(Prop::Range);
  setPosition(position);
}

void TScrollBar::userScroll(TScrollCode code, int pos) {
  if (!acceptsInput()) return;
  dispatch([&] {
    // The last position a user can reach leaves a full page in view: with a maximum of 100 and a
    // page of 10 it is 91. Code may still go up to 100 through setPosition. A page larger than the
    // range gives min_, which keeps the clamp below valid.
    int top = std::max(min_, max_ - pageSize_ + 1);
    int p = position_;
    switch (code) {
      case scLineUp: p -= smallChange_; break;
      case scLineDown: p += smallChange_; break;
      case scPageUp: p -= largeChange_; break;
      case scPageDown: p += largeChange_; break;
      case scPosition:
      case scTrack: p = pos; break;
      case scTop: p = min_; break;
      case scBottom: p = top; break;
      case scEndScroll: break;
    }
    p = std::clamp(p, min_, top);
    // OnScroll runs before the position is stored, so Position-dependent code in the handler still
    // sees the old one. OnChange follows from setPosition, and only if the value differs.
    if (OnScroll) OnScroll(this, code, p);
    setPosition(p);
  });
}

// ---- TImage ------------------------------------------------------------------------------------

TImage::TImage(TComponent* Owner) : TGraphicControl(Owner) {
  setBounds(0, 0, 105, 105);
  picture_.setWatcher([this] { pictureChanged(); });
}

// The watcher holds this and calls pictureChanged, so it is removed before the picture is
// destroyed.
TImage::~TImage() { picture_.setWatcher(nullptr); }

TCanvas* TImage::Canvas() {
  // Drawing on an image without a graphic first gives it a blank one of the control's current
  // size, so the bounds should be set before the first call. An existing graphic is drawn on as it
  // is.
  if (!picture_.HasGraphic()) picture_.createBlank(Width(), Height());
  return picture_.Bitmap()->Canvas();
}

// With autoSize_ on, the control takes the picture's size before the backend is told to show it.
// Without a graphic the old bounds stay.
void TImage::pictureChanged() {
  if (autoSize_ && picture_.HasGraphic()) setBounds(Left(), Top(), picture_.Width(), picture_.Height());
  notify(Prop::Picture);
}

void TImage::setTransparent(bool t) { change(transparent_, t, Prop::Picture); }

void TImage::setAutoSize(bool a) {
  if (a == autoSize_) return;
  autoSize_ = a;
  // Fits the bounds at once when the flag is turned on; turning it off keeps the size reached so
  // far.
  pictureChanged();
}

void TImage::setStretch(bool s) { change(stretch_, s, Prop::Picture); }
