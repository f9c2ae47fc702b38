// Radio groups, list boxes and string grids: a group box of radio buttons, QListWidget and
// QTableWidget, with the user's choices and cell edits back into the model.
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTableWidget>

#include <algorithm>

#include "gui/lists.h"
#include "gui/qt/device.h"
#include "gui/qt/widgets.h"

namespace morvane::qt {

using Prop = TBackend::Prop;
using Background = KindMirror::Background;

// Mirrors three kinds of model controls as Qt widgets, each through a KindMirror table holding a
// create function, a per-property sync and a full sync. Signal handlers look the model up again
// with modelFor at each event, do nothing if there is none, and pass the user's action on inside
// QtBackendImpl::guarded. In the other direction the sync functions read the model's current state
// and write it into the widget. The grid model addresses a cell as column, row and Qt as row,
// column, so the order swaps between them.
QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  QtBackendImpl* impl = currentImpl();
  auto* grid = modelFor<TStringGrid>(this->parent());
  if (editor && grid && impl) {
    // Registers the editor under the grid's model, so that the handler below can find that model
    // from the line edit alone.
    impl->models.insert(editor, grid);
    editor->installEventFilter(impl->keyFilter());
    const int col = index.column(), row = index.row();
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      // textEdited fires for the user's typing but not for setText, so filling the editor with the
      // cell's old text is not taken for an edit. The model follows each keystroke instead of
      // waiting for the editor to close.
      QObject::connect(line, &QLineEdit::textEdited, line, [line, col, row](const QString& t) {
        if (auto* g = modelFor<TStringGrid>(line))
          QtBackendImpl::guarded([g, col, row, t] { g->userEditCell(col, row, fromQString(t)); });
      });
    }
    // By the time destroyed is emitted the editor is no more than a QObject, so the pointer serves
    // only as a key here. The backend is fetched afresh because it may be gone before the editor
    // is.
    QObject::connect(editor, &QObject::destroyed, [editor] {
      if (QtBackendImpl* now = currentImpl()) now->models.remove(editor);
    });
  }
  return editor;
}

namespace {

// ---- radio groups ----

QWidget* createRadioGroup(QtBackendImpl&, TControl*, QWidget* parent) {
  auto* group = new RadioGroupWidget(parent);
  // QWidget::setStyle takes no ownership, so the style must outlive the group. syncRadioGroup asks
  // this same style for the room inside the frame.
  group->setStyle(groupFrameStyle());
  return group;
}

void syncRadioGroup(QtBackendImpl& impl, TControl* c, QWidget* w) {
  auto* group = static_cast<RadioGroupWidget*>(w);
  auto* model = static_cast<TRadioGroup*>(c);
  const int count = model->Items()->Count();
  // Texts and checks are re-read below; only the number of buttons changes.
  while (int(group->buttons.size()) > count) {
    // Buttons are added and removed only at the back, so the index each click handler captured
    // stays right: going from 5 items to 3 drops buttons 4 and 3, while 0 to 2 keep theirs.
    QRadioButton* b = group->buttons.back();
    group->buttons.pop_back();
    impl.models.remove(b);
    // The deletion waits for the event loop, since this could be running inside the button's own
    // clicked signal. Until then the button would still show, hence the hide.
    b->hide();
    b->deleteLater();
  }
  while (int(group->buttons.size()) < count) {
    const int i = int(group->buttons.size());
    auto* b = new QRadioButton(group);
    // With Qt's exclusivity off, the model's ItemIndex alone decides which button is checked, and
    // all of them can be unchecked when it matches none.
    b->setAutoExclusive(false);
    b->installEventFilter(impl.keyFilter());
    impl.models.insert(b, c);
    QObject::connect(b, &QRadioButton::clicked, b, [b, group, i] {
      auto* m = modelFor<TRadioGroup>(group);
      if (!m) return;
      QtBackendImpl::guarded([m, i] { m->userClickItem(i); });
      // The model's click handling may have removed the control, so it is looked up again before m
      // is used. Qt has already toggled the button: clicking the checked button 2 unchecks it, and
      // with ItemIndex still 2 it is checked again here.
      if (modelFor<TRadioGroup>(group)) {
        QSignalBlocker block(b);
        b->setChecked(m->ItemIndex() == i);
      }
    });
    b->show();
    group->buttons.push_back(b);
  }
  for (int i = 0; i < count; ++i) {
    QRadioButton* b = group->buttons[std::size_t(i)];
    QSignalBlocker block(b);
    b->setText(toQString(model->Items()->Strings(i)));
    b->setChecked(model->ItemIndex() == i);
  }
  // Column-major layout inside the frame, below the caption: the rows share the inside's
  // height, the columns its width after a small indent.
  const int rows = std::max(1, model->RowCount());
  const int columns = std::max(1, model->Columns());
  QStyleOptionGroupBox option;
  option.initFrom(group);
  option.text = group->title();
  const QRect inside =
      group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, group);
  constexpr int indent = 4;
  // Inside a 204 by 90 frame with 2 columns and 3 rows, columns are (204 - 4) / 2 = 100 wide and
  // rows 30 high. The button in column 1, row 2 then sits 104 from the left and 60 from the top,
  // 20 high because of the cap.
  const int rowHeight = std::max(1, inside.height() / rows);
  const int colWidth = std::max(1, (inside.width() - indent) / columns);
  for (int i = 0; i < count; ++i) {
    const int col = model->ItemColumn(i), row = model->ItemRow(i);
    group->buttons[std::size_t(i)]->setGeometry(inside.left() + indent + col * colWidth,
                                                 inside.top() + row * rowHeight, colWidth,
                                                 std::min(rowHeight, 20));
  }
}

