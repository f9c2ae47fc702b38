// Controls: the common TControl members and the concrete controls the windows use.
//
// Accessors: the getter is named as the property (Checked(), Caption(), Items()), the setter
// is setX(v); events are public std::function members (OnClick, OnChange ...). A value set
// from code fires the same handler as a user change, synchronously, exactly when it changes.
// The user* methods are the entry points for user input (from the backend or a test): they
// apply the user's change through the same setters and catch an escaping exception into the
// exception box.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/backend.h"
#include "gui/canvas.h"
#include "gui/object.h"
#include "gui/picture.h"
#include "gui/strings.h"

class TWinControl;
class TForm;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* Owner);
  ~TControl() override;
  std::string ClassName() const override { return "TControl"; }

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

// ---- labels and buttons -------------------------------------------------------------------

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* Owner);
  std::string ClassName() const override { return "TLabel"; }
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
};

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* Owner);
  std::string ClassName() const override { return "TCheckBox"; }
  bool Checked() const { return checked_; }
  // Fires OnClick when the value changes, in both directions, also while hidden or disabled.
  void setChecked(bool c);
  // The user toggles the box (ignored while disabled).
  void userClick() override;

 private:
  bool checked_ = false;
};

class TRadioButton : public TWinControl {
 public:
  explicit TRadioButton(TComponent* Owner);
  std::string ClassName() const override { return "TRadioButton"; }
  bool Checked() const { return checked_; }
  // true on an unchecked button: unchecks the siblings in the same parent (without their
  // OnClick), then fires OnClick. false fires nothing.
  void setChecked(bool c);
  // The user selects this button; on a checked one nothing happens.
  void userClick() override;

 private:
  bool checked_ = false;
};

// ---- text controls ----------------------------------------------------------------------

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* Owner);
  std::string ClassName() const override { return "TEdit"; }
  const std::string& Text() const { return text_; }
  // Fires OnChange when the text changes.
  void setText(const std::string& t);
  bool ReadOnly() const { return readOnly_; }
  void setReadOnly(bool r);
  int MaxLength() const { return maxLength_; }
  void setMaxLength(int m) { maxLength_ = m < 0 ? 0 : m; }
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void setSelStart(int s);
  void setSelLength(int l);
  std::string SelText() const;
  void SelectAll();
  void Clear() { setText(""); }
  void CopyToClipboard();
  void PasteFromClipboard();

  TNotifyEvent OnChange;

  // A typed character: OnKeyPress first (Text still old; it may change or cancel the key
  // with 0), then the character replaces the selection (8 = backspace; 13 is not inserted).
  void userKeyPress(char key) override;
  // The widget's text after a user edit (textEdited).
  void userTextEdited(const std::string& t);

 private:
  void replaceSelection(const std::string& s);
  std::string text_;
  bool readOnly_ = false;
  int maxLength_ = 0;
  int selStart_ = 0, selLength_ = 0;
};

class TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* Owner);
  ~TMemo() override;
  std::string ClassName() const override { return "TMemo"; }
  // Every change of the lines fires OnChange (also between BeginUpdate and EndUpdate, which
  // only hold back the mirror until EndUpdate).
  TStrings* Lines() { return &lines_; }
  // The lines joined by "\n" (no final line end).
  std::string Text() const;
  void setText(const std::string& t);
  void Clear() { lines_.Clear(); }
  bool ReadOnly() const { return readOnly_; }
  void setReadOnly(bool r);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void setScrollBars(TScrollStyle s);
  bool WordWrap() const { return wordWrap_; }
  void setWordWrap(bool w);
  // Selection as offsets into Text().
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void setSelStart(int s);
  void setSelLength(int l);
  std::string SelText() const;
  void SelectAll();
  void CopyToClipboard();
  // Inserts the clipboard text at the caret, replacing the selection.
  void PasteFromClipboard();

  TNotifyEvent OnChange;

  void userTextEdited(const std::string& t);
  void userKeyPress(char key) override;

 private:
  void linesChanged(TStrings::Change c, int i, int j);
  void replaceSelection(const std::string& s);
  TStringList lines_;
  bool readOnly_ = false;
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = true;
  int selStart_ = 0, selLength_ = 0;
  bool mirrorPending_ = false;
};

// ---- lists ----------------------------------------------------------------------------------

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

// ---- containers -----------------------------------------------------------------------------

class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TComponent* Owner);
  std::string ClassName() const override { return "TGroupBox"; }
};

enum TPanelBevel { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* Owner);
  std::string ClassName() const override { return "TPanel"; }
  TPanelBevel BevelOuter() const { return bevelOuter_; }
  void setBevelOuter(TPanelBevel b);
  TPanelBevel BevelInner() const { return bevelInner_; }
  void setBevelInner(TPanelBevel b);

 private:
  TPanelBevel bevelOuter_ = bvRaised;
  TPanelBevel bevelInner_ = bvNone;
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

// ---- scroll bar -----------------------------------------------------------------------------

class TScrollBar : public TWinControl {
 public:
  explicit TScrollBar(TComponent* Owner);
  std::string ClassName() const override { return "TScrollBar"; }
  TScrollBarKind Kind() const { return kind_; }
  void setKind(TScrollBarKind k);
  int Min() const { return min_; }
  int Max() const { return max_; }
  void setMin(int m);
  void setMax(int m);
  // Clamped quietly to Min..Max; OnChange when it changes.
  int Position() const { return position_; }
  void setPosition(int p);
  // Clamped quietly to 1..Max.
  int PageSize() const { return pageSize_; }
  void setPageSize(int p);
  int LargeChange() const { return largeChange_; }
  void setLargeChange(int c);
  int SmallChange() const { return smallChange_; }
  void setSmallChange(int c);
  void SetParams(int position, int min, int max);

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;

  // The user scrolls: the new position (computed from code for line/page steps) is clamped
  // to Min..Max - PageSize + 1, OnScroll may adjust it, then Position is set (OnChange).
  void userScroll(TScrollCode code, int pos = 0);

 private:
  void clampAll();
  TScrollBarKind kind_ = sbHorizontal;
  int min_ = 0, max_ = 100, position_ = 0, pageSize_ = 1;
  int largeChange_ = 1, smallChange_ = 1;
};

// ---- image ----------------------------------------------------------------------------------

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* Owner);
  ~TImage() override;
  std::string ClassName() const override { return "TImage"; }
  TPicture* Picture() { return &picture_; }
  // The first access while the picture is empty creates a bitmap of the current
  // Width x Height filled white; a later resize leaves the bitmap as it is.
  TCanvas* Canvas();
  bool Transparent() const { return transparent_; }
  void setTransparent(bool t);
  bool AutoSize() const { return autoSize_; }
  void setAutoSize(bool a);
  bool Stretch() const { return stretch_; }
  void setStretch(bool s);

 private:
  void pictureChanged();
  TPicture picture_;
  bool transparent_ = false;
  bool autoSize_ = false;
  bool stretch_ = false;
};
