// Item lists and the selections over them, scroll-bar clamping and large memo fills.
#include <functional>

#include "tests/gui/fixture.h"

namespace {

// One edit, run on the items of a radio group and of a list box alike. startIndex is selected
// beforehand, with -1 for none; count and index are what both must report afterwards.
struct ListCase {
  const char* what;
  int startIndex;
  std::function<void(TStrings*)> edit;
  int count;
  int index;
};

// Returns the group's own list rather than a copy, so a caller can go on editing the group through
// the result.
TStrings* fiveItems(TRadioGroup* g) {
  for (const char* s : {"A", "B", "C", "D", "E"}) g->Items()->Add(s);
  return g->Items();
}

}  // namespace

// The selection is a position and does not follow its item. With C selected at 2, inserting at 0
// leaves the index at 2, now on B. It moves only when the list gets too short: deleting item 4 of
// five turns index 4 into 3, and an empty list gives -1. Inside an update the clamp waits for the
// outermost EndUpdate. Clamping at the inner one, while the list is empty, would lose the
// selection, and the nested case would end at -1 instead of 0.
TEST_F(Toolkit, ItemEditsKeepTheIndexAsANumber) {
  const ListCase cases[] = {
      {"add", 2, [](TStrings* s) { s->Add("F"); }, 6, 2},
      {"insert before", 2, [](TStrings* s) { s->Insert(0, "Z"); }, 6, 2},
      {"delete before", 2, [](TStrings* s) { s->Delete(0); }, 4, 2},
      {"delete the selected", 2, [](TStrings* s) { s->Delete(2); }, 4, 2},
      {"delete the last selected", 4, [](TStrings* s) { s->Delete(4); }, 4, 3},
      {"delete all but one", 3, [](TStrings* s) { for (int i = 0; i < 4; ++i) s->Delete(0); }, 1, 0},
      {"delete everything", 3, [](TStrings* s) { while (s->Count()) s->Delete(0); }, 0, -1},
      {"move", 2, [](TStrings* s) { s->Move(2, 0); }, 5, 2},
      {"rename", 2, [](TStrings* s) { s->setStrings(2, "X"); }, 5, 2},
      {"clear", 2, [](TStrings* s) { s->Clear(); }, 0, -1},
      {"clear and refill in an update", 2,
       [](TStrings* s) { s->BeginUpdate(); s->Clear(); for (const char* x : {"a", "b", "c", "d", "e"}) s->Add(x); s->EndUpdate(); }, 5, 2},
      {"refill shorter in an update", 4,
       [](TStrings* s) { s->BeginUpdate(); s->Clear(); s->Add("a"); s->Add("b"); s->EndUpdate(); }, 2, 1},
      {"clear in an update", 2, [](TStrings* s) { s->BeginUpdate(); s->Clear(); s->EndUpdate(); }, 0, -1},
      {"nested updates clamp at the outer end", 3,
       [](TStrings* s) { s->BeginUpdate(); s->BeginUpdate(); s->Clear(); s->EndUpdate(); s->Add("a"); s->EndUpdate(); }, 1, 0},
      {"none selected stays none", -1, [](TStrings* s) { s->Delete(0); s->Add("Q"); }, 5, -1},
      {"out-of-range delete ignored", 2, [](TStrings* s) { s->Delete(9); s->Delete(-1); }, 5, 2},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto* f = new TForm(Application);
    auto* g = new TRadioGroup(f);
    g->setParent(f);
    auto* list = new TListBox(f);
    list->setParent(f);
    int clicks = 0;
    g->OnClick = [&](TObject*) { ++clicks; };
    TStrings* items = fiveItems(g);
    // The list box gets the same strings, so one edit and one expected result fit both controls.
    for (int i = 0; i < 5; ++i) list->Items()->Add(items->Strings(i));
    g->setItemIndex(c.startIndex);
    list->setItemIndex(c.startIndex);
    // Whatever the selection above fired is dropped here; the check below is about the edits
    // alone.
    clicks = 0;
    c.edit(items);
    c.edit(list->Items());
    EXPECT_EQ(items->Count(), c.count);
    EXPECT_EQ(g->ItemIndex(), c.index);
    EXPECT_EQ(list->ItemIndex(), c.index);
    EXPECT_EQ(clicks, 0) << "item edits never fire OnClick";
    // The form owns both controls and frees them with it, so each case starts from new ones.
    delete f;
  }
}

