// Forms as tables: one row per control, and a builder that makes the controls of a table.
//
//   const morvane::ControlRow rows[] = {
//       {.kind = TControlKind::GroupBox, .name = "Box", .field = &TMain::Box,
//        .bounds = {8, 8, 360, 250}, .caption = "Limits"},
//       {.kind = TControlKind::Edit, .name = "Minf", .field = &TMain::Minf, .parent = "Box",
//        .bounds = {80, 20, 60, 21}, .text = "0.1", .onChange = &TMain::MinfChange},
//   };
//   morvane::BuildControls(this, rows);
//
// Building a table creates each control owned by the form, names it, sets its start state,
// places it in its parent, stores it in the form's member and binds its handlers to the form's
// member functions. The start state is set before the handlers are bound, so building fires no
// handler. A parent is any container built before, by this table or an earlier one, so a large
// window can be built from one table per panel. Misuse is an EComponentError naming the row:
// a duplicate or unknown name, a parent that is not a container, a member of another type, a
// property or an event the kind does not have, a start index outside the items.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gui/forms.h"

namespace morvane {

// A control's place in its parent's client area. A width or height of 0 keeps the kind's own
// (a label's is fitted to its caption and font).
struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The form member that keeps a built control: &TMain::Order for a `TEdit* Order`. The member's
// type must be the row's control class or a base of it.
class ControlField {
 public:
  ControlField() = default;
  template <class F, class T>
  ControlField(T* F::*member)
      : store_([member](TForm* form, TControl* control) {
          F* owner = dynamic_cast<F*>(form);
          if (owner == nullptr) throw EComponentError("its member belongs to another form class");
          T* typed = dynamic_cast<T*>(control);
          if (typed == nullptr && control != nullptr)
            throw EComponentError("its member's type is not a " + control->ClassName());
          owner->*member = typed;
        }) {}
  explicit operator bool() const { return bool(store_); }
  void store(TForm* form, TControl* control) const { store_(form, control); }

 private:
  std::function<void(TForm*, TControl*)> store_;
};

// An event handler column: a member function of the form, &TMain::OrderChange.
template <class... A>
class Handler {
 public:
  using Event = std::function<void(A...)>;
  Handler() = default;
  template <class F>
  Handler(void (F::*method)(A...))
      : bind_([method](TForm* form) -> Event {
          F* owner = dynamic_cast<F*>(form);
          if (owner == nullptr) throw EComponentError("its handler belongs to another form class");
          return Bind(owner, method);
        }) {}
  explicit operator bool() const { return bool(bind_); }
  Event bindTo(TForm* form) const { return bind_(form); }

 private:
  std::function<Event(TForm*)> bind_;
};

// One control of a form. Designated initialisers name the columns a row uses (in this order);
// the rest keep the kind's defaults.
struct ControlRow {
  TControlKind kind = TControlKind::Form;  // a row must name its kind: Form is refused
  std::string name{};                      // "" for a control nothing refers to by name
  ControlField field{};                    // the form member that keeps it, if any
  std::string parent{};                    // a container built before; "" is the form itself
  Bounds bounds{};
  std::string caption{};             // labels, buttons, boxes, groups and panels
  std::vector<std::string> items{};  // radio groups and list boxes
  int columns = 0;                   // radio groups; 0 keeps one column

  // ---- start state ----
  std::optional<bool> checked{};          // check boxes and radio buttons
  std::optional<int> itemIndex{};         // radio groups and list boxes: an index into items
  std::optional<std::string> text{};      // edits; memos (lines split at line ends)
  bool visible = true;
  bool enabled = true;
  int tag = 0;
  std::optional<TFontState> font{};       // an own font instead of the parent's
  std::optional<TColor> color{};          // an own colour instead of the parent's
  std::optional<TAlignment> alignment{};  // labels
  std::optional<bool> autoSize{};         // labels and images
  TCursor cursor = crDefault;
  bool defaultButton = false;  // buttons: Enter presses it
  bool cancelButton = false;   // buttons: Escape presses it

  // ---- handlers ----
  Handler<TObject*> onClick{};
  Handler<TObject*> onDblClick{};
  Handler<TObject*> onChange{};  // edits, memos and scroll bars
  Handler<TObject*> onEnter{};
  Handler<TObject*> onExit{};
  Handler<TObject*, WORD&, TShiftState> onKeyDown{};
  Handler<TObject*, WORD&, TShiftState> onKeyUp{};
  Handler<TObject*, char&> onKeyPress{};
  Handler<TObject*, TMouseButton, TShiftState, int, int> onMouseDown{};
  Handler<TObject*, TShiftState, int, int> onMouseMove{};
  Handler<TObject*, TMouseButton, TShiftState, int, int> onMouseUp{};
  Handler<TObject*, TScrollCode, int&> onScroll{};  // scroll bars
  Handler<TObject*> onSelectCell{};                 // string grids
};

// Builds the rows in order on form (see the top of this file); returns the controls in row
// order. A row that fails leaves nothing of itself behind; the rows before it stay built.
std::vector<TControl*> BuildControls(TForm* form, std::span<const ControlRow> rows);

// ---- layout helpers ----

// The offset that centres an item in a container: half the container less half the item,
// each half truncated toward zero.
constexpr int Centred(int container, int item) { return container / 2 - item / 2; }
// Centres each control across its parent's client area.
void CentreHorizontally(std::initializer_list<TControl*> controls);
// Centres a control in its parent's client area, both ways.
void CentreInParent(TControl* control);
// Centres a form on the screen.
void CentreOnScreen(TForm* form);
// Room a button's frame and face need beside its caption.
inline constexpr int kButtonCaptionMargin = 8;
// The width of a button that shows its whole caption in its own font, at least `least`.
int ButtonWidthForCaption(const TControl* button, int least);

}  // namespace morvane
