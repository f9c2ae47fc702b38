// Edits and memos of the headless model.
#include "gui/edits.h"

#include <algorithm>

#include "gui/clipbrd.h"
#include "gui/forms.h"

using Prop = TBackend::Prop;

// ---- TTextControl ------------------------------------------------------------------------------

TTextControl::TTextControl(TComponent* Owner, int width, int height) : TWinControl(Owner) {
  initColor(clWindow, false);
  setBounds(0, 0, width, height);
  setTabStop(true);
}

void TTextControl::setReadOnly(bool r) { change(readOnly_, r, Prop::ReadOnly); }

// Moving the start drops the selection, so callers set the start first and the length afterwards.
void TTextControl::setSelStart(int s) {
  selStart_ = std::clamp(s, 0, int(content().size()));
  selLength_ = 0;
  notify(Prop::Selection);
}

void TTextControl::setSelLength(int l) {
  // The length is cut at the end of the text: with 10 characters and start 7, asking for 5 selects
  // 3.
  selLength_ = std::clamp(l, 0, std::max(0, int(content().size()) - selStart_));
  notify(Prop::Selection);
}

std::string TTextControl::SelText() const {
  const std::string t = content();
  // substr throws for a start beyond the end, hence the limit; it shortens an overlong length by
  // itself.
  const std::size_t start = std::min(std::size_t(selStart_), t.size());
  return t.substr(start, std::size_t(selLength_));
}

void TTextControl::SelectAll() {
  selStart_ = 0;
  selLength_ = int(content().size());
  notify(Prop::Selection);
}

// Typing, deleting and pasting all pass through here. Replacing 3 characters from position 1 of
// "hello" with "ipp" gives "hippo" and leaves the caret at 4.
void TTextControl::replaceSelection(const std::string& s) {
  const std::string t = content();
  const int start = std::clamp(selStart_, 0, int(t.size()));
  const int len = std::clamp(selLength_, 0, int(t.size()) - start);
  // The selection is empty while the change is seen (OnChange); then the caret follows the insert.
  selStart_ = start;
  selLength_ = 0;
  setContent(t.substr(0, std::size_t(start)) + s + t.substr(std::size_t(start + len)));
  // The content is read again because an OnChange handler may have shortened it.
  selStart_ = std::min(start + int(s.size()), int(content().size()));
  selLength_ = 0;
  notify(Prop::Selection);
}

void TTextControl::CopyToClipboard() {
  // With nothing selected the clipboard keeps what it had.
  if (selLength_ > 0) Clipboard()->setAsText(SelText());
}

void TTextControl::PasteFromClipboard() {
  if (readOnly_) return;
  replaceSelection(pasted(Clipboard()->AsText()));
}

void TTextControl::userKeyPress(char key) {
  if (!acceptsInput()) return;
  dispatch([&] {
    char k = key;
    if (OnKeyPress) OnKeyPress(this, k);
    // The handler sees the key even in a read-only control, and a key it sets to 0 is swallowed.
    if (k == 0 || readOnly_) return;
    if (k == '\b') {
      // Without a selection, backspace selects the character before the caret so that the common
      // replacement deletes it.
      if (selLength_ == 0 && selStart_ > 0) {
        --selStart_;
        selLength_ = 1;
      }
      replaceSelection("");
    } else if (k == '\r' || k == '\n') {
      if (multiLine()) replaceSelection("\n");
    } else if (std::uint8_t(k) >= 32 && k != 127) {
      // The unsigned cast in the test lets bytes above 127 through where char is signed.
      replaceSelection(std::string(1, k));
    }
  });
}

// ---- TEdit -------------------------------------------------------------------------------------

void TEdit::setText(const std::string& t) {
  // A maxLength_ of 0 means no limit. The cut comes before the comparison, so text that differs
  // only beyond the limit causes no notification.
  std::string v = maxLength_ > 0 && int(t.size()) > maxLength_ ? t.substr(0, std::size_t(maxLength_)) : t;
  if (v == text_) return;
  text_ = v;
  // The start is limited first because the room left for the length depends on it.
  selStart_ = std::min(selStart_, int(text_.size()));
  selLength_ = std::min(selLength_, int(text_.size()) - selStart_);
  notify(Prop::Text);
  if (OnChange) OnChange(this);
}

// A one-line edit takes the first line.
std::string TEdit::pasted(const std::string& clip) const {
  return clip.substr(0, clip.find_first_of("\r\n"));
}

void TEdit::userTextEdited(const std::string& t) {
  if (!acceptsInput()) return;
  dispatch([&] {
    setText(t);
    selStart_ = int(text_.size());
    selLength_ = 0;
  });
}

// ---- TMemo -------------------------------------------------------------------------------------

TMemo::TMemo(TComponent* Owner) : TTextControl(Owner, 185, 89) {
  lines_.setObserver([this](TStrings::Change c, int i, int j) { linesChanged(c, i, j); });
}

// The observer holds this, so it is detached before the members are destroyed.
TMemo::~TMemo() { lines_.setObserver(nullptr); }

void TMemo::linesChanged(TStrings::Change c, int i, int) {
  using C = TStrings::Change;
  if (c == C::BeginUpdate) return;
  if (c == C::EndUpdate) {
    // A batch that changed lines ends in a single Text notification; one that changed nothing
    // sends none.
    if (mirrorPending_) {
      mirrorPending_ = false;
      notify(Prop::Text);
    }
    return;
  }
  if (c == C::Clear || c == C::SetText) selStart_ = selLength_ = 0;
  // Inside an update the backend is only marked as out of date. Outside, a line added at the end
  // is reported as LineAdded, and other changes as the full Text.
  if (lines_.UpdateCount() > 0)
    mirrorPending_ = true;
  else
    notify(c == C::Add && i == lines_.Count() - 1 ? Prop::LineAdded : Prop::Text);
  if (OnChange) OnChange(this);
}

// Breaks go between lines only, so "a" and "b" give "a\nb", without the final break that
// TStrings::Text() adds.
std::string TMemo::Text() const {
  std::string out;
  const auto& v = lines_.items();
  std::size_t n = 0;
  for (const auto& s : v) n += s.size() + 1;
  out.reserve(n);
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) out += '\n';
    out += v[i];
  }
  return out;
}

void TMemo::setText(const std::string& t) {
  // Splitting first compares lines and not raw text: "a\r\nb" equals a memo showing "a\nb", so
  // neither the selection nor OnChange is touched.
  TStringList probe;
  probe.setText(t);
  if (probe.items() == lines_.items()) return;
  lines_.setText(t);
}

void TMemo::setScrollBars(TScrollStyle s) { change(scrollBars_, s, Prop::ScrollBars); }

void TMemo::setWordWrap(bool w) { change(wordWrap_, w, Prop::ScrollBars); }

// Turns each kind of line break into one '\n', the form Text() uses, so selection offsets count a
// break as one character: "a\r\nb\rc" becomes "a\nb\nc".
std::string TMemo::pasted(const std::string& clip) const {
  std::string clean;
  for (std::size_t i = 0; i < clip.size(); ++i) {
    if (clip[i] == '\r') {
      clean += '\n';
      if (i + 1 < clip.size() && clip[i + 1] == '\n') ++i;
    } else {
      clean += clip[i];
    }
  }
  return clean;
}

void TMemo::userTextEdited(const std::string& t) {
  if (!acceptsInput()) return;
  dispatch([&] { setText(t); });
}
