// Edits and memos of the headless model.
#include "gui/edits.h"

#include <algorithm>

#include "gui/clipbrd.h"
#include "gui/forms.h"

using Prop = TBackend::Prop;

// ---- TEdit -------------------------------------------------------------------------------------

TEdit::TEdit(TComponent* Owner) : TWinControl(Owner) {
  initColor(clWindow, false);
  setBounds(0, 0, 121, 21);
  setTabStop(true);
}

void TEdit::setText(const std::string& t) {
  std::string v = maxLength_ > 0 && int(t.size()) > maxLength_ ? t.substr(0, std::size_t(maxLength_)) : t;
  if (v == text_) return;
  text_ = v;
  selStart_ = std::min(selStart_, int(text_.size()));
  selLength_ = std::min(selLength_, int(text_.size()) - selStart_);
  notify(Prop::Text);
  if (OnChange) OnChange(this);
}

void TEdit::setReadOnly(bool r) { change(readOnly_, r, Prop::ReadOnly); }

void TEdit::setSelStart(int s) {
  selStart_ = std::clamp(s, 0, int(text_.size()));
  selLength_ = 0;
  notify(Prop::Selection);
}

void TEdit::setSelLength(int l) {
  selLength_ = std::clamp(l, 0, int(text_.size()) - selStart_);
  notify(Prop::Selection);
}

std::string TEdit::SelText() const { return text_.substr(std::size_t(selStart_), std::size_t(selLength_)); }

void TEdit::SelectAll() {
  selStart_ = 0;
  selLength_ = int(text_.size());
  notify(Prop::Selection);
}

void TEdit::replaceSelection(const std::string& s) {
  int start = std::clamp(selStart_, 0, int(text_.size()));
  int len = std::clamp(selLength_, 0, int(text_.size()) - start);
  std::string t = text_.substr(0, std::size_t(start)) + s + text_.substr(std::size_t(start + len));
  selStart_ = start;
  selLength_ = 0;
  setText(t);
  selStart_ = std::min(start + int(s.size()), int(text_.size()));
  notify(Prop::Selection);
}

void TEdit::CopyToClipboard() {
  if (selLength_ > 0) Clipboard()->setAsText(SelText());
}

void TEdit::PasteFromClipboard() {
  if (readOnly_) return;
  std::string s = Clipboard()->AsText();
  std::size_t eol = s.find_first_of("\r\n");
  if (eol != std::string::npos) s.resize(eol);  // a one-line edit takes the first line
  replaceSelection(s);
}

void TEdit::userKeyPress(char key) {
  if (!acceptsInput()) return;
  dispatch([&] {
    char k = key;
    if (OnKeyPress) OnKeyPress(this, k);
    if (k == 0 || readOnly_) return;
    if (k == '\b') {
      if (selLength_ == 0 && selStart_ > 0) {
        --selStart_;
        selLength_ = 1;
      }
      replaceSelection("");
    } else if (std::uint8_t(k) >= 32 && k != 127) {
      replaceSelection(std::string(1, k));
    }
  });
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

TMemo::TMemo(TComponent* Owner) : TWinControl(Owner) {
  initColor(clWindow, false);
  setBounds(0, 0, 185, 89);
  setTabStop(true);
  lines_.setObserver([this](TStrings::Change c, int i, int j) { linesChanged(c, i, j); });
}

TMemo::~TMemo() { lines_.setObserver(nullptr); }

void TMemo::linesChanged(TStrings::Change c, int i, int) {
  using C = TStrings::Change;
  if (c == C::BeginUpdate) return;
  if (c == C::EndUpdate) {
    if (mirrorPending_) {
      mirrorPending_ = false;
      notify(Prop::Text);
    }
    return;
  }
  if (c == C::Clear || c == C::SetText) selStart_ = selLength_ = 0;
  if (lines_.UpdateCount() > 0)
    mirrorPending_ = true;
  else
    notify(c == C::Add && i == lines_.Count() - 1 ? Prop::LineAdded : Prop::Text);
  if (OnChange) OnChange(this);
}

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
  TStringList probe;
  probe.setText(t);
  if (probe.items() == lines_.items()) return;
  lines_.setText(t);
}

void TMemo::setReadOnly(bool r) { change(readOnly_, r, Prop::ReadOnly); }

void TMemo::setScrollBars(TScrollStyle s) { change(scrollBars_, s, Prop::ScrollBars); }

void TMemo::setWordWrap(bool w) { change(wordWrap_, w, Prop::ScrollBars); }

void TMemo::setSelStart(int s) {
  selStart_ = std::clamp(s, 0, int(Text().size()));
  selLength_ = 0;
  notify(Prop::Selection);
}

void TMemo::setSelLength(int l) {
  selLength_ = std::clamp(l, 0, std::max(0, int(Text().size()) - selStart_));
  notify(Prop::Selection);
}

std::string TMemo::SelText() const {
  std::string t = Text();
  std::size_t start = std::min(std::size_t(selStart_), t.size());
  return t.substr(start, std::size_t(selLength_));
}

void TMemo::SelectAll() {
  selStart_ = 0;
  selLength_ = int(Text().size());
  notify(Prop::Selection);
}

void TMemo::replaceSelection(const std::string& s) {
  std::string t = Text();
  int start = std::clamp(selStart_, 0, int(t.size()));
  int len = std::clamp(selLength_, 0, int(t.size()) - start);
  t = t.substr(0, std::size_t(start)) + s + t.substr(std::size_t(start + len));
  setText(t);
  selStart_ = std::min(start + int(s.size()), int(Text().size()));
  selLength_ = 0;
  notify(Prop::Selection);
}

void TMemo::CopyToClipboard() {
  if (selLength_ > 0) Clipboard()->setAsText(SelText());
}

void TMemo::PasteFromClipboard() {
  if (readOnly_) return;
  std::string s = Clipboard()->AsText(), clean;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      clean += '\n';
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      clean += s[i];
    }
  }
  replaceSelection(clean);
}

void TMemo::userTextEdited(const std::string& t) {
  if (!acceptsInput()) return;
  dispatch([&] { setText(t); });
}

void TMemo::userKeyPress(char key) {
  if (!acceptsInput()) return;
  dispatch([&] {
    char k = key;
    if (OnKeyPress) OnKeyPress(this, k);
    if (k == 0 || readOnly_) return;
    if (k == '\b') {
      if (selLength_ == 0 && selStart_ > 0) {
        --selStart_;
        selLength_ = 1;
      }
      replaceSelection("");
    } else if (k == '\r' || k == '\n') {
      replaceSelection("\n");
    } else if (std::uint8_t(k) >= 32 && k != 127) {
      replaceSelection(std::string(1, k));
    }
  });
}
