// Labels, buttons and boxes of the headless model.
#include "gui/buttons.h"

#include "gui/forms.h"

using Prop = TBackend::Prop;

// ---- TLabel ------------------------------------------------------------------------------------

TLabel::TLabel(TComponent* Owner) : TGraphicControl(Owner) {
  setBounds(0, 0, 0, 0);
  adjustSize();
}

void TLabel::adjustSize() {
  // With AutoSize off, the bounds the caller set stay, whatever the caption or font.
  if (!autoSize_) return;
  const TFontState& f = Font()->state();
  setBounds(Left(), Top(), morvane::TextWidth(f, Caption()), morvane::TextHeight(f));
}

void TLabel::setCaption(const std::string& c) {
  if (c == Caption()) return;
  // The base stores the text first, because adjustSize measures Caption(), which must already
  // return the new string.
  TControl::setCaption(c);
  adjustSize();
}

void TLabel::setAutoSize(bool a) {
  if (a == autoSize_) return;
  autoSize_ = a;
  adjustSize();
}

// Prop has no value for alignment, so a backend hears of it as a Caption change; the TPanel bevels
// are reported as Color in the same way.
void TLabel::setAlignment(TAlignment a) { change(alignment_, a, Prop::Caption); }

void TLabel::setTransparent(bool t) { change(transparent_, t, Prop::Color); }

void TLabel::fontChanged() {
  adjustSize();
  TControl::fontChanged();
}


// ---- buttons and boxes --------------------------------------------------------------------------

TButton::TButton(TComponent* Owner) : TWinControl(Owner) {
  setBounds(0, 0, 75, 25);
  setTabStop(true);
}

void TButton::Click() {
  // The form's result is set before OnClick runs, so a handler can still replace it.
  if (modalResult_ != mrNone)
    if (TForm* f = ParentForm()) f->setModalResult(modalResult_);
  TControl::Click();
}

TCheckedControl::TCheckedControl(TComponent* Owner, int width) : TWinControl(Owner) {
  setBounds(0, 0, width, 17);
  setTabStop(true);
}

void TCheckedControl::showChecked(bool c) {
  if (c == checked_) return;
  checked_ = c;
  notify(Prop::Checked);
}

void TCheckedControl::setChecked(bool c) {
  if (c == checked_) return;
  // The flag is stored before Click, so a handler reads the new value, and setting that value
  // again from inside it ends at the test above.
  showChecked(c);
  if (afterChange(c)) Click();
}

void TCheckedControl::userClick() {
  if (!acceptsInput() || clickedValue() == checked_) return;
  dispatch([this] { setChecked(clickedValue()); });
}

bool TRadioButton::afterChange(bool checked) {
  if (!checked) return false;
  if (TWinControl* p = Parent()) {
    // Clicking B while A is checked stores B, clears A here, and only then fires B's OnClick, so
    // the handler finds A already cleared. Buttons under another parent are left alone.
    for (int i = 0; i < p->ControlCount(); ++i) {
      TControl* other = p->Controls(i);
      if (other != this && other->kind() == TControlKind::RadioButton)
        static_cast<TRadioButton*>(other)->showChecked(false);
    }
  }
  return true;
}

// ---- boxes --------------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* Owner) : TWinControl(Owner) { setBounds(0, 0, 185, 105); }

TPanel::TPanel(TComponent* Owner) : TWinControl(Owner) { setBounds(0, 0, 185, 41); }

void TPanel::setBevelOuter(TPanelBevel b) { change(bevelOuter_, b, Prop::Color); }

void TPanel::setBevelInner(TPanelBevel b) { change(bevelInner_, b, Prop::Color); }
