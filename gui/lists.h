// Lists and grids: TRadioGroup and TListBox with the item selection they share, and
// TStringGrid.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "gui/control.h"
#include "gui/strings.h"

// Keeps an ItemIndex over an item list: item edits keep the index as a number (clamped to the
// last item after a Delete past it, -1 after Clear or when empty); inside BeginUpdate/EndUpdate
// nothing is re-evaluated until EndUpdate clamps once. Never fires an event.
class TItemSelection {
 public:
  explicit TItemSelection(TStrings& items) : items_(items) {}
  int index() const { return index_; }
  // Clamps below -1 to -1 and at or above Count to Count - 1; returns true when it changed.
  bool set(int i);
  // Re-evaluates after an item edit; returns true when the index changed.
  bool itemsChanged(TStrings::Change c);

 private:
  TStrings& items_;
  int index_ = -1;
};

class TRadioGroup : public TWinControl {
 public:
  explicit TRadioGroup(TComponent* Owner);
  ~TRadioGroup() override;
  std::string ClassName() const override { return "TRadioGroup"; }
  TControlKind kind() const override { return TControlKind::RadioGroup; }
  TStrings* Items() { return &items_; }
  int ItemIndex() const { return sel_.index(); }
  // Clamped to -1..Count-1; fires OnClick when it changes to 0 or more.
  void setItemIndex(int i);
  int Columns() const { return columns_; }
  void setColumns(int c);
  // Column-major layout: with k = ceil(Count / Columns) rows, item i sits in column i / k,
  // row i % k.
  int ItemColumn(int i) const;
  int ItemRow(int i) const;
  int RowCount() const;

  // The user clicks item i (a click on the selected one fires nothing).
  void userClickItem(int i);

 private:
  void itemsChanged(TStrings::Change c);
  TStringList items_;
  TItemSelection sel_;
  int columns_ = 1;
};

class TListBox : public TWinControl {
 public:
  explicit TListBox(TComponent* Owner);
  ~TListBox() override;
  std::string ClassName() const override { return "TListBox"; }
  TControlKind kind() const override { return TControlKind::ListBox; }
  TStrings* Items() { return &items_; }
  int ItemIndex() const { return sel_.index(); }
  // Clamped like a radio group's; fires nothing.
  void setItemIndex(int i);
  // The user selects item i: ItemIndex, then OnClick.
  void userSelect(int i);

 private:
  TStringList items_;
  TItemSelection sel_;
};

// ---- grid -----------------------------------------------------------------------------------

using TGridOptions = unsigned;
inline constexpr TGridOptions goFixedVertLine = 1u << 0;
inline constexpr TGridOptions goFixedHorzLine = 1u << 1;
inline constexpr TGridOptions goVertLine = 1u << 2;
inline constexpr TGridOptions goHorzLine = 1u << 3;
inline constexpr TGridOptions goRangeSelect = 1u << 4;
inline constexpr TGridOptions goEditing = 1u << 5;
inline constexpr TGridOptions goTabs = 1u << 6;
inline constexpr TGridOptions goAlwaysShowEditor = 1u << 7;

class TStringGrid : public TWinControl {
 public:
  explicit TStringGrid(TComponent* Owner);
  std::string ClassName() const override { return "TStringGrid"; }
  TControlKind kind() const override { return TControlKind::StringGrid; }
  // Column first. Cells outside ColCount x RowCount are kept too (they show once the grid
  // grows); negative indices read "" and are not stored.
  std::string Cells(int col, int row) const;
  void setCells(int col, int row, const std::string& s);
  int ColCount() const { return colCount_; }
  void setColCount(int n);
  int RowCount() const { return rowCount_; }
  void setRowCount(int n);
  int FixedRows() const { return fixedRows_; }
  void setFixedRows(int n);
  int FixedCols() const { return fixedCols_; }
  void setFixedCols(int n);
  int DefaultColWidth() const { return defaultColWidth_; }
  void setDefaultColWidth(int w);
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void setDefaultRowHeight(int h);
  int ColWidths(int i) const;
  void setColWidths(int i, int w);
  int RowHeights(int i) const;
  void setRowHeights(int i, int h);
  int GridLineWidth() const { return gridLineWidth_; }
  void setGridLineWidth(int w);
  TGridOptions Options() const { return options_; }
  void setOptions(TGridOptions o);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void setScrollBars(TScrollStyle s);
  int Col() const { return col_; }
  int Row() const { return row_; }
  void setCol(int c);
  void setRow(int r);
  // The area inside the border, less the vertical scroll bar while the rows overflow.
  int ClientWidth() const override;
  int ClientHeight() const override;
  static constexpr int kBorder = 2;          // each side
  static constexpr int kScrollBarWidth = 17;

  TNotifyEvent OnSelectCell;

  // The user finished editing a cell / selected a cell (OnClick follows).
  void userEditCell(int col, int row, const std::string& s);
  void userSelectCell(int col, int row);

 private:
  bool vertScrollShown() const;
  std::map<std::pair<int, int>, std::string> cells_;
  int colCount_ = 5, rowCount_ = 5, fixedRows_ = 1, fixedCols_ = 1;
  int defaultColWidth_ = 64, defaultRowHeight_ = 24, gridLineWidth_ = 1;
  std::map<int, int> colWidths_, rowHeights_;
  TGridOptions options_ = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
  TScrollStyle scrollBars_ = ssBoth;
  int col_ = 1, row_ = 1;
};
