/*
 * Edits one of three parts lists as text in a memo. FormCreate loads every list into memory;
 * OpenList picks one, and ShowPartsList turns it into memo lines. From then on the memo is the
 * working copy: paste and typing touch only the memo, and OK parses it back, sorts the values,
 * replaces the list in memory and writes its file. currentList ties Default and OK to the list
 * that was opened, and listModified decides whether OK does anything.
 */
#include "circuitwindows/partsform.h"

#include <filesystem>

#include "app/errorbox.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "app/textpanels.h"
#include "gui/formbuilder.h"

namespace {

using K = TControlKind;
using F = TPartsForm;

constexpr int kMargin = 8;  // the Print button's left: the margin round the memo
constexpr int kButtonTop = 8;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 22;
constexpr int kButtonGap = 2;
constexpr int kMemoHeight = 420;

constexpr int buttonLeft(int i) { return kMargin + i * (kButtonWidth + kButtonGap); }
// The integer division gives 8 + 88 / 3 = 37. The width is 318 + 60 - 8 = 370, so the memo ends at
// x = 378, level with the right edge of the sixth button.
constexpr int kMemoTop = kButtonTop + kButtonHeight * 4 / 3;
constexpr int kMemoWidth = buttonLeft(5) + kButtonWidth - kMargin;

}  // namespace

TPartsForm::TPartsForm(TComponent* Owner) : TForm(Owner) {
  setDesignName("PartsForm");
  setCaption("Standard Parts");
  const morvane::ControlRow rows[] = {
      {.kind = K::Button, .name = "Print", .field = &F::Print,
       .bounds = {buttonLeft(0), kButtonTop, kButtonWidth, kButtonHeight}, .caption = "Print",
       .onClick = &F::PrintClick},
      {.kind = K::Button, .name = "Copy", .field = &F::Copy,
       .bounds = {buttonLeft(1), kButtonTop, kButtonWidth, kButtonHeight}, .caption = "Copy",
       .onClick = &F::CopyClick},
      {.kind = K::Button, .name = "Default", .field = &F::Default,
       .bounds = {buttonLeft(2), kButtonTop, kButtonWidth, kButtonHeight}, .caption = "Default",
       .onClick = &F::DefaultClick},
      {.kind = K::Button, .name = "Paste", .field = &F::Paste,
       .bounds = {buttonLeft(3), kButtonTop, kButtonWidth, kButtonHeight}, .caption = "Paste",
       .onClick = &F::PasteClick},
      {.kind = K::Button, .name = "Save", .field = &F::Save,
       .bounds = {buttonLeft(4), kButtonTop, kButtonWidth, kButtonHeight}, .caption = "OK",
       .onClick = &F::SaveClick},
      {.kind = K::Button, .name = "Cancel", .field = &F::Cancel,
       .bounds = {buttonLeft(5), kButtonTop, kButtonWidth, kButtonHeight}, .caption = "Cancel",
       .onClick = &F::CancelClick},
      {.kind = K::Memo, .name = "Memo", .field = &F::Memo,
       .bounds = {kMargin, kMemoTop, kMemoWidth, kMemoHeight}, .onChange = &F::MemoChange},
  };
  morvane::BuildControls(this, rows);
  Memo->setScrollBars(ssVertical);
  Memo->setWordWrap(false);
  // The handlers are bound before AfterConstruction because that call fires OnCreate; bound later,
  // the lists would never be loaded.
  OnCreate = Bind(this, &TPartsForm::FormCreate);
  OnResize = Bind(this, &TPartsForm::FormResize);
  OnPaint = Bind(this, &TPartsForm::FormPaint);
  AfterConstruction();
}

TPartsForm::~TPartsForm() {
  if (PartsForm == this) PartsForm = nullptr;
}

void TPartsForm::FormCreate(TObject*) {
  setClientWidth(Memo->Left() + Memo->Width() + Print->Left());
  setClientHeight(Memo->Top() + Memo->Height() + Print->Left());
  morvane::CentreOnScreen(this);
  const TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
  if (main != nullptr && main->WindowState() == wsMaximized) setFormStyle(fsStayOnTop);
  for (int d = 0; d < listCount; ++d) lists[d] = LoadPartsList(d);
  listModified = false;
}

void TPartsForm::FormResize(TObject*) {
  Memo->setWidth(ClientWidth() - 2 * Print->Left());
  Memo->setHeight(ClientHeight() - Memo->Top() - Print->Left());
}

void TPartsForm::FormPaint(TObject*) {
  const TColor back = TColor(colourScheme.backcolor);
  // The colour is set only when it differs, since setting it from inside a paint asks for another
  // paint.
  if (Color() != back) setColor(back);
}

void TPartsForm::MemoChange(TObject*) { listModified = true; }

void TPartsForm::ShowPartsList(int d) {
  if (d < 0 || d >= listCount) return;
  // Filling the memo raises MemoChange, so the mark is set again by the end. SaveClick depends on
  // that: without the mark it returns before reaching Close.
  listModified = false;
  TStrings* lines = Memo->Lines();
  lines->BeginUpdate();
  lines->Clear();
  for (const std::string& line : PartsListLines(lists[d])) lines->Add(line);
  lines->EndUpdate();
}

void TPartsForm::OpenList(int d) {
  if (d < 0 || d >= listCount) return;
  currentList = d;
  ShowPartsList(d);
  setCaption("Standard Parts List " + std::to_string(d + 1));
  Show();
}

void TPartsForm::PrintClick(TObject*) { PrintMemo(Memo, "C Code"); }

void TPartsForm::CopyClick(TObject*) {
  // With nothing selected, the whole text is selected first, so Copy then takes the full list.
  if (Memo->SelLength() == 0) Memo->SelectAll();
  Memo->CopyToClipboard();
}

void TPartsForm::PasteClick(TObject*) { Memo->PasteFromClipboard(); }

void TPartsForm::DefaultClick(TObject*) {
  // Only the list in memory and the memo change here; the file keeps its old content until OK
  // writes it.
  lists[currentList] = DefaultPartsList(currentList);
  ShowPartsList(currentList);
}

void TPartsForm::SaveClick(TObject*) {
  if (!listModified) return;
  std::vector<std::string> memoLines;
  const TStrings* lines = Memo->Lines();
  for (int i = 0; i < lines->Count(); ++i) memoLines.push_back(lines->Strings(i));
  PartsLines read = ParsePartsLines(memoLines);
  SortPartValues(read.list);
  // The list in memory takes the edits before the file is written, so after a failed write the two
  // differ until a later OK succeeds. The file gets every title from allTitles, while the list
  // holds the capped set.
  lists[currentList] = read.list;
  const std::string name = PartsFileName(currentList);
  if (!WriteSettingsFile(name, FormatPartsFile(read.allTitles, read.list)).done()) {
    const std::filesystem::path file = SettingsFile(name);
    ShowErrorBox("Error!", "Cannot Save the Parts List", file.empty() ? name : file.string());
    return;
  }
  Close();
}

void TPartsForm::CancelClick(TObject*) { Close(); }