void syncRadioGroupProp(QtBackendImpl& impl, TControl* c, QWidget* w, Prop prop) {
  switch (prop) {
    // The buttons follow the caption, the frame's size, the font and the items.
    case Prop::Caption:
      static_cast<QGroupBox*>(w)->setTitle(toQString(c->Caption()));
      syncRadioGroup(impl, c, w);
      break;
    case Prop::Geometry:
    case Prop::Font:
    case Prop::Items:
    case Prop::ItemIndex: syncRadioGroup(impl, c, w); break;
    default: break;
  }
}

// Items is enough for a full sync of both radio groups and list boxes, as their handlers re-read
// ItemIndex along with the texts.
void syncItemsAll(QtBackendImpl& impl, TControl* c, QWidget*) { impl.sync(c, Prop::Items); }

// ---- list boxes ----

QWidget* createListBox(QtBackendImpl&, TControl*, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // Programmatic changes run under a signal blocker, so this is the user's selection.
  QObject::connect(list, &QListWidget::currentRowChanged, list, [list](int row) {
    auto* m = modelFor<TListBox>(list);
    // Row -1 means that no item is current, and is not reported to the model as a choice.
    if (m && row >= 0) QtBackendImpl::guarded([m, row] { m->userSelect(row); });
  });
  return list;
}

void syncListBox(QtBackendImpl&, TControl* c, QWidget* w, Prop prop) {
  if (prop != Prop::Items && prop != Prop::ItemIndex) return;
  auto* list = static_cast<QListWidget*>(w);
  auto* model = static_cast<TListBox*>(c);
  if (prop == Prop::Items) {
    list->clear();
    for (const std::string& s : model->Items()->items()) list->addItem(toQString(s));
  }
  // Needed after a refill too, because clear() drops the current row. An ItemIndex of -1 leaves
  // the list without a current item.
  list->setCurrentRow(model->ItemIndex());
}

// ---- grids ----

QWidget* createGrid(QtBackendImpl&, TControl*, QWidget* parent) {
  auto* grid = new QTableWidget(parent);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->setItemDelegate(new GridDelegate(grid));
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // itemChanged also fires for changes of flags or background, so only a text that differs from
  // the model's counts as an edit. When the editor closes, text the model already took over during
  // typing is not sent a second time.
  QObject::connect(grid, &QTableWidget::itemChanged, grid, [grid](QTableWidgetItem* item) {
    auto* m = modelFor<TStringGrid>(grid);
    if (!m || !item) return;
    const int col = item->column(), row = item->row();
    const std::string text = fromQString(item->text());
    if (m->Cells(col, row) != text)
      QtBackendImpl::guarded([m, col, row, text] { m->userEditCell(col, row, text); });
  });
  QObject::connect(grid, &QTableWidget::currentCellChanged, grid,
                   [grid](int row, int col, int, int) {
                     auto* m = modelFor<TStringGrid>(grid);
                     if (m && row >= 0 && col >= 0)
                       QtBackendImpl::guarded([m, col, row] { m->userSelectCell(col, row); });
                   });
  return grid;
}

