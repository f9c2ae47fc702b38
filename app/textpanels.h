#pragma once
// Saving and printing the text panels (netlists, data tables, coefficient vectors).
//
// Each of the main window's three save dialogs has its numbered name proposal and a folder
// file in the settings folder that remembers the last folder it saved to:
//   SaveCir  "ckt"  "cir"  "cir%d"  "cirdirectory.ini"
//   SaveData "dat"  "Data" "data%d" "datadirectory.ini"
//   SaveVec  "dat"  "Vec"  "vec%d"  "vecdirectory.ini"

#include <string>

#include "gui/gui.h"

enum class TextPanelKind { Circuit, Data, Vector };

// The dialog's name, default extension, initial file name and filter, as the main window
// gives its SaveCir, SaveData and SaveVec.
void SetUpTextPanelDialog(TSaveDialog* dialog, TextPanelKind kind);

// The kind a dialog serves, from its name ("SaveCir", "SaveData", "SaveVec"); a dialog of
// another name is treated as SaveCir.
TextPanelKind TextPanelKindOf(const TSaveDialog* dialog);

// "cir3", "data1", ...: the numbered name of the kind.
std::string NumberedPanelName(TextPanelKind kind, int n);
const char* PanelFolderFile(TextPanelKind kind);

// Proposes the first numbered name not yet taken in the dialog's folder, runs the dialog and
// writes the panel's lines (blank lines kept) to the chosen file. A file that cannot be
// created or written is reported in the error box; the folder file and the dialog's folder
// are updated only after the file was created.
void SaveMemoToFile(TMemo* memo, TSaveDialog* dialog);

// Runs the print dialog (a fresh one when none is given), then prints the panel's lines in
// portrait as a job named by `title` ("Frequency Data", "Filter Netlist" ...): 57 lines on
// the first page, 56 on each later one. The title names the job; it is not printed.
void PrintMemo(TMemo* memo, const std::string& title, TPrintDialog* dialog = nullptr);