// The index is held between -1 and Count - 1. On an empty list both bounds are -1, so even 0 and 3
// give -1.
TEST_F(Toolkit, ItemIndexIsClampedToTheList) {
  auto* f = new TForm(Application);
  auto* g = new TRadioGroup(f);
  g->setParent(f);
  const std::pair<int, int> onEmpty[] = {{-7, -1}, {0, -1}, {3, -1}};
  for (auto [in, out] : onEmpty) {
    g->setItemIndex(in);
    EXPECT_EQ(g->ItemIndex(), out) << in;
  }
  fiveItems(g);
  // With five items the top is 4, so 5 and 1000 both give 4. The closing -2 starts from a selected
  // item, which shows that a negative index really clears the selection.
  const std::pair<int, int> cases[] = {{-7, -1}, {-1, -1}, {0, 0}, {4, 4}, {5, 4}, {1000, 4}, {-2, -1}};
  for (auto [in, out] : cases) {
    g->setItemIndex(in);
    EXPECT_EQ(g->ItemIndex(), out) << in;
  }
}

// Items run down a column before the next one starts, and the row count is rounded up. Seven items
// in 3 columns make 3 rows: item 5 sits in column 1, row 2, as 1 * 3 + 2 = 5, and the last column
// holds item 6 alone. Three items in 5 columns make one row and leave two columns empty.
TEST_F(Toolkit, RadioGroupColumnsAreColumnMajor) {
  struct Layout {
    int items, columns;
    std::vector<int> firstRow;
  };
  const Layout cases[] = {
      {10, 5, {0, 2, 4, 6, 8}},
      {7, 3, {0, 3, 6}},
      {4, 1, {0}},
      {3, 5, {0, 1, 2}},
  };
  for (const Layout& c : cases) {
    auto* f = new TForm(Application);
    auto* g = new TRadioGroup(f);
    for (int i = 0; i < c.items; ++i) g->Items()->Add(std::to_string(i));
    // The columns are set after the items, so the layout has to follow the current values of both.
    g->setColumns(c.columns);
    std::vector<int> firstRow;
    for (int i = 0; i < c.items; ++i)
      if (g->ItemRow(i) == 0) firstRow.push_back(i);
    EXPECT_EQ(firstRow, c.firstRow) << c.items << " items in " << c.columns << " columns";
    // Every cell holds one item.
    for (int i = 0; i < c.items; ++i)
      EXPECT_EQ(g->ItemColumn(i) * g->RowCount() + g->ItemRow(i), i);
    delete f;
  }
}

TEST_F(Toolkit, StringListTextAndValues) {
  TStringList s;
  // All three line ends split the text, and CR LF counts as one break; taken as two it would add
  // an empty fifth item.
  s.setText("a\r\nb\nc\rd");
  EXPECT_EQ(s.Count(), 4);
  // Text ends every line with a plain LF, the last one too. Reading that back must not make an
  // empty item of the final LF.
  EXPECT_EQ(s.Text(), "a\nb\nc\nd\n");
  TStringList t;
  t.setText(s.Text());
  EXPECT_EQ(t.items(), s.items()) << "Text round trip";

  TStringList colours;
  colours.BeginUpdate();
  colours.Clear();
  for (char c = 'A'; c <= 'P'; ++c) colours.Add(std::string("Color") + c + "=FFFFFF");
  colours.EndUpdate();
  // Replaces the value in its existing line, so the count stays at 16 below.
  colours.setValues("ColorC", "0000FF");
  EXPECT_EQ(colours.Values("ColorC"), "0000FF");
  // "Color" begins every name in the list but equals none: a name has to match up to the equals
  // sign.
  EXPECT_EQ(colours.Values("Color"), "");
  EXPECT_EQ(colours.Count(), 16);
  EXPECT_EQ(colours.Strings(99), "");
}

