// The common control members: TControl (geometry, flags, appearance, tree, focus, events and
// user input), TWinControl (a control that holds others) and TGraphicControl, and the kinds of
// control. The concrete controls live in one header per family; gui/controls.h includes them
// all.
//
// Accessors: the getter is named as the property (Checked(), Caption(), Items()), the setter
// is setX(v); events are public std::function members (OnClick, OnChange ...). A value set
// from code fires the same handler as a user change, synchronously, exactly when it changes.
// The user* methods are the entry points for user input (from the backend or a test): they
// apply the user's change through the same setters and catch an escaping exception into the
// exception box.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/backend.h"
#include "gui/canvas.h"
#include "gui/object.h"

// Every kind of control the toolkit has, one per concrete class (a form is one too). Code that
// treats kinds differently switches over this without a default, so a new kind that is not
// handled there fails to compile instead of showing as something else.
enum class TControlKind {
  Form,
  Label,
  Button,
  BitBtn,
  CheckBox,
  RadioButton,
  Edit,
  Memo,
  RadioGroup,
  ListBox,
  GroupBox,
  Panel,
  StringGrid,
  ScrollBar,
  Image,
};

class TWinControl;
class TForm;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* Owner);
  ~TControl() override;
  std::string ClassName() const override { return "TControl"; }
  // Which control this is: every concrete control says so, so that code choosing by the kind
  // (the backends, the form builder) switches over the enumeration and never guesses.
  virtual TControlKind kind() const = 0;

  // ---- geometry (relative to the parent's client area; a form's is its outer frame) ----
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void setLeft(int v) { setBounds(v, top_, width_, height_); }
  void setTop(int v) { setBounds(left_, v, width_, height_); }
  void setWidth(int v) { setBounds(left_, top_, v, height_); }
  void setHeight(int v) { setBounds(left_, top_, width_, v); }
  virtual void setBounds(int l, int t, int w, int h);
  TRect BoundsRect() const { return TRect(left_, top_, left_ + width_, top_ + height_); }
  virtual int ClientWidth() const { return width_; }
  virtual int ClientHeight() const { return height_; }
  virtual void setClientWidth(int w) { setWidth(w); }
  virtual void setClientHeight(int h) { setHeight(h); }
  TRect ClientRect() const { return TRect(0, 0, ClientWidth(), ClientHeight()); }

  // ---- own flags ----
  bool Visible() const { return visible_; }
  virtual void setVisible(bool v);
  void Show() { setVisible(true); }
  void Hide() { setVisible(false); }
  bool Enabled() const { return enabled_; }
  void setEnabled(bool e);
  // Visible here and in every parent up to a shown form.
  bool Showing() const;
  // Enabled here and in every parent.
  bool EnabledInParents() const;

  // ---- appearance ----
  TColor Color() const;
  void setColor(TColor c);  // the same colour again does nothing
  bool ParentColor() const { return parentColor_; }
  void setParentColor(bool p);
  TFont* Font();
  const TFont* Font() const { return const_cast<TControl*>(this)->Font(); }
  bool ParentFont() const { return parentFont_; }
  void setParentFont(bool p);
  const std::string& Caption() const { return caption_; }
  virtual void setCaption(const std::string& c);
  const std::string& Hint() const { return hint_; }
  void setHint(const std::string& h);
  bool ShowHint() const { return showHint_; }
  void setShowHint(bool s);
  TCursor Cursor() const { return cursor_; }
  void setCursor(TCursor c);
  bool TabStop() const { return tabStop_; }
  void setTabStop(bool t) { tabStop_ = t; }

  // ---- tree and order ----
  TWinControl* Parent() const { return parent_; }
  void setParent(TWinControl* p);
  TForm* ParentForm() const;  // the form this control sits on (a form: itself)
  virtual bool windowed() const { return false; }
  void BringToFront();
  void SendToBack();

  // ---- focus ----
  // Ignored (and logged) on a hidden or disabled control.
  virtual void SetFocus();
  bool Focused() const;
  bool CanFocus() const { return Showing() && EnabledInParents(); }

  void Repaint();
  void Invalidate() { Repaint(); }

  // Runs OnClick (buttons also set their form's ModalResult first).
  virtual void Click();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  // ---- user input ----
  virtual void userClick();
  virtual void userKeyDown(WORD key, TShiftState shift);
  virtual void userKeyUp(WORD key, TShiftState shift);
  virtual void userKeyPress(char key);
  virtual void userMouseDown(TMouseButton b, TShiftState s, int x, int y);
  virtual void userMouseMove(TShiftState s, int x, int y);
  virtual void userMouseUp(TMouseButton b, TShiftState s, int x, int y);
  // The backend moved the keyboard focus to this control.
  void userFocus();

 protected:
  void notify(TBackend::Prop p);
  // Stores a new value and tells the backend, only when the value really changes.
  template <typename T, typename V>
  void change(T& field, const V& value, TBackend::Prop p) {
    if (field == value) return;
    field = value;
    notify(p);
  }
  // The font or colour this control shows changed (own or followed from the parent).
  virtual void fontChanged();
  virtual void colorChanged();
  // Default colour for a control that does not follow its parent.
  void initColor(TColor c, bool parentColor) {
    color_ = c;
    parentColor_ = parentColor;
  }
  // Runs f in the dispatcher (exceptions go to the exception box).
  static void dispatch(const std::function<void()>& f);
  // User input reaches an enabled control whose form is not blocked by a modal form.
  bool acceptsInput() const;

  friend class TWinControl;
  friend class TForm;

 private:
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clBtnFace;
  bool parentColor_ = true;
  TFont font_;
  bool parentFont_ = true;
  bool followingFont_ = false;
  std::string caption_;
  std::string hint_;
  bool showHint_ = false;
  TCursor cursor_ = crDefault;
  bool tabStop_ = false;
  TWinControl* parent_ = nullptr;
  bool announced_ = false;
};

// A control that holds others. Controls() lists the children bottom first; non-windowed
// children (labels, images) always lie beneath windowed ones.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* Owner);
  ~TWinControl() override;
  std::string ClassName() const override { return "TWinControl"; }
  bool windowed() const override { return true; }
  int ControlCount() const { return int(children_.size()); }
  TControl* Controls(int i) const;
  // Children bottom first: the non-windowed ones, then the windowed ones.
  std::vector<TControl*> paintOrder() const;

 protected:
  void fontChanged() override;
  void colorChanged() override;

 private:
  friend class TControl;
  std::vector<TControl*> children_;
};

class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
  std::string ClassName() const override { return "TGraphicControl"; }
};
