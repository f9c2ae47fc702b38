// TControl and TWinControl: what every control of the headless model shares.
#include "gui/control.h"

#include <algorithm>

#include "gui/forms.h"

using Prop = TBackend::Prop;

// ---- TControl ----------------------------------------------------------------------------------

TControl::TControl(TComponent* Owner) : TComponent(Owner) {
  // Any change made to the font through Font() makes it the control's own.
  font_.setWatcher([this] {
    parentFont_ = false;
    fontChanged();
  });
}

TControl::~TControl() {
  BeginDestroy();
  // The form must not keep a pointer to a dead control, so its active control is cleared while
  // parent_ still leads up to the form.
  if (TForm* f = ParentForm(); f && f != this && f->activeControl_ == this) f->activeControl_ = nullptr;
  if (announced_)
    if (TBackend* b = morvane::Backend()) b->controlDestroyed(this);
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    parent_ = nullptr;
  }
}

// Nothing reaches the backend before the control is announced in setParent, nor once destruction
// has begun. Setters may therefore run in constructors and on parentless controls; they then only
// store the value.
void TControl::notify(Prop p) {
  if (Destroying() || !announced_) return;
  if (TBackend* b = morvane::Backend()) b->changed(this, p);
}

void TControl::dispatch(const std::function<void()>& f) { Application->Dispatch(f); }

void TControl::setBounds(int l, int t, int w, int h) {
  w = std::max(0, w);
  h = std::max(0, h);
  // Negative sizes were raised to 0 first, so asking for a width of -5 on a control already 0 wide
  // counts as no change.
  if (l == left_ && t == top_ && w == width_ && h == height_) return;
  left_ = l;
  top_ = t;
  width_ = w;
  height_ = h;
  notify(Prop::Geometry);
}

void TControl::setVisible(bool v) { change(visible_, v, Prop::Visible); }

void TControl::setEnabled(bool e) { change(enabled_, e, Prop::Enabled); }

bool TControl::Showing() const {
  if (!visible_) return false;
  if (parent_) return parent_->Showing();
  return dynamic_cast<const TForm*>(this) != nullptr;
}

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

TColor TControl::Color() const {
  if (parentColor_ && parent_) return parent_->Color();
  return color_;
}

// The comparison is with the colour shown, not with color_. A control that follows a grey parent
// and is set to the same grey keeps following, and still changes when the parent does.
void TControl::setColor(TColor c) {
  if (c == Color()) return;
  color_ = c;
  parentColor_ = false;
  colorChanged();
}

void TControl::setParentColor(bool p) {
  if (p == parentColor_) return;
  TColor before = Color();
  if (!p) color_ = before;
  parentColor_ = p;
  if (Color() != before) colorChanged();
}

void TControl::colorChanged() { notify(Prop::Color); }

// While the control follows its parent, each call first refreshes font_ from the parent's Font(),
// which does the same further up. The copy must not run the watcher, since that would clear
// parentFont_ on a mere read.
TFont* TControl::Font() {
  if (parentFont_ && parent_) font_.assignQuietly(parent_->Font());
  return &font_;
}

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
  // Walking up from the new parent finds both the control itself and any of its descendants, which
  // would close the tree into a ring. Both checks come before the first change, so a throw leaves
  // the tree as it was.
  for (TControl* q = p; q; q = q->parent_)
    if (q == this) throw EInvalidOperation("A control cannot be its own parent");
  if (dynamic_cast<TForm*>(this) && p) throw EInvalidOperation("A form has no parent");
  if (parent_) {
    if (TForm* f = ParentForm(); f && f->activeControl_ == this) f->activeControl_ = nullptr;
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  parent_ = p;
  if (p) p->children_.push_back(this);  // the last added lies on top
  TBackend* b = morvane::Backend();
  if (p && !announced_) {
    // Set before controlCreated, so that changes raised during that call already pass notify.
    // Later moves to another parent, or to none, are sent as Prop::Parent instead.
    announced_ = true;
    if (b) b->controlCreated(this);
  } else {
    notify(Prop::Parent);
  }
  if (parentFont_) fontChanged();
  if (parentColor_) colorChanged();
}

TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

// Moves the control to the end of its parent's list: with children A, B, C, raising A gives B, C,
// A. A label still stays beneath the windowed siblings, because paintOrder sorts by that first.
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

void TControl::SetFocus() {
  TForm* f = ParentForm();
  if (!CanFocus() || !f || !windowed()) {
    Application->Log("SetFocus ignored on hidden, disabled or non-windowed control '" + Name() + "'");
    return;
  }
  // The control is made active before the form is, so the form already knows its focused control
  // when it is activated.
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
    const TControlKind k = kind();
    // Windowed controls other than these two kinds must stay out, or one press would run Click
    // twice, here and through userClick.
    bool clicksByMouse = !windowed() || k == TControlKind::Panel || k == TControlKind::GroupBox;
    // The release must lie inside the control: with a width of 105, x counts from 0 to 104. Click
    // runs after OnMouseUp in the same dispatch, so an exception from that handler skips it.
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

TWinControl::~TWinControl() {
  // Marks the container as going away before its children do, so that notify stays silent for it
  // while the list shrinks.
  BeginDestroy();
  // A container takes its children with it; each removes itself from the list.
  while (!children_.empty()) {
    TControl* last = children_.back();
    delete last;
    // Compares only the pointer value, which is no longer valid to follow. It guarantees that each
    // round shortens the list, so the loop ends.
    if (!children_.empty() && children_.back() == last) children_.pop_back();
  }
}

TControl* TWinControl::Controls(int i) const {
  if (i < 0 || i >= ControlCount()) return nullptr;
  return children_[std::size_t(i)];
}

// Keeps the list order within each group: label A, button B, label C come out as A, C, B.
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
  // A child with its own font stops the walk, and its descendants are not told, since what they
  // show has not changed.
  for (TControl* c : children_)
    if (c->parentFont_) c->fontChanged();
}

void TWinControl::colorChanged() {
  TControl::colorChanged();
  for (TControl* c : children_)
    if (c->parentColor_) c->colorChanged();
}
