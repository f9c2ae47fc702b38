// Edits and memos: the one-line TEdit and the many-line TMemo.
#pragma once

#include <string>

#include "gui/control.h"
#include "gui/strings.h"

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* Owner);
  std::string ClassName() const override { return "TEdit"; }
  TControlKind kind() const override { return TControlKind::Edit; }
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
  TControlKind kind() const override { return TControlKind::Memo; }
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
