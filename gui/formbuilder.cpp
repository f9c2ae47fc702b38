// The table-driven form builder and the layout helpers.
#include "gui/formbuilder.h"
#include "gui/canvas.h"

#include <algorithm>

namespace morvane {
namespace {

// What a kind of control has beyond what every control has, as the table's columns name it.
struct Columns {
  // Flags start false, so columnsOf names just what a kind has. A new flag also needs its line in
  // the table in checkColumns, or it is not enforced.
  bool caption = false;
  bool items = false;
  bool columns = false;
  bool checked = false;
  bool itemIndex = false;
  bool text = false;
  bool alignment = false;
  bool autoSize = false;
  bool defaultButton = false;
  bool cancelButton = false;
  bool onChange = false;
  bool onScroll = false;
  bool onSelectCell = false;
};

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// kind added later. The return after it serves values outside the enumeration.
Columns columnsOf(TControlKind kind) {
  switch (kind) {
    case TControlKind::Form: return {};
    case TControlKind::Label: return {.caption = true, .alignment = true, .autoSize = true};
    case TControlKind::Button:
    case TControlKind::BitBtn: return {.caption = true, .defaultButton = true, .cancelButton = true};
    case TControlKind::CheckBox:
    case TControlKind::RadioButton: return {.caption = true, .checked = true};
    case TControlKind::Edit:
    case TControlKind::Memo: return {.text = true, .onChange = true};
    case TControlKind::RadioGroup:
      return {.caption = true, .items = true, .columns = true, .itemIndex = true};
    case TControlKind::ListBox: return {.items = true, .itemIndex = true};
    case TControlKind::GroupBox:
    case TControlKind::Panel: return {.caption = true};
    case TControlKind::StringGrid: return {.onSelectCell = true};
    case TControlKind::ScrollBar: return {.onChange = true, .onScroll = true};
    case TControlKind::Image: return {.autoSize = true};
  }
  return {};
}

// The new control has an owner but no parent yet; BuildControls sets the parent once the start
// state is in. The class made here must match the casts by kind in setStartState, setPlacedState
// and bindHandlers.
TControl* create(TControlKind kind, TForm* owner) {
  switch (kind) {
    case TControlKind::Form: return nullptr;  // refused before
    case TControlKind::Label: return new TLabel(owner);
    case TControlKind::Button: return new TButton(owner);
    case TControlKind::BitBtn: return new TBitBtn(owner);
    case TControlKind::CheckBox: return new TCheckBox(owner);
    case TControlKind::RadioButton: return new TRadioButton(owner);
    case TControlKind::Edit: return new TEdit(owner);
    case TControlKind::Memo: return new TMemo(owner);
    case TControlKind::RadioGroup: return new TRadioGroup(owner);
    case TControlKind::ListBox: return new TListBox(owner);
    case TControlKind::GroupBox: return new TGroupBox(owner);
    case TControlKind::Panel: return new TPanel(owner);
    case TControlKind::StringGrid: return new TStringGrid(owner);
    case TControlKind::ScrollBar: return new TScrollBar(owner);
    case TControlKind::Image: return new TImage(owner);
  }
  return nullptr;
}

const char* className(TControlKind kind) {
  switch (kind) {
    case TControlKind::Form: return "TForm";
    case TControlKind::Label: return "TLabel";
    case TControlKind::Button: return "TButton";
    case TControlKind::BitBtn: return "TBitBtn";
    case TControlKind::CheckBox: return "TCheckBox";
    case TControlKind::RadioButton: return "TRadioButton";
    case TControlKind::Edit: return "TEdit";
    case TControlKind::Memo: return "TMemo";
    case TControlKind::RadioGroup: return "TRadioGroup";
    case TControlKind::ListBox: return "TListBox";
    case TControlKind::GroupBox: return "TGroupBox";
    case TControlKind::Panel: return "TPanel";
    case TControlKind::StringGrid: return "TStringGrid";
    case TControlKind::ScrollBar: return "TScrollBar";
    case TControlKind::Image: return "TImage";
  }
  return "control";
}

// Builds the start of a row's error message once, so that each check adds only its own words. Rows
// count from 1: index 2 named Minf on a form named Main gives "Main, row 3 (Minf): ". An unnamed
// form is shown by its class name.
class RowError {
 public:
  RowError(const TForm* form, std::size_t index, const ControlRow& row)
      : where_((form->Name().empty() ? form->ClassName() : form->Name()) + ", row " +
               std::to_string(index + 1) + " (" + (row.name.empty() ? "unnamed" : row.name) +
               "): ") {}
  // Never returns, so the checks need no else: parentOf goes on to use its pointers straight after
  // a null test that calls this.
  [[noreturn]] void operator()(const std::string& what) const {
    throw EComponentError(where_ + what);
  }

