// Printer, clipboard and the common dialogs.
#include <deque>
#include <filesystem>

#include "gui/clipbrd.h"
#include "gui/dialogs.h"
#include "gui/forms.h"
#include "gui/printers.h"

// ---- printer -----------------------------------------------------------------------------------

TPrinter::TPrinter() { canvas_.Font()->setPixelsPerInch(PixelsPerInch()); }
// The canvas holds a plain pointer to the surface it draws on, so it lets go before the printer's
// own members are destroyed.
TPrinter::~TPrinter() { canvas_.setHandle(nullptr); }

void TPrinter::setOrientation(TPrinterOrientation o) {
  if (printing_) {
    Application->Log("printer orientation cannot change while printing");
    return;
  }
  orientation_ = o;
}

namespace {
struct PageGeometry {
  int w, h, dpi;
};
// The backend's page size is taken as it stands, since it was asked for this orientation. Without
// one, the portrait constants serve, with width and height exchanged for landscape; the dpi stays
// the same.
PageGeometry pageGeometry(TPrinterOrientation o) {
  PageGeometry g{TPrinter::kPortraitWidth, TPrinter::kPortraitHeight, TPrinter::kDpi};
  if (TBackend* b = morvane::Backend(); b && b->printerPage(o, g.w, g.h, g.dpi)) return g;
  if (o == poLandscape) std::swap(g.w, g.h);
  return g;
}
}  // namespace

int TPrinter::PageWidth() const { return pageGeometry(orientation_).w; }
int TPrinter::PageHeight() const { return pageGeometry(orientation_).h; }
int TPrinter::PixelsPerInch() const { return pageGeometry(orientation_).dpi; }

// Starts a recorded page, painted white over its whole area. The canvas gets only a raw pointer:
// the shared pointer in the page's entry keeps the surface alive while the canvas draws on it.
void TPrinter::addPage() {
  auto surface = std::make_shared<TRecordingDevice>(PageWidth(), PageHeight());
  surface->fillRect(TBrushState{clWhite, bsSolid}, TRect(0, 0, PageWidth(), PageHeight()));
  pages_.push_back(Page{title_, orientation_, jobs_, surface});
  canvas_.setHandle(surface.get());
}

void TPrinter::BeginDoc() {
  if (printing_) throw EInvalidOperation("Printing in progress");
  printing_ = true;
  aborted_ = false;
  ++jobs_;
  pageNumber_ = 1;
  // The resolution can differ from the one the constructor saw, as the orientation or the backend
  // may have changed since, so it is taken again for each document.
  canvas_.Font()->setPixelsPerInch(PixelsPerInch());
  canvas_.setPenPos(TPoint(0, 0));
  backendSurface_ = nullptr;
  // A null surface, or no backend, sends the whole document to recorded pages; NewPage and EndDoc
  // choose their path by this same pointer.
  if (TBackend* b = morvane::Backend()) backendSurface_ = b->printerBeginDoc(this);
  if (backendSurface_)
    canvas_.setHandle(backendSurface_);
  else
    addPage();
}

void TPrinter::NewPage() {
  if (!printing_) throw EInvalidOperation("Printer is not currently printing");
  ++pageNumber_;
  canvas_.setPenPos(TPoint(0, 0));
  // A backend document keeps the surface it was given in BeginDoc for all its pages, so the canvas
  // handle is left alone here.
  if (backendSurface_) {
    if (TBackend* b = morvane::Backend()) b->printerNewPage(this);
  } else {
    addPage();
  }
}

void TPrinter::EndDoc() {
  if (!printing_) {
    Application->Log("EndDoc without BeginDoc ignored");
    return;
  }
  // The canvas is detached before the backend ends the document, so it never points at a surface
  // the backend may then drop.
  canvas_.setHandle(nullptr);
  if (backendSurface_)
    if (TBackend* b = morvane::Backend()) b->printerEndDoc(this);
  backendSurface_ = nullptr;
  printing_ = false;
}

// The flag is set after EndDoc has closed the document and stays until the next BeginDoc. With no
// document open, nothing changes.
void TPrinter::Abort() {
  if (!printing_) return;
  EndDoc();
  aborted_ = true;
}

