// The table-driven form builder: what a table makes, what building fires, and loud misuse.
#include <string>
#include <vector>

#include "gui/formbuilder.h"
#include "tests/gui/fixture.h"

namespace {

using K = TControlKind;
using morvane::BuildControls;
using morvane::ControlRow;

// A form with one member per kind and handlers that log what called them.
struct TTableForm : TForm {
  using TForm::TForm;
  // The controls start null so that a test can tell what the builder stored: a row's field names
  // one of these members, and BuildControls writes the new control there. The misuse test relies
  // on this when it checks that edit is still null after a failed build.
  TPanel* panel = nullptr;
  TGroupBox* group = nullptr;
  TLabel* label = nullptr;
  TButton* button = nullptr;
  TBitBtn* bitBtn = nullptr;
  TCheckBox* check = nullptr;
  TRadioButton* radio1 = nullptr;
  TRadioButton* radio2 = nullptr;
  TEdit* edit = nullptr;
  TMemo* memo = nullptr;
  TRadioGroup* choice = nullptr;
  TListBox* list = nullptr;
  TStringGrid* grid = nullptr;
  TScrollBar* bar = nullptr;
  TImage* image = nullptr;
  // Typed as the base class on purpose: the last row of everyKind stores a TLabel here, which
  // shows that a field may be a base-class pointer as well as the exact type.
  TControl* anyControl = nullptr;
  std::vector<std::string> calls;

  // Makes entries such as "click button" from the event and the sender's component name. The cast
  // result is used without a check, so the sender must be a TComponent.
  void log(const char* what, TObject* sender) {
    calls.push_back(std::string(what) + " " + dynamic_cast<TComponent*>(sender)->Name());
  }
  void Clicked(TObject* s) { log("click", s); }
  void Changed(TObject* s) { log("change", s); }
  void CellSelected(TObject* s) { log("cell", s); }
  void Scrolled(TObject* s, TScrollCode, int&) { log("scroll", s); }
  void KeyUp(TObject* s, WORD&, TShiftState) { log("keyup", s); }
  void MouseMoved(TObject* s, TShiftState, int, int) { log("move", s); }
};

// Has an edit member and a Clicked handler of the same types as those in TTableForm. In the misuse
// rows that use them, only the form class is wrong, so the error can come from nothing else.
struct TOtherForm : TForm {
  using TForm::TForm;
  TEdit* edit = nullptr;
  void Clicked(TObject*) {}
};

// Serves both as row data and as the argument of TextHeight and TextWidth in the expected label
// size, so those checks hold for whatever these functions measure.
const TFontState kHeading{.name = "Arial", .pixelHeight = 20, .color = clBlue, .style = fsBold};

// One row of every kind, each with the start state its kind has, and a handler on most.
std::vector<ControlRow> everyKind() {
  // The order counts twice: a parent must come before the rows that name it (panel, then group,
  // then label and the radio buttons), and the first test matches these rows to its own class
  // table by index. Bounds are left, top, width and height, so the group's {10, 10, 200, 120}
  // becomes the rectangle 10, 10, 210, 130. A row without a parent goes straight onto the form.
  return {
      {.kind = K::Panel, .name = "panel", .field = &TTableForm::panel, .bounds = {0, 0, 300, 200},
       .caption = "P", .color = clYellow, .onMouseMove = &TTableForm::MouseMoved},
      {.kind = K::GroupBox, .name = "group", .field = &TTableForm::group, .parent = "panel",
       .bounds = {10, 10, 200, 120}, .caption = "Group"},
      {.kind = K::Label, .name = "label", .field = &TTableForm::label, .parent = "group",
       .bounds = {5, 20}, .caption = "Heading", .font = kHeading, .alignment = taCenter,
       .cursor = crHandPoint, .onClick = &TTableForm::Clicked},
      {.kind = K::Button, .name = "button", .field = &TTableForm::button, .bounds = {310, 10, 80, 30},
       .caption = "OK", .tag = 7, .defaultButton = true, .onClick = &TTableForm::Clicked},
      {.kind = K::BitBtn, .name = "bitBtn", .field = &TTableForm::bitBtn, .bounds = {310, 50},
       .caption = "Bit", .enabled = false},
      {.kind = K::CheckBox, .name = "check", .field = &TTableForm::check, .bounds = {310, 90},
       .caption = "Check", .checked = true, .onClick = &TTableForm::Clicked},
      // Both start checked: the later one wins, as a user would see it.
      {.kind = K::RadioButton, .name = "radio1", .field = &TTableForm::radio1, .parent = "group",
       .bounds = {5, 50}, .caption = "One", .checked = true, .onClick = &TTableForm::Clicked},
      {.kind = K::RadioButton, .name = "radio2", .field = &TTableForm::radio2, .parent = "group",
       .bounds = {5, 70}, .caption = "Two", .checked = true, .onClick = &TTableForm::Clicked},
      {.kind = K::Edit, .name = "edit", .field = &TTableForm::edit, .bounds = {310, 120},
       .text = "0.1", .onChange = &TTableForm::Changed, .onKeyUp = &TTableForm::KeyUp},
      {.kind = K::Memo, .name = "memo", .field = &TTableForm::memo, .text = "s + 1\ns + 2",
       .visible = false, .onChange = &TTableForm::Changed},
      {.kind = K::RadioGroup, .name = "choice", .field = &TTableForm::choice,
       .bounds = {0, 210, 300, 60}, .caption = "Class", .items = {"Low", "High", "Band"},
       .columns = 3, .itemIndex = 1, .onClick = &TTableForm::Clicked},
      {.kind = K::ListBox, .name = "list", .field = &TTableForm::list, .items = {"a", "b"},
       .itemIndex = 0, .onClick = &TTableForm::Clicked},
      {.kind = K::StringGrid, .name = "grid", .field = &TTableForm::grid,
       .onSelectCell = &TTableForm::CellSelected},
      {.kind = K::ScrollBar, .name = "bar", .field = &TTableForm::bar,
       .onChange = &TTableForm::Changed, .onScroll = &TTableForm::Scrolled},
      {.kind = K::Image, .name = "image", .field = &TTableForm::image, .bounds = {400, 0, 64, 56},
       .autoSize = true},
      // A member of a base class keeps a control of any kind; a control may have no name.
      {.kind = K::Label, .field = &TTableForm::anyControl, .caption = "unnamed"},
  };
}

}  // namespace