void syncGrid(TControl* c, QWidget* w, bool layout) {
  auto* grid = static_cast<QTableWidget*>(w);
  auto* model = static_cast<TStringGrid*>(c);
  // Filling cells and moving the current cell would otherwise emit itemChanged and
  // currentCellChanged, and come back to the model as the user's actions.
  QSignalBlocker block(grid);
  if (layout) {
    grid->setColumnCount(model->ColCount());
    grid->setRowCount(model->RowCount());
    for (int i = 0; i < model->ColCount(); ++i) grid->setColumnWidth(i, model->ColWidths(i));
    for (int i = 0; i < model->RowCount(); ++i) grid->setRowHeight(i, model->RowHeights(i));
    grid->setShowGrid(model->GridLineWidth() > 0);
    const bool editing = (model->Options() & goEditing) != 0;
    grid->setEditTriggers(editing ? QAbstractItemView::AllEditTriggers
                                  : QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation((model->Options() & goTabs) != 0);
    const TScrollStyle s = model->ScrollBars();
    grid->setHorizontalScrollBarPolicy(s == ssHorizontal || s == ssBoth ? Qt::ScrollBarAsNeeded
                                                                         : Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(s == ssVertical || s == ssBoth ? Qt::ScrollBarAsNeeded
                                                                     : Qt::ScrollBarAlwaysOff);
  }
  const QColor fixedColor = resolveColor(clBtnFace);
  for (int row = 0; row < model->RowCount(); ++row) {
    for (int col = 0; col < model->ColCount(); ++col) {
      const QString text = toQString(model->Cells(col, row));
      QTableWidgetItem* item = grid->item(row, col);
      if (!item) {
        item = new QTableWidgetItem(text);
        grid->setItem(row, col, item);
      } else if (item->text() != text) {
        item->setText(text);
      }
      // With one fixed row and one fixed column, row 0 and column 0 are fixed and the cell at
      // column 1, row 1 is the first that can be selected and edited.
      const bool fixed = row < model->FixedRows() || col < model->FixedCols();
      Qt::ItemFlags flags = Qt::ItemIsEnabled;
      if (!fixed) flags |= Qt::ItemIsSelectable | Qt::ItemIsEditable;
      // Setting only what differs spares unchanged cells a change notification and a repaint.
      if (item->flags() != flags) item->setFlags(flags);
      if (fixed && item->background().color() != fixedColor) item->setBackground(fixedColor);
    }
  }
  if (model->Row() < grid->rowCount() && model->Col() < grid->columnCount())
    grid->setCurrentCell(model->Row(), model->Col());
}

void syncGridProp(QtBackendImpl&, TControl* c, QWidget* w, Prop prop) {
  switch (prop) {
    case Prop::Cells: syncGrid(c, w, false); break;
    case Prop::ScrollBars:
    case Prop::GridLayout: syncGrid(c, w, true); break;
    default: break;
  }
}

// A GridLayout sync also goes through the cells and the current cell, so this one property brings
// the whole grid up to date.
void syncGridAll(QtBackendImpl& impl, TControl* c, QWidget*) { impl.sync(c, Prop::GridLayout); }

}  // namespace

constinit const KindMirror kRadioGroupMirror{
    .create = createRadioGroup, .sync = syncRadioGroupProp, .syncAll = syncItemsAll};

constinit const KindMirror kListBoxMirror{
    .create = createListBox, .sync = syncListBox, .syncAll = syncItemsAll,
    .background = Background::Base};

constinit const KindMirror kGridMirror{
    .create = createGrid, .sync = syncGridProp, .syncAll = syncGridAll,
    .background = Background::Base};

}  // namespace morvane::qt
