/*
 * Ties three kinds of text panel to their save dialogs through one table of names, patterns and
 * folder files, and saves or prints a memo's lines. The dialog's name carries the kind: set-up
 * stores it, and a save reads it back to pick the numbered name and the folder file. Printing uses
 * neither the table nor the kind.
 */
#include "app/textpanels.h"

#include "app/errorbox.h"
#include "app/settingsfolder.h"
#include "os/files.h"
#include "os/host.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

struct PanelRole {
  const char* dialogName;
  const char* extension;
  const char* initialName;
  const char* numbered;  // printf pattern of one int
  const char* folderFile;
  const char* filter;
};

const PanelRole& roleOf(TextPanelKind kind) {
  static const PanelRole roles[] = {
      {"SaveCir", "ckt", "cir", "cir%d", "cirdirectory.ini",
       "Circuit Files (*.ckt)|*.ckt|All Files (*.*)|*.*"},
      {"SaveData", "dat", "Data", "data%d", "datadirectory.ini",
       "Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt|All Files|*.*"},
      {"SaveVec", "dat", "Vec", "vec%d", "vecdirectory.ini",
       "Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt|All Files|*.*"},
  };
  // The enum value is the row index, so the rows must stay in the order Circuit, Data, Vector.
  return roles[static_cast<int>(kind)];
}

}  // namespace

void SetUpTextPanelDialog(TSaveDialog* dialog, TextPanelKind kind) {
  const PanelRole& role = roleOf(kind);
  dialog->setName(role.dialogName);
  dialog->setDefaultExt(role.extension);
  dialog->setFileName(role.initialName);
  dialog->setFilter(role.filter);
}

TextPanelKind TextPanelKindOf(const TSaveDialog* dialog) {
  if (dialog->Name() == "SaveData") return TextPanelKind::Data;
  if (dialog->Name() == "SaveVec") return TextPanelKind::Vector;
  return TextPanelKind::Circuit;
}

std::string NumberedPanelName(TextPanelKind kind, int n) {
  char text[32];
  std::snprintf(text, sizeof text, roleOf(kind).numbered, n);
  return text;
}

const char* PanelFolderFile(TextPanelKind kind) { return roleOf(kind).folderFile; }

void SaveMemoToFile(TMemo* memo, TSaveDialog* dialog) {
  const TextPanelKind kind = TextPanelKindOf(dialog);
  const fs::path folder(dialog->InitialDir());
  // With cir1.ckt and cir2.ckt in the folder the proposal is "cir3", set without its extension. If
  // all 10000 names are taken, the dialog keeps the file name it had.
  for (int n = 1; n <= 10000; ++n) {
    const std::string name = NumberedPanelName(kind, n);
    if (!morvane::os::fileExists(folder / (name + "." + dialog->DefaultExt()))) {
      dialog->setFileName(name);
      break;
    }
  }

  if (!dialog->Execute()) return;
  const std::string chosen = dialog->FileName();

  // The file first: a save that cannot create it says so and leaves the remembered folder
  // as it was.
  morvane::os::OutputFile out(chosen);
  if (!out.isOpen()) {
    ShowErrorBox("Error!", "The file could not be created:", chosen);
    return;
  }
  const std::string savedFolder = fs::path(chosen).parent_path().string();
  WriteFolderFile(PanelFolderFile(kind), savedFolder);  // a folder file that fails is skipped
  dialog->setInitialDir(savedFolder);

  const TStrings* lines = memo->Lines();
  std::string text;
  // Every line gets a newline, the last one too; an empty memo gives an empty file.
  for (int i = 0; i < lines->Count(); ++i) text.append(lines->Strings(i)).push_back('\n');
  out.write(text);
  if (!out.close()) ShowErrorBox("Error!", "The file could not be written completely:", chosen);
}

void PrintMemo(TMemo* memo, const std::string& title, TPrintDialog* dialog) {
  // Owns only the dialog made here, until the function returns; a caller's dialog is not deleted.
  std::unique_ptr<TPrintDialog> own;
  if (dialog == nullptr) {
    own = std::make_unique<TPrintDialog>(nullptr);
    dialog = own.get();
  }
  if (!dialog->Execute()) return;

  TPrinter* printer = Printer();
  printer->setOrientation(poPortrait);
  printer->setTitle(title);
  printer->BeginDoc();
  TCanvas* canvas = printer->Canvas();
  canvas->Font()->Assign(memo->Font());
  canvas->Font()->setSize(11);

  const int width = printer->PageWidth();
  const int height = printer->PageHeight();
  // Positions scale with the page, taken as 1024 units wide and 721 high. Multiplying before
  // dividing matters in integers: a height of 7210 gives top 200 and step 120, while 12 / 721
  // alone would be 0.
  const int x = width * 20 / 1024;
  const int top = height * 20 / 721;
  const int step = height * 12 / 721;
  const TStrings* lines = memo->Lines();
  int y = top;
  for (int i = 0; i < lines->Count(); ++i) {
    canvas->TextOut(x, y, lines->Strings(i));
    y += step;
    // 57 lines on the first page (indices 0 to 56), 56 on every later one.
    if (i > 0 && i % 56 == 0 && i + 1 < lines->Count()) {
      // The test on the count avoids a blank last page: with exactly 57 lines, index 56 starts no
      // new one.
      printer->NewPage();
      y = top;
    }
  }
  printer->EndDoc();
}
