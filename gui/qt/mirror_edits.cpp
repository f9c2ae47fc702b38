// Edits and memos as QLineEdit and QPlainTextEdit: the model's text, selection and read-only
// flag, and the user's edits back into the model.
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextBlock>

#include <algorithm>

#include "gui/edits.h"
#include "gui/qt/painter.h"
#include "gui/qt/widgets.h"

namespace morvane::qt {

using Prop = TBackend::Prop;
using Background = KindMirror::Background;

namespace {

// ---- edits ----

QWidget* createEdit(QtBackendImpl&, TControl*, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setFrame(true);
  // textEdited fires for the user's edits only, not for setText, so text that syncEdit puts into
  // the widget does not come back here as input.
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
    auto* m = modelFor<TEdit>(e);
    if (!m) return;
    // Taken before the model runs, because setText below moves the cursor to the end of the text.
    const int cursor = e->cursorPosition();
    // A handler run by this call may remove the control, so the widget's model is looked up again
    // before m is used.
    QtBackendImpl::guarded([m, text] { m->userTextEdited(fromQString(text)); });
    // A handler may have changed the text: the widget shows the model's.
    if (modelFor<TEdit>(e) && toQString(m->Text()) != e->text()) {
      QSignalBlocker block(e);
      e->setText(toQString(m->Text()));
      // The model's text may be shorter than what was typed: with the cursor at 5 and the text now
      // "abc", it lands at 3.
      e->setCursorPosition(std::min(cursor, int(e->text().size())));
    }
  });
  return e;
}

void syncEdit(QtBackendImpl&, TControl* c, QWidget* w, Prop prop) {
  auto* model = static_cast<TEdit*>(c);
  auto* e = static_cast<QLineEdit*>(w);
  switch (prop) {
    case Prop::Text: {
      const QString text = toQString(model->Text());
      // Setting equal text would still move the cursor to the end and drop the selection, so a
      // text the widget already shows is left alone.
      if (e->text() != text) e->setText(text);
      break;
    }
    case Prop::ReadOnly: e->setReadOnly(model->ReadOnly()); break;
    case Prop::Selection:
      if (model->SelLength() > 0)
        e->setSelection(model->SelStart(), model->SelLength());
      else
        e->setCursorPosition(model->SelStart());
      break;
    default: break;
  }
}

// The selection is not shown here; it reaches the widget only through a later Prop::Selection.
void syncEditAll(QtBackendImpl& impl, TControl* c, QWidget*) {
  impl.sync(c, Prop::Text);
  impl.sync(c, Prop::ReadOnly);
}

void takeEditSelection(TControl* c, QWidget* w) {
  auto* edit = static_cast<TEdit*>(c);
  auto* line = static_cast<QLineEdit*>(w);
  if (edit->ReadOnly()) return;
  // selectionStart() is -1 without a selection, so the cursor position stands in for it. With
  // "ell" selected in "hello" the model gets start 1 and length 3; with only a cursor after the
  // "h" it gets 1 and 0.
  const int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
  const int length = line->hasSelectedText() ? int(line->selectedText().size()) : 0;
  edit->setSelStart(start);
  edit->setSelLength(length);
}

// ---- memos ----

QWidget* createMemo(QtBackendImpl&, TControl*, QWidget* parent) {
  auto* memo = new MemoWidget(parent);
  memo->setTabChangesFocus(true);
  // Unlike textEdited, contentsChanged also fires when the program changes the document. The
  // applying flag tells the two apart: syncMemoText sets it around its own changes.
  QObject::connect(memo->document(), &QTextDocument::contentsChanged, memo, [memo] {
    if (memo->applying) return;
    auto* m = modelFor<TMemo>(memo);
    if (!m) return;
    const QString text = memo->toPlainText();
    // While the model takes the text, syncMemoText returns at once, so the text is not written
    // back under the user's cursor.
    memo->applying = true;
    QtBackendImpl::guarded([m, text] { m->userTextEdited(fromQString(text)); });
    memo->applying = false;
  });
  return memo;
}

void syncMemoText(TMemo* model, MemoWidget* memo, bool lineAdded) {
  if (memo->applying) return;  // the model is taking the user's own edit
  memo->applying = true;
  {
    // This silences the memo's own signals only; the document is a separate object, and its
    // contentsChanged is held off by applying.
    QSignalBlocker block(memo);
    // An added line is appended alone, without comparing or replacing the whole text. With no
    // lines in the model the full comparison runs instead.
    if (lineAdded && model->Lines()->Count() > 0) {
      memo->appendPlainText(toQString(model->Lines()->Strings(model->Lines()->Count() - 1)));
    } else {
      const QString text = toQString(model->Text());
      if (memo->toPlainText() != text) memo->setPlainText(text);
    }
  }
  memo->applying = false;
}

void syncMemo(QtBackendImpl&, TControl* c, QWidget* w, Prop prop) {
  auto* model = static_cast<TMemo*>(c);
  auto* memo = static_cast<MemoWidget*>(w);
  switch (prop) {
    case Prop::Text:
    case Prop::LineAdded: syncMemoText(model, memo, prop == Prop::LineAdded); break;
    case Prop::ReadOnly: memo->setReadOnly(model->ReadOnly()); break;
    case Prop::Selection: {
      QTextCursor cursor = memo->textCursor();
      // characterCount() includes the final paragraph separator, so the last valid position is one
      // less: "abc" counts 4 and gives 3.
      const int size = memo->document()->characterCount() - 1;
      cursor.setPosition(std::clamp(model->SelStart(), 0, size));
      // The first setPosition places the anchor and this one extends the selection from it. Start
      // 2 and length 10 in "abc" clamp to 2 and 3, selecting the "c".
      cursor.setPosition(std::clamp(model->SelStart() + model->SelLength(), 0, size),
                         QTextCursor::KeepAnchor);
      // textCursor() returned a copy, so the selection shows only once it is set back.
      memo->setTextCursor(cursor);
      break;
    }
    case Prop::ScrollBars: {
      const TScrollStyle s = model->ScrollBars();
      memo->setVerticalScrollBarPolicy(s == ssVertical || s == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                       : Qt::ScrollBarAlwaysOff);
      memo->setHorizontalScrollBarPolicy(s == ssHorizontal || s == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                           : Qt::ScrollBarAlwaysOff);
      // Word wrap is applied only in this case, together with the scroll bars.
      memo->setLineWrapMode(model->WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
      break;
    }
    default: break;
  }
}

void syncMemoAll(QtBackendImpl& impl, TControl* c, QWidget*) {
  impl.sync(c, Prop::ScrollBars);
  impl.sync(c, Prop::Text);
  impl.sync(c, Prop::ReadOnly);
}

void takeMemoSelection(TControl* c, QWidget* w) {
  auto* memo = static_cast<TMemo*>(c);
  if (memo->ReadOnly()) return;
  // Without a selection both ends equal the cursor position, so the length comes out 0 with no
  // separate case as in takeEditSelection.
  const QTextCursor cursor = static_cast<QPlainTextEdit*>(w)->textCursor();
  memo->setSelStart(cursor.selectionStart());
  memo->setSelLength(cursor.selectionEnd() - cursor.selectionStart());
}

}  // namespace

constinit const KindMirror kEditMirror{
    .create = createEdit, .sync = syncEdit, .syncAll = syncEditAll,
    .takeSelection = takeEditSelection, .background = Background::Base};

constinit const KindMirror kMemoMirror{
    .create = createMemo, .sync = syncMemo, .syncAll = syncMemoAll,
    .takeSelection = takeMemoSelection, .background = Background::Base};

}  // namespace morvane::qt
