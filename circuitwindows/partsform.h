#pragma once
// The "Standard Parts" window: one of the three parts lists as plain text in a memo, edited
// by the user and written back to its file by OK. The lists are read from their files when
// the window is created; after that they change only through OK and Default. Closing hides
// the window; Cancel drops the memo's edits.

#include <string>

#include "circuitwindows/partslist.h"
#include "gui/gui.h"

class TPartsForm : public TForm {
 public:
  explicit TPartsForm(TComponent* Owner);
  ~TPartsForm() override;
  std::string ClassName() const override { return "TPartsForm"; }

  static constexpr int listCount = 3;
  PartsList lists[listCount];
  int currentList = 0;
  bool listModified = false;

  TMemo* Memo = nullptr;
  TButton* Print = nullptr;
  TButton* Copy = nullptr;
  TButton* Default = nullptr;
  TButton* Paste = nullptr;
  TButton* Save = nullptr;  // "OK"
  TButton* Cancel = nullptr;

  // Fills the memo with list d (a change of the memo: listModified ends up set).
  void ShowPartsList(int d);
  // Opens the window on list d ("Standard Parts List <d + 1>"), as a parts button does.
  void OpenList(int d);

  void FormCreate(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormPaint(TObject* Sender);
  void MemoChange(TObject* Sender);
  void PrintClick(TObject* Sender);
  void CopyClick(TObject* Sender);
  void PasteClick(TObject* Sender);
  void DefaultClick(TObject* Sender);
  // Reads the memo into the current list and writes its file; closes the window unless the
  // file could not be written (then the error box says so and the edits stay on screen).
  void SaveClick(TObject* Sender);
  void CancelClick(TObject* Sender);
};

// The parts window, created by the first parts button.
inline TPartsForm* PartsForm = nullptr;