TPrinter* Printer() {
  static TPrinter printer;
  return &printer;
}

// ---- clipboard -----------------------------------------------------------------------------------

std::string TClipboard::AsText() const {
  // The backend's text wins, even over a text set here; the copy kept here answers only when the
  // backend gives none.
  std::string s;
  if (TBackend* b = morvane::Backend(); b && b->clipboardGetText(s)) return s;
  return hasText_ ? text_ : std::string();
}

void TClipboard::setAsText(const std::string& t) {
  text_ = t;
  hasText_ = true;
  // The clipboard holds a text or a picture, not both: setting either drops the other, as Assign
  // does in turn.
  picture_.reset();
  if (TBackend* b = morvane::Backend()) b->clipboardSetText(t);
}

bool TClipboard::HasText() const {
  std::string s;
  if (TBackend* b = morvane::Backend(); b && b->clipboardGetText(s)) return !s.empty();
  return hasText_;
}

void TClipboard::Assign(const TPicture* picture) {
  if (!picture || !picture->graphic()) return;
  Assign(picture->graphic());
}

// The pixels are assigned to a bitmap of the clipboard's own, so the caller keeps its bitmap. A
// null one leaves the contents as they were.
void TClipboard::Assign(const TBitmap* bitmap) {
  if (!bitmap) return;
  picture_ = std::make_unique<TBitmap>();
  picture_->Assign(bitmap);
  text_.clear();
  hasText_ = false;
  if (TBackend* b = morvane::Backend()) b->clipboardSetPicture(*bitmap);
}

bool TClipboard::HasPicture() const { return picture_ != nullptr; }

bool TClipboard::GetPicture(TBitmap& out) const {
  if (TBackend* b = morvane::Backend(); b && b->clipboardGetPicture(out)) return true;
  if (!picture_) return false;
  out.Assign(picture_.get());
  return true;
}

void TClipboard::Clear() {
  text_.clear();
  hasText_ = false;
  picture_.reset();
}

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}

// ---- dialogs -------------------------------------------------------------------------------------

namespace morvane {
namespace {
// Held in a function so that the queue exists from its first use, even during static
// initialisation elsewhere.
std::deque<DialogAnswers::Answer>& queue() {
  static std::deque<DialogAnswers::Answer> q;
  return q;
}
std::vector<DialogAnswers::Kind>& runList() {
  static std::vector<DialogAnswers::Kind> r;
  return r;
}
}  // namespace

void DialogAnswers::push(const Answer& a) { queue().push_back(a); }
namespace {
DialogAnswers::Answer answer(DialogAnswers::Kind kind, bool ok) {
  DialogAnswers::Answer a;
  a.kind = kind;
  a.ok = ok;
  return a;
}
}  // namespace
// The name is kept as typed; the dialog that takes the answer completes it with its own extension
// and directory.
void DialogAnswers::pushOpen(const std::string& typed, bool ok) {
  Answer a = answer(Kind::Open, ok);
  a.fileName = typed;
  push(a);
}
void DialogAnswers::pushSave(const std::string& typed, bool ok) {
  Answer a = answer(Kind::Save, ok);
  a.fileName = typed;
  push(a);
}
void DialogAnswers::pushPrint(bool ok) { push(answer(Kind::Print, ok)); }
void DialogAnswers::pushColor(TColor c, bool ok) {
  Answer a = answer(Kind::Color, ok);
  a.color = c;
  push(a);
}
bool DialogAnswers::empty() { return queue().empty(); }
void DialogAnswers::clear() {
  queue().clear();
  runList().clear();
}
const std::vector<DialogAnswers::Kind>& DialogAnswers::runs() { return runList(); }

// Answers go strictly in order. With Save then Open queued, an Open run is cancelled and both
// stay; a Save run then takes the first, and the next Open run succeeds. On false, `out` is
// untouched.
bool DialogAnswers::take(Kind kind, Answer& out) {
  // Noted before the checks, so cancelled runs are listed too.
  runList().push_back(kind);
  if (queue().empty()) {
    Application->Log("dialog run with no answer queued: Cancel");
    return false;
  }
  if (queue().front().kind != kind) {
    // The queued answer is for another dialog: it stays for that one.
    Application->Log("dialog run does not match the queued answer: Cancel");
    return false;
  }
  out = queue().front();
  queue().pop_front();
  return true;
}

void ResetServices() {
  DialogAnswers::clear();
  Printer()->clearPages();
  Clipboard()->Clear();
}

}  // namespace morvane

