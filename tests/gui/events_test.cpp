// Events fired by values set from code and by the user: exactly when a value changes.
#include <functional>
#include <map>

#include "gui/formbuilder.h"
#include "tests/gui/fixture.h"

namespace {

// A form holding one control of each kind that fires value events, with counters.
struct EventForm : TForm {
  // The control pointers down to list have no value until BuildControls in the constructor stores
  // each control through the member pointer in its row.
  TPanel* panel;
  TCheckBox* box;
  TRadioButton* r1;
  TRadioButton* r2;
  TRadioButton* other;  // in another parent
  TRadioGroup* group;
  TEdit* edit;
  TMemo* memo;
  TScrollBar* bar;
  TListBox* list;
  // Counts are kept per sender. Reading a control that has fired nothing inserts a zero, so the
  // tests can compare any counter without checking for the key.
  std::map<TObject*, int> clicks, changes, scrolls;

  explicit EventForm(TComponent* owner) : TForm(owner) {
    using K = TControlKind;
    // The parent is given by name, and the panel's row stands before the rows that refer to it. r1
    // and r2 share the panel and so exclude each other; "other" names no parent and stays outside
    // that group.
    const morvane::ControlRow rows[] = {
        {.kind = K::Panel, .name = "panel", .field = &EventForm::panel},
        {.kind = K::CheckBox, .name = "box", .field = &EventForm::box, .parent = "panel",
         .onClick = &EventForm::Click},
        {.kind = K::RadioButton, .name = "r1", .field = &EventForm::r1, .parent = "panel",
         .onClick = &EventForm::Click},
        {.kind = K::RadioButton, .name = "r2", .field = &EventForm::r2, .parent = "panel",
         .onClick = &EventForm::Click},
        {.kind = K::RadioButton, .name = "other", .field = &EventForm::other,
         .onClick = &EventForm::Click},
        {.kind = K::RadioGroup, .name = "group", .field = &EventForm::group,
         .items = {"A", "B", "C"}, .onClick = &EventForm::Click},
        {.kind = K::Edit, .name = "edit", .field = &EventForm::edit, .onChange = &EventForm::Change},
        {.kind = K::Memo, .name = "memo", .field = &EventForm::memo, .onChange = &EventForm::Change},
        {.kind = K::ScrollBar, .name = "bar", .field = &EventForm::bar,
         .onChange = &EventForm::Change, .onScroll = &EventForm::Scroll},
        {.kind = K::ListBox, .name = "list", .field = &EventForm::list, .items = {"x", "y", "z"},
         .onClick = &EventForm::Click},
    };
    morvane::BuildControls(this, rows);
    // This must follow BuildControls, which sets the bar pointer. The maximum of 500 is what the
    // scroll cases below count on: 300 fits and 900 doesn't.
    bar->setMax(500);
  }
  void Click(TObject* s) { ++clicks[s]; }
  void Change(TObject* s) { ++changes[s]; }
  // The position is passed by reference, so a handler could alter it. This one leaves it alone and
  // just counts.
  void Scroll(TObject* s, TScrollCode, int&) { ++scrolls[s]; }
};

struct Case {
  const char* what;
  std::function<void(EventForm&)> act;
  // The target is a function and not a pointer, because each case builds its own form and the
  // control doesn't exist when the table is written.
  std::function<TObject*(EventForm&)> target;
  // These are the exact totals after the whole of act, including its preparing steps. "check on
  // then off" therefore expects 2 clicks, one for each change.
  int clicks, changes;
};

}  // namespace