// Works in three stages on one form: identity of each control, then start state, then handlers.
// The call log must still be empty after the second stage, or the exact list at the end would not
// match.
TEST_F(Toolkit, ATableMakesEachControlWithItsStartStateAndBuildingFiresNothing) {
  auto* f = new TTableForm(Application);
  const std::vector<ControlRow> rows = everyKind();
  const std::vector<TControl*> built = BuildControls(f, rows);
  // Stops the test at once on a mismatch, since the loop below indexes both vectors with the same
  // i.
  ASSERT_EQ(built.size(), rows.size());

  // Every control is of its row's kind and class, owned by the form, named, and kept.
  const struct {
    // Entry i describes row i of everyKind, which is why RadioButton stands here twice and Label
    // again at the end. A new row needs an entry at the same position; the size check after the
    // table catches one that was left out, not one in the wrong place.
    K kind;
    const char* className;
  } classes[] = {{K::Panel, "TPanel"},          {K::GroupBox, "TGroupBox"},
                 {K::Label, "TLabel"},          {K::Button, "TButton"},
                 {K::BitBtn, "TBitBtn"},        {K::CheckBox, "TCheckBox"},
                 {K::RadioButton, "TRadioButton"}, {K::RadioButton, "TRadioButton"},
                 {K::Edit, "TEdit"},            {K::Memo, "TMemo"},
                 {K::RadioGroup, "TRadioGroup"}, {K::ListBox, "TListBox"},
                 {K::StringGrid, "TStringGrid"}, {K::ScrollBar, "TScrollBar"},
                 {K::Image, "TImage"},          {K::Label, "TLabel"}};
  ASSERT_EQ(std::size(classes), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(built[i]->kind(), classes[i].kind);
    EXPECT_EQ(built[i]->ClassName(), classes[i].className);
    // Ownership and visual nesting are separate: the label sits in the group, which sits in the
    // panel, yet the form owns all three.
    EXPECT_EQ(built[i]->Owner(), f);
    EXPECT_EQ(built[i]->Name(), rows[i].name);
    EXPECT_EQ(built[i]->Parent(), rows[i].parent.empty() ? f : f->FindComponent(rows[i].parent));
  }
  EXPECT_EQ(f->anyControl, built.back());
  // Only direct children count: the panel holds the group, while the label and both radio buttons
  // are one level deeper.
  EXPECT_EQ(f->panel->ControlCount(), 1);
  EXPECT_EQ(f->group->Controls(0), f->label) << "children in row order";
  EXPECT_EQ(f->group->Controls(2), f->radio2);

  // Start state.
  EXPECT_EQ(f->group->BoundsRect(), TRect(10, 10, 210, 130));
  EXPECT_EQ(f->bitBtn->Width(), 75) << "a width of 0 keeps the kind's own";
  EXPECT_EQ(f->bitBtn->Top(), 50);
  // A colour in the row switches ParentColor off for the panel. The group gives no colour, so it
  // goes on reading the panel's yellow.
  EXPECT_EQ(f->panel->Color(), clYellow);
  EXPECT_FALSE(f->panel->ParentColor());
  EXPECT_EQ(f->group->Color(), clYellow) << "no colour of its own: the parent's";
  EXPECT_FALSE(f->label->ParentFont());
  EXPECT_EQ(f->label->Font()->state(), kHeading);
  // The label's row gives only left and top, {5, 20}, so its size comes from measuring the
  // caption. This also shows that the row's font is in place when the final size is worked out;
  // with the form's font the numbers would differ.
  EXPECT_EQ(f->label->Height(), morvane::TextHeight(kHeading)) << "fitted to its font";
  EXPECT_EQ(f->label->Width(), morvane::TextWidth(kHeading, "Heading"));
  EXPECT_EQ(f->label->Left(), 5);
  EXPECT_EQ(f->label->Alignment(), taCenter);
  EXPECT_EQ(f->label->Cursor(), crHandPoint);
  EXPECT_TRUE(f->group->ParentFont());
  EXPECT_TRUE(f->button->Default());
  EXPECT_EQ(f->button->Tag(), 7);
  EXPECT_FALSE(f->bitBtn->Enabled());
  EXPECT_TRUE(f->check->Checked());
  // Both radio buttons share the group as parent, so checking radio2 while its row is built clears
  // radio1. The same two rows in different containers would not exclude each other.
  EXPECT_FALSE(f->radio1->Checked());
  EXPECT_TRUE(f->radio2->Checked());
  EXPECT_EQ(f->edit->Text(), "0.1");
  // The row's text is split at the newline: "s + 1\ns + 2" gives two lines, and index 1 is the
  // second.
  EXPECT_EQ(f->memo->Lines()->Count(), 2);
  EXPECT_EQ(f->memo->Lines()->Strings(1), "s + 2");
  EXPECT_FALSE(f->memo->Visible());
  // Reading the items back as text ends each one with a newline, the last included.
  EXPECT_EQ(f->choice->Items()->Text(), "Low\nHigh\nBand\n");
  EXPECT_EQ(f->choice->Columns(), 3);
  EXPECT_EQ(f->choice->ItemIndex(), 1);
  EXPECT_EQ(f->list->ItemIndex(), 0);
  EXPECT_TRUE(f->image->AutoSize());
  // Start values such as checked, text and itemIndex go through state that can raise events, so an
  // entry here means a handler was live too early. The message may read front() because it is only
  // evaluated when the check fails, and then the log is not empty.
  EXPECT_TRUE(f->calls.empty()) << "building fired " << f->calls.front();

  // The handlers are the form's member functions.
  f->Show();
  f->button->userClick();
  f->check->userClick();
  f->radio1->userClick();
  // Item 2 differs from the start index 1, and the list's new index 1 below differs from its start
  // index 0, so both are real changes of selection.
  f->choice->userClickItem(2);
  f->list->userSelect(1);
  f->edit->userTextEdited("0.2");
  f->edit->userKeyUp('A', 0);
  // Not user input: changing the lines from code fires the memo's change handler too, even though
  // the memo is hidden.
  f->memo->Lines()->Add("s + 3");
  f->grid->userSelectCell(2, 2);
  // One scroll step gives two entries, "scroll bar" and then "change bar", because the row sets
  // both handlers.
  f->bar->userScroll(scLineDown);
  f->panel->userMouseMove(0, 1, 1);
  f->label->userMouseUp(mbLeft, 0, 1, 1);
  f->bitBtn->userClick();  // disabled: nothing
  // Compares the whole log, so a missing, extra or swapped event fails as well.
  EXPECT_EQ(f->calls, (std::vector<std::string>{
                          "click button", "click check", "click radio1", "click choice",
                          "click list", "change edit", "keyup edit", "change memo", "cell grid",
                          "scroll bar", "change bar", "move panel", "click label"}));
}