 private:
  std::string where_;
};

// Refuses what the row asks of its kind that the kind does not have.
void checkColumns(const ControlRow& row, const RowError& fail) {
  const Columns has = columnsOf(row.kind);
  // Pairs what the row sets with what its kind allows. A plain column counts as used when it
  // differs from its default, so columns = 0 or defaultButton = false passes on any kind. An
  // optional column counts as soon as it holds a value, even false or an empty text.
  const struct {
    bool used;
    bool allowed;
    const char* column;
  } uses[] = {
      {!row.caption.empty(), has.caption, "caption"},
      {!row.items.empty(), has.items, "items"},
      {row.columns != 0, has.columns, "columns"},
      {row.checked.has_value(), has.checked, "checked"},
      {row.itemIndex.has_value(), has.itemIndex, "itemIndex"},
      {row.text.has_value(), has.text, "text"},
      {row.alignment.has_value(), has.alignment, "alignment"},
      {row.autoSize.has_value(), has.autoSize, "autoSize"},
      {row.defaultButton, has.defaultButton, "defaultButton"},
      {row.cancelButton, has.cancelButton, "cancelButton"},
      {bool(row.onChange), has.onChange, "onChange"},
      {bool(row.onScroll), has.onScroll, "onScroll"},
      {bool(row.onSelectCell), has.onSelectCell, "onSelectCell"},
  };
  // Stops at the first column that does not fit, so a row with several mistakes reports them one
  // at a time.
  for (const auto& use : uses)
    if (use.used && !use.allowed) fail(std::string("a ") + className(row.kind) + " has no " + use.column);
  // Runs after the loop, when the kind is known to have items. With 3 items, -1 to 2 are accepted.
  // The size is cast to int because against an unsigned size -1 would compare as a huge number.
  if (row.itemIndex && (*row.itemIndex < -1 || *row.itemIndex >= int(row.items.size())))
    fail("itemIndex " + std::to_string(*row.itemIndex) + " is outside its " +
         std::to_string(row.items.size()) + " items");
}

// The container a row names: the form for "", else a control the form owns.
TWinControl* parentOf(TForm* form, const ControlRow& row, const RowError& fail) {
  if (row.parent.empty()) return form;
  // Rows are built in order, so a parent further down the same table is not found yet and is
  // reported as unknown.
  TComponent* named = form->FindComponent(row.parent);
  if (named == nullptr) fail("unknown parent '" + row.parent + "'");
  // FindComponent can return any component of the form; the cast keeps those derived from
  // TWinControl, the type parentOf hands on for setParent.
  auto* container = dynamic_cast<TWinControl*>(named);
  if (container == nullptr) fail("parent '" + row.parent + "' is not a container");
  return container;
}

// Everything the control shows when the form first appears, set while it has no parent yet
// (so a backend mirrors it once, complete).
void setStartState(TControl* c, const ControlRow& row) {
  // A zero size falls back to the control's current one, each way by itself: {80, 20, 0, 21} keeps
  // its own width and takes height 21.
  c->setBounds(row.bounds.left, row.bounds.top, row.bounds.width ? row.bounds.width : c->Width(),
               row.bounds.height ? row.bounds.height : c->Height());
  if (row.font) {
    c->setParentFont(false);
    TFont* font = c->Font();
    font->setName(row.font->name);
    font->setHeight(row.font->pixelHeight);
    font->setColor(row.font->color);
    font->setStyle(row.font->style);
  }
  if (row.color) {
    c->setParentColor(false);
    c->setColor(*row.color);
  }
  // The static casts rest on create having made c from the same row.kind; a kind handled wrongly
  // here would be cast to a class it is not.
  switch (row.kind) {
    case TControlKind::Label: {
      auto* label = static_cast<TLabel*>(c);
      if (row.alignment) label->setAlignment(*row.alignment);
      if (row.autoSize) label->setAutoSize(*row.autoSize);
      break;
    }
    case TControlKind::Image:
      if (row.autoSize) static_cast<TImage*>(c)->setAutoSize(*row.autoSize);
      break;
    case TControlKind::Button:
    case TControlKind::BitBtn:
      // Set without a test, as false is the column's default. A TBitBtn is handled as a TButton
      // here.
      static_cast<TButton*>(c)->setDefault(row.defaultButton);
      static_cast<TButton*>(c)->setCancel(row.cancelButton);
      break;
    case TControlKind::Edit:
      if (row.text) static_cast<TEdit*>(c)->setText(*row.text);
      break;
    case TControlKind::Memo:
      if (row.text) static_cast<TMemo*>(c)->setText(*row.text);
      break;
    case TControlKind::RadioGroup: {
      auto* group = static_cast<TRadioGroup*>(c);
      // The items go in now and the start index is chosen later, in setPlacedState, so the index
      // meets a full list.
      for (const std::string& item : row.items) group->Items()->Add(item);
      if (row.columns != 0) group->setColumns(row.columns);
      break;
    }
    case TControlKind::ListBox:
      for (const std::string& item : row.items) static_cast<TListBox*>(c)->Items()->Add(item);
      break;
    // These kinds have nothing more to set here; the checked state of check boxes and radio
    // buttons waits for setPlacedState. They are listed rather than left to a default so that a
    // new kind stands out.
    case TControlKind::Form:
    case TControlKind::CheckBox:
    case TControlKind::RadioButton:
    case TControlKind::GroupBox:
    case TControlKind::Panel:
    case TControlKind::StringGrid:
    case TControlKind::ScrollBar: break;
  }
  // An empty caption means the row gave none, so the control keeps the one it already has.
  if (!row.caption.empty()) c->setCaption(row.caption);
  c->setCursor(row.cursor);
  c->setTag(row.tag);
  c->setVisible(row.visible);
  c->setEnabled(row.enabled);
}

// The state that depends on the siblings: a checked radio button unchecks the others.
void setPlacedState(TControl* c, const ControlRow& row) {
  // The cast holds because checkColumns has refused this column for all but check boxes and radio
  // buttons.
  if (row.checked) static_cast<TCheckedControl*>(c)->setChecked(*row.checked);
  if (row.itemIndex) {
    // Only radio groups and list boxes get past checkColumns with an index, so the other branch
    // can take a list box for granted.
    if (row.kind == TControlKind::RadioGroup)
      static_cast<TRadioGroup*>(c)->setItemIndex(*row.itemIndex);
    else
      static_cast<TListBox*>(c)->setItemIndex(*row.itemIndex);
  }
}

template <class Event, class Column>
void bind(Event& event, const Column& handler, TForm* form) {
  // An unused column leaves the event as it was. bindTo throws when the form is not of the class
  // the handler belongs to, and BuildControls adds the row to that message.
  if (handler) event = handler.bindTo(form);
}

// Binds first the events that any TControl has, which is why Columns has no flags for them, then
// those of the single kinds, reached through a cast.
void bindHandlers(TControl* c, const ControlRow& row, TForm* form) {
  bind(c->OnClick, row.onClick, form);
  bind(c->OnDblClick, row.onDblClick, form);
  bind(c->OnEnter, row.onEnter, form);
  bind(c->OnExit, row.onExit, form);
  bind(c->OnKeyDown, row.onKeyDown, form);
  bind(c->OnKeyUp, row.onKeyUp, form);
  bind(c->OnKeyPress, row.onKeyPress, form);
  bind(c->OnMouseDown, row.onMouseDown, form);
  bind(c->OnMouseMove, row.onMouseMove, form);
  bind(c->OnMouseUp, row.onMouseUp, form);
  switch (row.kind) {
    // Edit and memo need a case each, since OnChange is declared in TEdit and TMemo separately and
    // not in their shared base.
    case TControlKind::Edit: bind(static_cast<TEdit*>(c)->OnChange, row.onChange, form); break;
    case TControlKind::Memo: bind(static_cast<TMemo*>(c)->OnChange, row.onChange, form); break;
    case TControlKind::ScrollBar: {
      auto* bar = static_cast<TScrollBar*>(c);
      bind(bar->OnChange, row.onChange, form);
      bind(bar->OnScroll, row.onScroll, form);
      break;
    }
    case TControlKind::StringGrid:
      bind(static_cast<TStringGrid*>(c)->OnSelectCell, row.onSelectCell, form);
      break;
    case TControlKind::Form:
    case TControlKind::Label:
    case TControlKind::Button:
    case TControlKind::BitBtn:
    case TControlKind::CheckBox:
    case TControlKind::RadioButton:
    case TControlKind::RadioGroup:
    case TControlKind::ListBox:
    case TControlKind::GroupBox:
    case TControlKind::Panel:
    case TControlKind::Image: break;
  }
}

}  // namespace

// Works row by row: checks, creation, start state, parent, placed state, form member, handlers. An
// error ends the loop, so later rows are not tried.
std::vector<TControl*> BuildControls(TForm* form, std::span<const ControlRow> rows) {
  std::vector<TControl*> built;
  built.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ControlRow& row = rows[i];
    const RowError fail(form, i, row);
    // Form is the default kind, so a row that forgets to name its kind ends up here.
    if (row.kind == TControlKind::Form) fail("a table row cannot make a form");
    // Finds names from earlier rows as well as those already on the form. Unnamed rows skip the
    // test, so a table may have many of them.
    if (!row.name.empty() && form->FindComponent(row.name) != nullptr)
      fail("the form already has a component named '" + row.name + "'");
    TWinControl* parent = parentOf(form, row, fail);
    checkColumns(row, fail);
    // The checks that need only the row come before this line, so when they throw there is no
    // control to delete.
    TControl* c = create(row.kind, form);
    try {
      c->setName(row.name);
      setStartState(c, row);
      c->setParent(parent);
      // Follows setParent because a radio button's checked state acts on its siblings, which it
      // has only once placed.
      setPlacedState(c, row);
      if (row.field) row.field.store(form, c);
      bindHandlers(c, row, form);
    } catch (const EComponentError& e) {
      // Deleted before fail, which does not return. The message from the setter, member or handler
      // is thrown again with the row in front, such as "Main, row 2 (Minf): its member belongs to
      // another form class".
      delete c;
      fail(e.Message());
    } catch (...) {
      // Other exceptions pass through unchanged, without the row's name.
      delete c;
      throw;
    }
    built.push_back(c);
  }
  return built;
}

