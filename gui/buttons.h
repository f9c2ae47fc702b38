// Labels, buttons and boxes: TLabel, TButton, TBitBtn, the check box and radio button with the
// model they share, TGroupBox and TPanel.
#pragma once

#include <string>

#include "gui/control.h"

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* Owner);
  std::string ClassName() const override { return "TLabel"; }
  TControlKind kind() const override { return TControlKind::Label; }
  // With AutoSize (on by default) Width and Height follow the caption's extent at once.
  void setCaption(const std::string& c) override;
  bool AutoSize() const { return autoSize_; }
  void setAutoSize(bool a);
  TAlignment Alignment() const { return alignment_; }
  void setAlignment(TAlignment a);
  bool Transparent() const { return transparent_; }
  void setTransparent(bool t);

 protected:
  void fontChanged() override;

 private:
  void adjustSize();
  bool autoSize_ = true;
  TAlignment alignment_ = taLeftJustify;
  bool transparent_ = false;
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* Owner);
  std::string ClassName() const override { return "TButton"; }
  TControlKind kind() const override { return TControlKind::Button; }
  TModalResult ModalResult() const { return modalResult_; }
  void setModalResult(TModalResult m) { modalResult_ = m; }
  bool Default() const { return default_; }
  void setDefault(bool d) { default_ = d; }
  bool Cancel() const { return cancel_; }
  void setCancel(bool c) { cancel_ = c; }
  // Sets the form's ModalResult (when this button has one), then runs OnClick.
  void Click() override;

 private:
  TModalResult modalResult_ = mrNone;
  bool default_ = false;
  bool cancel_ = false;
};

// A bitmap button without a picture: a button.
class TBitBtn : public TButton {
 public:
  using TButton::TButton;
  std::string ClassName() const override { return "TBitBtn"; }
  TControlKind kind() const override { return TControlKind::BitBtn; }
};

// The model a check box and a radio button share: a Checked flag that the widget shows, and
// OnClick when the flag changes as the kind says (also while hidden or disabled).
class TCheckedControl : public TWinControl {
 public:
  bool Checked() const { return checked_; }
  void setChecked(bool c);
  // The user clicks: ignored while disabled and when the click would not change the value.
  void userClick() override;

 protected:
  TCheckedControl(TComponent* Owner, int width);
  // The value a user click asks for.
  virtual bool clickedValue() const = 0;
  // Runs once a new value is stored and shown; says whether OnClick fires for it.
  virtual bool afterChange(bool checked) = 0;
  // Stores and shows a value without any event.
  void showChecked(bool c);

 private:
  bool checked_ = false;
};

// Fires OnClick when the value changes, in both directions; a user click toggles it.
class TCheckBox : public TCheckedControl {
 public:
  explicit TCheckBox(TComponent* Owner) : TCheckedControl(Owner, 97) {}
  std::string ClassName() const override { return "TCheckBox"; }
  TControlKind kind() const override { return TControlKind::CheckBox; }

 protected:
  bool clickedValue() const override { return !Checked(); }
  bool afterChange(bool) override { return true; }
};

// true on an unchecked button unchecks the siblings in the same parent (without their
// OnClick), then fires OnClick; false fires nothing. A user click on a checked one does
// nothing.
class TRadioButton : public TCheckedControl {
 public:
  explicit TRadioButton(TComponent* Owner) : TCheckedControl(Owner, 113) {}
  std::string ClassName() const override { return "TRadioButton"; }
  TControlKind kind() const override { return TControlKind::RadioButton; }

 protected:
  bool clickedValue() const override { return true; }
  bool afterChange(bool checked) override;
};

// ---- boxes ----------------------------------------------------------------------------------

class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TComponent* Owner);
  std::string ClassName() const override { return "TGroupBox"; }
  TControlKind kind() const override { return TControlKind::GroupBox; }
};

enum TPanelBevel { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* Owner);
  std::string ClassName() const override { return "TPanel"; }
  TControlKind kind() const override { return TControlKind::Panel; }
  TPanelBevel BevelOuter() const { return bevelOuter_; }
  void setBevelOuter(TPanelBevel b);
  TPanelBevel BevelInner() const { return bevelInner_; }
  void setBevelInner(TPanelBevel b);

 private:
  TPanelBevel bevelOuter_ = bvRaised;
  TPanelBevel bevelInner_ = bvNone;
};