TEST_F(Toolkit, ValuesSetFromCodeFireExactlyWhenTheyChange) {
  // The declared return type turns each control pointer into the TObject* that keys the counters.
  auto box = [](EventForm& f) -> TObject* { return f.box; };
  auto r1 = [](EventForm& f) -> TObject* { return f.r1; };
  auto r2 = [](EventForm& f) -> TObject* { return f.r2; };
  auto group = [](EventForm& f) -> TObject* { return f.group; };
  auto edit = [](EventForm& f) -> TObject* { return f.edit; };
  auto memo = [](EventForm& f) -> TObject* { return f.memo; };
  auto bar = [](EventForm& f) -> TObject* { return f.bar; };
  auto list = [](EventForm& f) -> TObject* { return f.list; };
  // Values are clamped before they are compared. Group index 7 becomes 2, the last of three items,
  // so a following 2 changes nothing. Bar positions 900 and 700 both become 500 and count once.
  // Lowering the maximum to 100 moves the bar from 300 and counts a second time. "a\nb" and
  // "a\r\nb" are the same two memo lines. BeginUpdate doesn't merge changes: two adds still fire
  // twice. Turning a radio button off, or a group to -1, changes the state without a click.
  const Case cases[] = {
      {"check on", [](EventForm& f) { f.box->setChecked(true); }, box, 1, 0},
      {"check on twice", [](EventForm& f) { f.box->setChecked(true); f.box->setChecked(true); }, box, 1, 0},
      {"check on then off", [](EventForm& f) { f.box->setChecked(true); f.box->setChecked(false); }, box, 2, 0},
      {"check off while off", [](EventForm& f) { f.box->setChecked(false); }, box, 0, 0},
      {"check while hidden and disabled",
       [](EventForm& f) { f.panel->setVisible(false); f.box->setEnabled(false); f.box->setChecked(true); }, box, 1, 0},
      {"radio on", [](EventForm& f) { f.r1->setChecked(true); }, r1, 1, 0},
      {"radio on twice", [](EventForm& f) { f.r1->setChecked(true); f.r1->setChecked(true); }, r1, 1, 0},
      {"radio off fires nothing", [](EventForm& f) { f.r1->setChecked(true); f.r1->setChecked(false); }, r1, 1, 0},
      {"sibling unchecked silently", [](EventForm& f) { f.r1->setChecked(true); f.r2->setChecked(true); }, r1, 1, 0},
      {"checking the sibling fires it", [](EventForm& f) { f.r1->setChecked(true); f.r2->setChecked(true); }, r2, 1, 0},
      {"group index", [](EventForm& f) { f.group->setItemIndex(1); }, group, 1, 0},
      {"group same index", [](EventForm& f) { f.group->setItemIndex(1); f.group->setItemIndex(1); }, group, 1, 0},
      {"group to -1 fires nothing", [](EventForm& f) { f.group->setItemIndex(1); f.group->setItemIndex(-1); }, group, 1, 0},
      {"group clamped high changes once",
       [](EventForm& f) { f.group->setItemIndex(7); f.group->setItemIndex(2); }, group, 1, 0},
      {"group below -1 from -1", [](EventForm& f) { f.group->setItemIndex(-5); }, group, 0, 0},
      {"edit text", [](EventForm& f) { f.edit->setText("1.5"); }, edit, 0, 1},
      {"edit same text", [](EventForm& f) { f.edit->setText("1.5"); f.edit->setText("1.5"); }, edit, 0, 1},
      {"edit empty to empty", [](EventForm& f) { f.edit->setText(""); }, edit, 0, 0},
      {"memo adds", [](EventForm& f) { for (int i = 0; i < 3; ++i) f.memo->Lines()->Add("l"); }, memo, 0, 3},
      {"memo clear counts", [](EventForm& f) { f.memo->Lines()->Add("l"); f.memo->Clear(); }, memo, 0, 2},
      {"memo same text", [](EventForm& f) { f.memo->setText("a\nb"); f.memo->setText("a\r\nb"); }, memo, 0, 1},
      {"memo adds inside update",
       [](EventForm& f) { f.memo->Lines()->BeginUpdate(); f.memo->Lines()->Add("a"); f.memo->Lines()->Add("b"); f.memo->Lines()->EndUpdate(); },
       memo, 0, 2},
      {"bar position", [](EventForm& f) { f.bar->setPosition(10); }, bar, 0, 1},
      {"bar same position", [](EventForm& f) { f.bar->setPosition(10); f.bar->setPosition(10); }, bar, 0, 1},
      {"bar clamped to max twice", [](EventForm& f) { f.bar->setPosition(900); f.bar->setPosition(700); }, bar, 0, 1},
      {"bar max lowered below position", [](EventForm& f) { f.bar->setPosition(300); f.bar->setMax(100); }, bar, 0, 2},
      {"list index fires nothing", [](EventForm& f) { f.list->setItemIndex(1); f.list->setItemIndex(2); }, list, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new form for each case starts the counters and control states afresh, so the order of the
    // table doesn't matter.
    auto* f = new EventForm(Application);
    c.act(*f);
    TObject* t = c.target(*f);
    EXPECT_EQ(f->clicks[t], c.clicks);
    EXPECT_EQ(f->changes[t], c.changes);
    // This is checked for all cases, including those that move the bar, because setting Position
    // from code fires OnChange but not OnScroll.
    EXPECT_EQ(f->scrolls[f->bar], 0) << "OnScroll is for the user only";
    // The form is owned by Application but deleted here, so forms don't pile up while the table
    // runs.
    delete f;
  }
}

TEST_F(Toolkit, StatesAfterProgrammaticChanges) {
  auto* f = new EventForm(Application);
  f->r1->setChecked(true);
  // Checking r2 must clear r1, since both sit in the panel. The case table covers the events of
  // this step; here it is the resulting state that counts.
  f->r2->setChecked(true);
  EXPECT_FALSE(f->r1->Checked());
  EXPECT_TRUE(f->r2->Checked());
  f->other->setChecked(true);  // another parent: no exclusivity across parents
  EXPECT_TRUE(f->r2->Checked());
  EXPECT_TRUE(f->other->Checked());
  // With three items the valid indexes are 0 to 2, and -1 stands for no selection. Values outside
  // go to the nearer end: 7 to 2, and -9 to -1.
  f->group->setItemIndex(7);
  EXPECT_EQ(f->group->ItemIndex(), 2);
  f->group->setItemIndex(-9);
  EXPECT_EQ(f->group->ItemIndex(), -1);
}

TEST_F(Toolkit, HandlersRunInsideTheSetterAndNothingIsDeferred) {
  auto* f = new EventForm(Application);
  std::vector<std::string> order;
  bool guard = false;
  // This replaces the counting handler from the form's table. It captures the locals by reference,
  // so it may run only while this test's variables exist.
  f->box->OnClick = [&](TObject*) {
    if (guard) return;  // the caller's suppression flag
    order.push_back("box");
    f->edit->setText("from box");  // re-entrant: the edit's handler runs before this returns
    order.push_back("box done");
  };
  f->edit->OnChange = [&](TObject*) {
    if (guard) return;
    order.push_back("edit:" + f->edit->Text());
  };
  // Suppressing events with a flag works only if handlers run inside the setter. A queued event
  // would arrive after the flag is cleared and slip past it.
  guard = true;
  f->box->setChecked(true);
  f->edit->setText("quiet");
  guard = false;
  // The flag is already off here, so any event held back from the two setters would now write to
  // order and fail the next check.
  Application->HandlePaints();  // a loop turn delivers nothing late
  EXPECT_TRUE(order.empty());
  // The box was checked under the guard, so false is a real change. The text likewise goes from
  // "quiet" to "from box", which is why the edit's entry falls between the two of the box.
  f->box->setChecked(false);
  EXPECT_EQ(order, (std::vector<std::string>{"box", "edit:from box", "box done"}));
}

TEST_F(Toolkit, UserInputGoesThroughTheSameSetters) {
  auto* f = new EventForm(Application);
  f->Show();
  // One click toggles the box and counts once: the event comes from the change of value, with no
  // second one for the click itself.
  f->box->userClick();
  EXPECT_TRUE(f->box->Checked());
  EXPECT_EQ(f->clicks[f->box], 1);

  f->r1->userClick();
  f->r1->userClick();  // already selected: nothing
  EXPECT_EQ(f->clicks[f->r1], 1);

  f->group->userClickItem(2);
  f->group->userClickItem(2);
  EXPECT_EQ(f->group->ItemIndex(), 2);
  EXPECT_EQ(f->clicks[f->group], 1);

  // Selecting a list item as the user fires OnClick, while setItemIndex from code fires nothing,
  // as the case table shows. The list differs in this from the radio group, which fires for both.
  f->list->userSelect(1);
  EXPECT_EQ(f->list->ItemIndex(), 1);
  EXPECT_EQ(f->clicks[f->list], 1);

  // A disabled container takes no input, but keeps its children's own flags.
  f->panel->setEnabled(false);
  // The click is dropped because of the disabled panel, although the box itself is enabled. Had it
  // gone through, the box would be unchecked and the count 2.
  f->box->userClick();
  EXPECT_TRUE(f->box->Checked());
  EXPECT_TRUE(f->box->Enabled());
  EXPECT_EQ(f->clicks[f->box], 1);

  // User scrolling: OnScroll, then OnChange through Position.
  f->bar->setPageSize(100);
  // The maximum is 500 and the page 100, so the furthest position for the user is 500 - 100 + 1 =
  // 401, and the requested 480 is cut to that.
  f->bar->userScroll(scTrack, 480);
  EXPECT_EQ(f->bar->Position(), 401) << "the thumb reaches Max - PageSize + 1";
  EXPECT_EQ(f->scrolls[f->bar], 1);
  EXPECT_EQ(f->changes[f->bar], 1);
  // The bar is already at its end, so a line down leaves the position at 401 and OnChange stays at
  // one call.
  f->bar->userScroll(scLineDown);
  EXPECT_EQ(f->bar->Position(), 401);
  EXPECT_EQ(f->changes[f->bar], 1);
}

TEST_F(Toolkit, EditKeyPressSeesTheOldTextAndMayCancel) {
  auto* f = new EventForm(Application);
  std::vector<std::string> seen;
  f->edit->setText("12");
  // The caret goes behind the "12", so that the typed '3' is appended and the backspace later
  // removes that same '3'.
  f->edit->setSelStart(2);
  // The key comes by reference, and setting it to 0 cancels it. The handler runs before the key is
  // applied: '3' sees "12", Enter sees "123" and is cancelled, and backspace still sees "123"
  // before it restores "12".
  f->edit->OnKeyPress = [&](TObject*, char& k) {
    seen.push_back(f->edit->Text());
    if (k == 13) k = 0;
  };
  f->edit->userKeyPress('3');
  f->edit->userKeyPress(13);
  f->edit->userKeyPress('\b');
  EXPECT_EQ(seen, (std::vector<std::string>{"12", "123", "123"}));
  EXPECT_EQ(f->edit->Text(), "12");
  EXPECT_EQ(f->changes[f->edit], 3);  // setText, '3', backspace
}

TEST_F(Toolkit, ExceptionEscapingAHandlerGoesToTheExceptionBox) {
  // The title is set because the exception box uses it as its caption, which is checked below.
  Application->setTitle("Morvane");
  auto* f = new TForm(Application);
  auto* b = new TButton(f);
  b->setParent(f);
  b->OnClick = [](TObject*) { throw std::runtime_error("Division by zero"); };
  int after = 0;
  auto* b2 = new TButton(f);
  b2->setParent(f);
  b2->OnClick = [&](TObject*) { ++after; };

  // Stands in for the real message box: it stores caption and text, so the test runs without a
  // window and can compare both.
  struct BoxBackend : TBackend {
    std::vector<std::pair<std::string, std::string>> boxes;
    bool showException(const std::string& c, const std::string& t) override {
      boxes.emplace_back(c, t);
      return true;
    }
  } backend;
  morvane::SetBackend(&backend);
  b->userClick();
  b2->userClick();  // the loop goes on
  // The backend is a local object, so it has to be unregistered before the test returns, or the
  // toolkit would keep a pointer to a destroyed object.
  morvane::SetBackend(nullptr);

  // The user's click goes through the dispatcher, which catches the exception, logs its message
  // and shows the box. The log is compared before the direct Click() call at the end, which throws
  // again.
  EXPECT_EQ(Application->ExceptionLog(), std::vector<std::string>{"Division by zero"});
  ASSERT_EQ(backend.boxes.size(), 1u);
  EXPECT_EQ(backend.boxes[0].first, "Morvane");
  EXPECT_EQ(backend.boxes[0].second, "Division by zero");
  // The second button's handler ran although the first one threw, so one failing handler doesn't
  // stop later input.
  EXPECT_EQ(after, 1);
  // Called from code (not the dispatcher), the exception reaches the caller.
  EXPECT_THROW(b->Click(), std::runtime_error);
}
