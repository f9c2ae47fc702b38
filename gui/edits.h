// Edits and memos: the one-line TEdit and the many-line TMemo, and the text editing they share.
#pragma once

#include <string>

#include "gui/control.h"
#include "gui/strings.h"

// What an edit and a memo share: the read-only flag, the selection as offsets into the text,
// the clipboard and typing.
class TTextControl : public TWinControl {
 public:
  bool ReadOnly() const { return readOnly_; }
  void setReadOnly(bool r);
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void setSelStart(int s);
  void setSelLength(int l);
  std::string SelText() const;
  void SelectAll();
  void CopyToClipboard();
  // Replaces the selection with the clipboard text (an edit takes its first line).
  void PasteFromClipboard();

  // A typed character: OnKeyPress first (the text still old; it may change or cancel the key
  // with 0), then the character replaces the selection (8 = backspace; Enter starts a line in
  // a memo and is not inserted in an edit).
  void userKeyPress(char key) override;

 protected:
  TTextControl(TComponent* Owner, int width, int height);
  virtual std::string content() const = 0;
  virtual void setContent(const std::string& t) = 0;
  // The clipboard text as this control takes it.
  virtual std::string pasted(const std::string& clip) const = 0;
  virtual bool multiLine() const = 0;
  void replaceSelection(const std::string& s);
  int selStart_ = 0, selLength_ = 0;

 private:
  bool readOnly_ = false;
};

class TEdit : public TTextControl {
 public:
  explicit TEdit(TComponent* Owner) : TTextControl(Owner, 121, 21) {}
  std::string ClassName() const override { return "TEdit"; }
  TControlKind kind() const override { return TControlKind::Edit; }
  const std::string& Text() const { return text_; }
  // Fires OnChange when the text changes.
  void setText(const std::string& t);
  int MaxLength() const { return maxLength_; }
  void setMaxLength(int m) { maxLength_ = m < 0 ? 0 : m; }
  void Clear() { setText(""); }

  TNotifyEvent OnChange;

  // The widget's text after a user edit (textEdited).
  void userTextEdited(const std::string& t);

 protected:
  std::string content() const override { return text_; }
  void setContent(const std::string& t) override { setText(t); }
  std::string pasted(const std::string& clip) const override;
  bool multiLine() const override { return false; }

 private:
  std::string text_;
  int maxLength_ = 0;
};

class TMemo : public TTextControl {
 public:
  explicit TMemo(TComponent* Owner);
  ~TMemo() override;
  std::string ClassName() const override { return "TMemo"; }
  TControlKind kind() const override { return TControlKind::Memo; }
  // Every change of the lines fires OnChange (also between BeginUpdate and EndUpdate, which
  // only hold back the mirror until EndUpdate).
  TStrings* Lines() { return &lines_; }
  // The lines joined by "\n" (no final line end); the selection counts in it.
  std::string Text() const;
  void setText(const std::string& t);
  void Clear() { lines_.Clear(); }
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void setScrollBars(TScrollStyle s);
  bool WordWrap() const { return wordWrap_; }
  void setWordWrap(bool w);

  TNotifyEvent OnChange;

  void userTextEdited(const std::string& t);

 protected:
  std::string content() const override { return Text(); }
  void setContent(const std::string& t) override { setText(t); }
  // Line ends become "\n".
  std::string pasted(const std::string& clip) const override;
  bool multiLine() const override { return true; }

 private:
  void linesChanged(TStrings::Change c, int i, int j);
  TStringList lines_;
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = true;
  bool mirrorPending_ = false;
};