// Code may set any position up to Max, but a user's scrolling stops where the last page begins, at
// Max - PageSize + 1. With 500 and 100 that is 401, so dragging the thumb to 500 lands there. The
// page size itself is kept between 1 and Max.
TEST_F(Toolkit, ScrollBarClampsQuietly) {
  auto* f = new TForm(Application);
  auto* bar = new TScrollBar(f);
  bar->setParent(f);
  bar->setMax(500);
  bar->setLargeChange(100);
  bar->setSmallChange(2);
  struct Step {
    const char* what;
    std::function<void()> act;
    int position, pageSize;
  };
  // The steps act on one bar and build on each other: page up takes 401 to 301, and line up then
  // takes off the small change of 2. Reordering them changes the expected numbers. Lowering Max to
  // 50 pulls in both the position of 400 and the page size of 100.
  const Step steps[] = {
      {"below min", [&] { bar->setPosition(-3); }, 0, 1},
      {"above max", [&] { bar->setPosition(600); }, 500, 1},
      {"page size 0", [&] { bar->setPageSize(0); }, 500, 1},
      {"page size above max", [&] { bar->setPageSize(900); }, 500, 500},
      {"page size in range", [&] { bar->setPageSize(100); }, 500, 100},
      {"user thumb to the end", [&] { bar->userScroll(scTrack, 500); }, 401, 100},
      {"user page down at the end", [&] { bar->userScroll(scPageDown); }, 401, 100},
      {"user page up", [&] { bar->userScroll(scPageUp); }, 301, 100},
      {"user line up", [&] { bar->userScroll(scLineUp); }, 299, 100},
      {"user top", [&] { bar->userScroll(scTop); }, 0, 100},
      {"user line up at the top", [&] { bar->userScroll(scLineUp); }, 0, 100},
      {"max lowered", [&] { bar->setPosition(400); bar->setMax(50); }, 50, 50},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(bar->Position(), s.position) << s.what;
    EXPECT_EQ(bar->PageSize(), s.pageSize) << s.what;
  }
  EXPECT_TRUE(Application->ExceptionLog().empty()) << "nothing may raise";
}

// Speed is judged by what the backend is sent, not by a clock. Sending the whole text again for
// each line would make the work grow with the square of the line count.
TEST_F(Toolkit, MemoFillOfTenThousandLinesStaysFast) {
  RecordingBackend backend;
  morvane::SetBackend(&backend);
  auto* f = new TForm(Application);
  auto* memo = new TMemo(f);
  memo->setParent(f);
  int changes = 0;
  memo->OnChange = [&](TObject*) { ++changes; };

  memo->Lines()->BeginUpdate();
  for (int i = 0; i < 10000; ++i) memo->Lines()->Add("line " + std::to_string(i));
  memo->Lines()->EndUpdate();

  EXPECT_EQ(changes, 10000) << "every line counts as a change";
  EXPECT_EQ(backend.count(memo, TBackend::Prop::Text), 1) << "the mirror gets the text once";
  EXPECT_EQ(backend.count(memo, TBackend::Prop::LineAdded), 0);

  // Outside an update each Add is one appended line for the mirror, not a whole new text.
  backend.changes.clear();
  // The change counter is not reset here, which is why it reaches 20000, while the backend's
  // record covers this loop alone.
  for (int i = 0; i < 10000; ++i) memo->Lines()->Add("more");
  EXPECT_EQ(backend.count(memo, TBackend::Prop::LineAdded), 10000);
  EXPECT_EQ(backend.count(memo, TBackend::Prop::Text), 0);
  EXPECT_EQ(changes, 20000);
  EXPECT_EQ(memo->Lines()->Count(), 20000);
  EXPECT_EQ(memo->Lines()->Strings(9999), "line 9999");
}