// Splits name and mask pairs: "Text|*.txt; *.csv|All|*.*" gives Text with two masks and All with
// one. A last name without a mask part is dropped.
std::vector<std::pair<std::string, std::vector<std::string>>> TOpenDialog::FilterEntries() const {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The `<=` keeps the empty part after a closing bar; an empty filter must be excluded, or it
  // would yield one empty part.
  while (start <= filter_.size() && !filter_.empty()) {
    std::size_t bar = filter_.find('|', start);
    parts.push_back(filter_.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::vector<std::string> masks;
    const std::string& m = parts[i + 1];
    std::size_t s = 0;
    while (s <= m.size()) {
      std::size_t semi = m.find(';', s);
      std::string one = m.substr(s, semi == std::string::npos ? std::string::npos : semi - s);
      std::size_t a = one.find_first_not_of(' '), b = one.find_last_not_of(' ');
      // Spaces around a mask are trimmed, and a blank mask is skipped.
      if (a != std::string::npos) masks.push_back(one.substr(a, b - a + 1));
      if (semi == std::string::npos) break;
      s = semi + 1;
    }
    out.emplace_back(parts[i], masks);
  }
  return out;
}

// With extension "dat" and directory "/data/in", "run1" becomes "/data/in/run1.dat" and "../a.txt"
// becomes "/data/a.txt". An absolute name ignores the directory. The path is tidied as text only,
// so the file need not exist.
std::string TOpenDialog::resolve(const std::string& typed) const {
  std::filesystem::path p(typed);
  std::string name = typed;
  if (!defaultExt_.empty() && !p.filename().has_extension()) name += "." + defaultExt_;
  std::filesystem::path full(name);
  if (full.is_relative() && !initialDir_.empty()) full = std::filesystem::path(initialDir_) / full;
  return full.lexically_normal().string();
}

// `save` may be true only for a TSaveDialog, because of the cast below.
bool TOpenDialog::executeAs(bool save) {
  if (TBackend* b = morvane::Backend()) {
    int r = save ? b->executeSave(static_cast<TSaveDialog*>(this)) : b->executeOpen(this);
    // From the backend, 1 is accepted and any other non-negative result is a cancel; a negative
    // one passes the run to the queued answers.
    if (r >= 0) return r == 1;
  }
  morvane::DialogAnswers::Answer a;
  if (!morvane::DialogAnswers::take(save ? morvane::DialogAnswers::Kind::Save : morvane::DialogAnswers::Kind::Open, a))
    return false;
  // A queued cancel is used up as well, but leaves the file name and filter index as they were.
  if (!a.ok) return false;
  fileName_ = resolve(a.fileName);
  if (a.filterIndex > 0) filterIndex_ = a.filterIndex;
  return true;
}

bool TOpenDialog::Execute() { return executeAs(false); }
bool TSaveDialog::Execute() { return executeAs(true); }

bool TPrintDialog::Execute() {
  if (TBackend* b = morvane::Backend()) {
    int r = b->executePrint(this);
    if (r >= 0) return r == 1;
  }
  morvane::DialogAnswers::Answer a;
  return morvane::DialogAnswers::take(morvane::DialogAnswers::Kind::Print, a) && a.ok;
}

// The colour is replaced here only by an accepted queued answer.
bool TColorDialog::Execute() {
  if (TBackend* b = morvane::Backend()) {
    int r = b->executeColor(this);
    if (r >= 0) return r == 1;
  }
  morvane::DialogAnswers::Answer a;
  if (!morvane::DialogAnswers::take(morvane::DialogAnswers::Kind::Color, a) || !a.ok) return false;
  color_ = a.color;
  return true;
}
