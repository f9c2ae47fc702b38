// Radio groups, list boxes and string grids of the headless model.
#include "gui/lists.h"

#include <algorithm>

#include "gui/forms.h"

using Prop = TBackend::Prop;

// ---- item selection, radio group, list box ------------------------------------------------------

bool TItemSelection::set(int i) {
  // In an empty list n - 1 is -1, so any index ends as "nothing selected".
  int n = items_.Count();
  if (i < -1) i = -1;
  if (i >= n) i = n - 1;
  if (i == index_) return false;
  index_ = i;
  return true;
}

bool TItemSelection::itemsChanged(TStrings::Change c) {
  using C = TStrings::Change;
  // Inside a batch the index may be temporarily past the end. A Clear there doesn't reset it:
  // index 3 survives a clear and refill with ten items.
  if (c == C::BeginUpdate || items_.UpdateCount() > 0) return false;
  int before = index_;
  int n = items_.Count();
  if (c == C::Clear) index_ = -1;
  // Deleting the last of five items while it is selected moves index 4 to 3. An edit above the
  // selection keeps the number, so a different item becomes selected.
  if (index_ >= n) index_ = n - 1;
  return index_ != before;
}

// sel_ keeps a reference to items_, so items_ must stay declared before it in the class.
TRadioGroup::TRadioGroup(TComponent* Owner) : TWinControl(Owner), sel_(items_) {
  setBounds(0, 0, 185, 105);
  setTabStop(true);
  items_.setObserver([this](TStrings::Change c, int, int) { itemsChanged(c); });
}

// The observer captures this, so it is removed before items_ is destroyed.
TRadioGroup::~TRadioGroup() { items_.setObserver(nullptr); }

void TRadioGroup::itemsChanged(TStrings::Change c) {
  // The index is corrected before anything is notified, so a listener told about Items already
  // reads a valid ItemIndex.
  bool moved = sel_.itemsChanged(c);
  // Tested again here because a false from sel_ can also mean that the items changed but the index
  // stayed.
  if (c == TStrings::Change::BeginUpdate || items_.UpdateCount() > 0) return;
  notify(Prop::Items);
  if (moved) notify(Prop::ItemIndex);
}

void TRadioGroup::setItemIndex(int i) {
  if (!sel_.set(i)) return;
  notify(Prop::ItemIndex);
  // Clearing the selection to -1 is notified but counts as no click.
  if (ItemIndex() >= 0) Click();
}

void TRadioGroup::setColumns(int c) {
  // At least one column, since RowCount divides by it.
  c = std::clamp(c, 1, 16);
  if (c == columns_) return;
  columns_ = c;
  notify(Prop::Items);
}

// Rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows, so item 5 sits in column 1, row 2.
int TRadioGroup::RowCount() const {
  int n = items_.Count();
  return (n + columns_ - 1) / columns_;
}

int TRadioGroup::ItemColumn(int i) const {
  int k = RowCount();
  // An empty list has no rows; 0 is returned instead of dividing by zero.
  return k > 0 ? i / k : 0;
}

int TRadioGroup::ItemRow(int i) const {
  int k = RowCount();
  return k > 0 ? i % k : 0;
}

void TRadioGroup::userClickItem(int i) {
  // Indices out of range are dropped here, as setItemIndex would clamp them and select an item
  // nobody clicked.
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

void TListBox::setItemIndex(int i) {
  if (sel_.set(i)) notify(Prop::ItemIndex);
}

void TListBox::userSelect(int i) {
  if (!acceptsInput()) return;
  dispatch([&] {
    setItemIndex(i);
    // Fires even when the index didn't change, unlike a radio group.
    Click();
  });
}


// ---- TStringGrid -------------------------------------------------------------------------------

TStringGrid::TStringGrid(TComponent* Owner) : TWinControl(Owner) {
  initColor(clWindow, false);
  setBounds(0, 0, 320, 120);
  setTabStop(true);
}

std::string TStringGrid::Cells(int col, int row) const {
  // Uses find, so reading a missing cell doesn't add an entry.
  auto it = cells_.find({col, row});
  return it == cells_.end() ? std::string() : it->second;
}

void TStringGrid::setCells(int col, int row, const std::string& s) {
  if (col < 0 || row < 0) {
    Application->Log("grid cell index out of bounds");
    return;
  }
  auto it = cells_.find({col, row});
  if (it == cells_.end()) {
    // The map holds only non-empty texts: an empty one is never added, and setting one erases the
    // entry.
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
  // Leaves at least one column that isn't fixed, so the range fixedCols_..colCount_ - 1 used to
  // clamp col_ is never empty. Texts and widths of columns cut off stay stored.
  n = std::max(n, fixedCols_ + 1);
  if (n == colCount_) return;
  colCount_ = n;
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
  // The row count is never below 1, so the upper bound can't go negative.
  n = std::clamp(n, 0, rowCount_ - 1);
  if (n == fixedRows_) return;
  fixedRows_ = n;
  // Pushes the selection out of the fixed rows; lowering the count leaves it where it is.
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
  // A new default discards the widths set for single columns; setting the same default returns
  // above and keeps them.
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
  // Compares with the width in effect, so a column without its own entry gets none when w equals
  // the default.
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

// Adds up the rows with their grid lines. By default 5 * (24 + 1) = 125 exceeds 120 - 4 = 116, so
// the bar shows and ClientWidth is 320 - 4 - 17 = 299.
bool TStringGrid::vertScrollShown() const {
  if (scrollBars_ != ssVertical && scrollBars_ != ssBoth) return false;
  // A wide sum, so that many tall rows don't overflow an int.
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
    // Both coordinates are set before the events, so handlers read the new cell. A fixed cell is
    // clamped: (0, 0) selects (1, 1) by default. The events fire even when the selection stays the
    // same.
    setCol(col);
    setRow(row);
    if (OnSelectCell) OnSelectCell(this);
    Click();
  });
}