void CentreHorizontally(std::initializer_list<TControl*> controls) {
  // Each control is centred in its own parent, so the list may span several panels; one without a
  // parent is left alone. Halving apart matters for odd sizes: 25 in 100 gives 50 - 12 = 38, where
  // (100 - 25) / 2 would give 37.
  for (TControl* c : controls)
    if (TWinControl* parent = c->Parent()) c->setLeft(Centred(parent->ClientWidth(), c->Width()));
}

void CentreInParent(TControl* c) {
  TWinControl* parent = c->Parent();
  if (parent == nullptr) return;
  // A control larger than its parent gets a negative offset and sticks out on both sides: 140 in
  // 100 gives 50 - 70 = -20.
  c->setLeft(Centred(parent->ClientWidth(), c->Width()));
  c->setTop(Centred(parent->ClientHeight(), c->Height()));
}

int ButtonWidthForCaption(const TControl* button, int least) {
  // A caption 80 pixels wide with least 75 gives max(75, 80 + 8) = 88; a short caption gets least.
  // The font is read at the time of the call, so set it first.
  return std::max(least, TextWidth(button->Font()->state(), button->Caption()) + kButtonCaptionMargin);
}

void CentreOnScreen(TForm* form) {
  // With no screen object the form keeps its position.
  if (Screen == nullptr) return;
  form->setLeft(Centred(Screen->Width(), form->Width()));
  form->setTop(Centred(Screen->Height(), form->Height()));
}

}  // namespace morvane