TEST_F(Toolkit, MemoSelectionCopyAndPaste) {
  auto* f = new TForm(Application);
  auto* memo = new TMemo(f);
  memo->setParent(f);
  memo->setText("alpha\nbeta");
  EXPECT_EQ(memo->SelLength(), 0);
  memo->SelectAll();
  // The line break counts as one character: 5 + 1 + 4.
  EXPECT_EQ(memo->SelLength(), 10);
  memo->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "alpha\nbeta");

  Clipboard()->setAsText("X\r\nY");
  memo->setSelStart(2);
  memo->setSelLength(3);  // "pha"
  int changes = 0;
  // Attached after the text and the selection are set, so that only the paste is counted.
  memo->OnChange = [&](TObject*) { ++changes; };
  memo->PasteFromClipboard();
  // The paste replaces "pha" and turns the clipboard's CR LF into LF. The caret then stands at 2 +
  // 3 = 5, the break again being one character.
  EXPECT_EQ(memo->Text(), "alX\nY\nbeta");
  EXPECT_EQ(memo->Lines()->Count(), 3);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(memo->SelStart(), 5);  // caret after the pasted text
}

// Cells are addressed column first, then row.
TEST_F(Toolkit, StringGridCellsAndClientWidth) {
  auto* f = new TForm(Application);
  auto* grid = new TStringGrid(f);
  grid->setParent(f);
  grid->setColCount(3);
  grid->setRowCount(50);
  grid->setFixedCols(0);
  grid->setDefaultRowHeight(17);
  grid->setGridLineWidth(2);
  grid->setBounds(0, 0, 300, 200);
  // Fifty rows overflow 200 pixels: the vertical bar takes its width from the client area.
  EXPECT_EQ(grid->ClientWidth(), 300 - 2 * TStringGrid::kBorder - TStringGrid::kScrollBarWidth);
  // Three rows fit into the height, so the client area gets the bar's width back.
  grid->setRowCount(3);
  EXPECT_EQ(grid->ClientWidth(), 300 - 2 * TStringGrid::kBorder);
  grid->setScrollBars(ssNone);
  // The rows overflow again, but with ssNone no width is set aside for a bar.
  grid->setRowCount(50);
  EXPECT_EQ(grid->ClientWidth(), 300 - 2 * TStringGrid::kBorder);

  grid->setCells(0, 0, "Freq");
  grid->setCells(2, 49, "1.5k");
  grid->setCells(7, 60, "kept");  // outside the grid: kept for when it grows
  // A negative column is ignored on writing and reads as empty, unlike a cell beyond the far
  // edges.
  grid->setCells(-1, 0, "never");
  EXPECT_EQ(grid->Cells(0, 0), "Freq");
  EXPECT_EQ(grid->Cells(2, 49), "1.5k");
  EXPECT_EQ(grid->Cells(1, 1), "");
  EXPECT_EQ(grid->Cells(7, 60), "kept");
  EXPECT_EQ(grid->Cells(-1, 0), "");
  grid->setColWidths(1, 120);
  EXPECT_EQ(grid->ColWidths(1), 120);
  EXPECT_EQ(grid->ColWidths(0), grid->DefaultColWidth());

  int clicks = 0;
  grid->OnClick = [&](TObject*) { ++clicks; };
  // Selecting a cell and then typing into it makes one click in total, not one for each action.
  grid->userSelectCell(2, 5);
  grid->userEditCell(2, 5, "33");
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 5);
  EXPECT_EQ(grid->Cells(2, 5), "33");
  EXPECT_EQ(clicks, 1);
}