// Parent names are looked up among the form's components, not just within the table being built,
// so a form can be put together from several tables.
TEST_F(Toolkit, TablesBuildInSequenceOntoContainersOfEarlierTables) {
  auto* f = new TTableForm(Application);
  const ControlRow frame[] = {
      {.kind = K::Panel, .name = "panel", .field = &TTableForm::panel},
      {.kind = K::GroupBox, .name = "group", .field = &TTableForm::group, .parent = "panel"},
  };
  const ControlRow contents[] = {
      {.kind = K::Edit, .name = "edit", .field = &TTableForm::edit, .parent = "group"},
      {.kind = K::Button, .name = "button", .field = &TTableForm::button, .parent = "panel"},
  };
  // The frame has to be built first: the second table names "group" and "panel" as parents, and a
  // name the form does not know yet is an error.
  BuildControls(f, frame);
  BuildControls(f, contents);
  EXPECT_EQ(f->edit->Parent(), f->group);
  EXPECT_EQ(f->button->Parent(), f->panel);
  // Children of a later table are appended: the group from the first table has index 0, the button
  // index 1.
  EXPECT_EQ(f->panel->Controls(1), f->button);
}

// Each case gets a fresh form with two good controls, then one bad table. The checks cover the
// text of the error and what is left on the form afterwards.
TEST_F(Toolkit, TableMisuseIsAnErrorThatNamesTheRowAndLeavesItUnbuilt) {
  const struct Case {
    const char* what;
    std::vector<ControlRow> rows;
    // A fragment to find anywhere in the message. Rows are counted from 1: the second "twice" has
    // index 2 and is reported as row 3.
    const char* message;
    // A failed build is not rolled back: rows before the bad one stay. In the case of the repeated
    // name, "twice" and "other" are already built, hence 2; in the other cases the first row
    // fails.
    int builtBeforeTheError;
  } cases[] = {
      {"no kind", {{.name = "noKind"}}, "row 1 (noKind): a table row cannot make a form", 0},
      {"unknown parent", {{.kind = K::Edit, .name = "e", .parent = "Nowhere"}},
       "unknown parent 'Nowhere'", 0},
      {"a parent that holds nothing", {{.kind = K::Edit, .name = "e", .parent = "caption"}},
       "parent 'caption' is not a container", 0},
      {"a name the form has", {{.kind = K::Edit, .name = "box"}},
       "row 1 (box): the form already has a component named 'box'", 0},
      {"a name twice in one table",
       {{.kind = K::Edit, .name = "twice"}, {.kind = K::Edit, .name = "other"},
        {.kind = K::Label, .name = "twice"}},
       "row 3 (twice): the form already has a component named 'twice'", 2},
      {"a member of another type", {{.kind = K::Edit, .name = "e", .field = &TTableForm::label}},
       "member's type is not a TEdit", 0},
      {"a member of another form", {{.kind = K::Edit, .name = "e", .field = &TOtherForm::edit}},
       "member belongs to another form class", 0},
      {"a handler of another form",
       {{.kind = K::Button, .name = "b", .onClick = &TOtherForm::Clicked}},
       "handler belongs to another form class", 0},
      {"an event the kind lacks", {{.kind = K::Button, .name = "b", .onChange = &TTableForm::Changed}},
       "a TButton has no onChange", 0},
      {"a caption on an edit", {{.kind = K::Edit, .name = "e", .caption = "0.1"}},
       "a TEdit has no caption", 0},
      {"text on a label", {{.kind = K::Label, .name = "l", .text = "x"}}, "a TLabel has no text", 0},
      {"a check on a button", {{.kind = K::Button, .name = "b", .checked = true}},
       "a TButton has no checked", 0},
      {"items on a panel", {{.kind = K::Panel, .name = "p", .items = {"a"}}}, "a TPanel has no items", 0},
      {"a start index past the items",
       {{.kind = K::RadioGroup, .name = "g", .items = {"a", "b"}, .itemIndex = 2}},
       "itemIndex 2 is outside its 2 items", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* f = new TTableForm(Application);
    // The form's name opens each error message, which the prefix check below depends on.
    f->setName("Table");
    // Props for the cases: "box" is the name that is already taken, and "caption" is a component
    // that cannot hold others.
    const ControlRow before[] = {{.kind = K::Panel, .name = "box"},
                                 {.kind = K::Label, .name = "caption", .parent = "box"}};
    BuildControls(f, before);
    // Taken after the two good controls exist, so it is 2 here. The repeated name then ends at 2 +
    // 2 = 4 components.
    const int count = f->ComponentCount();
    try {
      BuildControls(f, c.rows);
      ADD_FAILURE() << "built";
    } catch (const EComponentError& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
      // With start position 0, rfind can only match at the beginning, so this tests for a prefix.
      EXPECT_EQ(e.Message().rfind("Table, row ", 0), 0u) << e.Message();
    }
    EXPECT_EQ(f->ComponentCount(), count + c.builtBeforeTheError) << "the failing row left a control";
    // No case may write this member, including the row whose field is the edit member of the other
    // form class.
    EXPECT_EQ(f->edit, nullptr);
    // Takes the form's controls with it and frees the name "Table" for the next round.
    delete f;
  }
}
