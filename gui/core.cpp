// Backend installation, colours, components, string lists and drawing attributes.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gui/backend.h"
#include "gui/forms.h"
#include "gui/graphics.h"
#include "gui/object.h"
#include "gui/strings.h"

namespace morvane {
namespace {
// Null until SetBackend runs. Only the pointer is kept, so replacing a backend does not delete the
// earlier one.
TBackend* g_backend = nullptr;
}
void SetBackend(TBackend* backend) { g_backend = backend; }
TBackend* Backend() { return g_backend; }
}  // namespace morvane

// ---- colours ---------------------------------------------------------------------------------

TColor ColorToRGB(TColor color) {
  // Zero and above is a literal 0xBBGGRR value, cut to 24 bits. A negative value is a system
  // colour whose low byte picks the entry below: -1 has low byte 255, matches no case and comes
  // out black.
  if (color >= 0) return color & 0xFFFFFF;
  switch (color & 0xFF) {
    case 0: return 0xC8C8C8;  // scroll bar
    case 1: return 0x000000;  // desktop
    case 2: return 0xD1B499;  // active caption
    case 5: return 0xFFFFFF;  // window
    case 6: return 0x646464;  // window frame
    case 8: return 0x000000;  // window text
    case 9: return 0x000000;  // caption text
    case 13: return 0xD77800; // highlight
    case 14: return 0xFFFFFF; // highlight text
    case 15: return 0xF0F0F0; // button face
    case 16: return 0xA0A0A0; // button shadow
    case 17: return 0x6D6D6D; // grey text
    case 18: return 0x000000; // button text
    case 24: return 0xE1FFFF; // info background
    default: return 0x000000;
  }
}

// ---- components ------------------------------------------------------------------------------

TComponent::TComponent(TComponent* Owner) : owner_(Owner) {
  // Being listed makes the owner delete this component in DestroyComponents, so it must come from
  // new unless it is destroyed before its owner.
  if (owner_) owner_->insertComponent(this);
}

TComponent::~TComponent() {
  // Set before the children go, so the flag is already true while their destructors run.
  destroying_ = true;
  DestroyComponents();
  if (owner_) owner_->removeComponent(this);
}

// Works from the back, so the newest component goes first. The list is read afresh on each turn
// because a destructor may remove other entries too.
void TComponent::DestroyComponents() {
  // Each deleted component removes itself from the list.
  while (!components_.empty()) {
    TComponent* last = components_.back();
    // Called before delete, while the derived part of the object still exists.
    last->BeforeDestruction();
    delete last;
    // The destructor has normally unlisted the component already. One still at the back is dropped
    // here, or the next turn would delete it twice.
    if (!components_.empty() && components_.back() == last) components_.pop_back();
  }
}

void TComponent::removeComponent(TComponent* c) {
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) components_.erase(it);
}

TComponent* TComponent::Components(int i) const {
  if (i < 0 || i >= ComponentCount()) return nullptr;
  return components_[std::size_t(i)];
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  // Unnamed components hold an empty name, so without this check the first of them would match.
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (c->name_ == name) return c;
  return nullptr;
}

void TComponent::setName(const std::string& name) {
  if (name == name_) return;
  // Names are unique within one owner, compared with case. The empty name is exempt, so several
  // components may be unnamed.
  if (owner_ && !name.empty()) {
    TComponent* other = owner_->FindComponent(name);
    if (other && other != this)
      throw EComponentError("A component named " + name + " already exists");
  }
  name_ = name;
}

// Takes base when it is free, otherwise the first free numbered form. With Button1 and Button1_1
// already held by siblings, a request for Button1 ends as Button1_2. A name this component holds
// itself counts as free.
void TComponent::setDesignName(const std::string& base) {
  if (!owner_ || !owner_->FindComponent(base) || owner_->FindComponent(base) == this) {
    setName(base);
    return;
  }
  for (int i = 1;; ++i) {
    std::string candidate = base + "_" + std::to_string(i);
    TComponent* other = owner_->FindComponent(candidate);
    if (!other || other == this) {
      setName(candidate);
      return;
    }
  }
}

// ---- string lists ------------------------------------------------------------------------------

void TStrings::changed(Change c, int i, int j) {
  // The observer runs before OnChange and is the only one told about BeginUpdate and EndUpdate.
  // OnChange still fires for each change inside an update.
  if (observer_) observer_(c, i, j);
  if (c != Change::BeginUpdate && c != Change::EndUpdate && OnChange) OnChange(this);
}

std::string TStrings::Strings(int i) const {
  if (i < 0 || i >= Count()) return "";
  return items_[std::size_t(i)];
}

void TStrings::setStrings(int i, const std::string& s) {
  // A bad index is logged and the write dropped, while reading through Strings() gives an empty
  // string without a log entry.
  if (i < 0 || i >= Count()) {
    if (Application) Application->Log("list index out of bounds (" + std::to_string(i) + ")");
    return;
  }
  items_[std::size_t(i)] = s;
  changed(Change::Put, i, i);
}

int TStrings::Add(const std::string& s) {
  items_.push_back(s);
  int i = Count() - 1;
  changed(Change::Add, i, i);
  return i;
}

void TStrings::Insert(int index, const std::string& s) {
  // Out-of-range positions are pulled to the nearest end. At Count() this appends, yet it is
  // reported as Insert and not as Add.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, s);
  changed(Change::Insert, index, index);
}

void TStrings::Delete(int index) {
  if (index < 0 || index >= Count()) {
    if (Application) Application->Log("list index out of bounds (" + std::to_string(index) + ")");
    return;
  }
  items_.erase(items_.begin() + index);
  changed(Change::Delete, index, index);
}

void TStrings::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  if (curIndex < 0 || curIndex >= Count() || newIndex < 0 || newIndex >= Count()) {
    if (Application) Application->Log("list index out of bounds in Move");
    return;
  }
  std::string s = items_[std::size_t(curIndex)];
  items_.erase(items_.begin() + curIndex);
  // newIndex counts in the list after the removal, so the item ends exactly there: moving 0 to 2
  // in A, B, C, D gives B, C, A, D.
  items_.insert(items_.begin() + newIndex, s);
  changed(Change::Move, curIndex, newIndex);
}

void TStrings::Exchange(int a, int b) {
  if (a < 0 || a >= Count() || b < 0 || b >= Count() || a == b) return;
  std::swap(items_[std::size_t(a)], items_[std::size_t(b)]);
  // One Put carries both positions, so an observer must look at i and j; for a plain write they
  // are equal.
  changed(Change::Put, a, b);
}

void TStrings::Clear() {
  items_.clear();
  changed(Change::Clear, 0, 0);
}

int TStrings::IndexOf(const std::string& s) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[std::size_t(i)] == s) return i;
  return -1;
}

void TStrings::AddStrings(const TStrings* other) {
  if (!other) return;
  // Copied first because other may be this very list, which would grow while being walked.
  std::vector<std::string> copy = other->items_;
  BeginUpdate();
  for (const auto& s : copy) Add(s);
  EndUpdate();
}

void TStrings::Assign(const TStrings* other) {
  if (other == this) return;
  // AddStrings opens a nested update, and the counter reports just the outermost pair. A null
  // other leaves the list empty.
  BeginUpdate();
  Clear();
  AddStrings(other);
  EndUpdate();
}

// Each item gets a line break, the last included, so a trailing empty item survives a round trip:
// "a" and "" give "a\n\n", which setText splits back into the same two.
std::string TStrings::Text() const {
  std::string out;
  for (const auto& s : items_) {
    out += s;
    out += '\n';
  }
  return out;
}

void TStrings::setText(const std::string& text) {
  items_.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      items_.push_back(text.substr(start));
      break;
    }
    items_.push_back(text.substr(start, end - start));
    // Steps over the second half of "\r\n", which would otherwise produce an extra empty item.
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  changed(Change::SetText, 0, 0);
}

std::string TStrings::Names(int i) const {
  std::string s = Strings(i);
  std::size_t eq = s.find('=');
  return eq == std::string::npos ? "" : s.substr(0, eq);
}

std::string TStrings::Values(const std::string& name) const {
  for (const auto& s : items_) {
    std::size_t eq = s.find('=');
    // The whole name must match, and the value starts after the first '=': for "a=b=c", name "a"
    // gives "b=c". The first matching item wins.
    if (eq != std::string::npos && s.compare(0, eq, name) == 0 && eq == name.size())
      return s.substr(eq + 1);
  }
  return "";
}

// An empty value keeps the entry as "name=" and does not remove it.
void TStrings::setValues(const std::string& name, const std::string& value) {
  for (int i = 0; i < Count(); ++i) {
    if (Names(i) == name) {
      setStrings(i, name + "=" + value);
      return;
    }
  }
  Add(name + "=" + value);
}

void TStrings::BeginUpdate() {
  if (updateCount_++ == 0) changed(Change::BeginUpdate, 0, 0);
}

void TStrings::EndUpdate() {
  // A surplus EndUpdate is ignored, so the counter cannot drop below zero.
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0) changed(Change::EndUpdate, 0, 0);
}

// ---- drawing attributes -------------------------------------------------------------------------

int FontPixelHeight(int points, int ppi) {
  // Widened before multiplying so that a large size does not overflow int.
  long long num = (long long)points * ppi;
  // Doubling both sides of num / 72 allows adding a half in integers. At 96 ppi, 10 points give
  // 1992 / 144 = 13 pixels and 11 points give 2184 / 144 = 15.
  long long q = (std::llabs(num) * 2 + 72) / 144;  // round half away from zero
  return int(num < 0 ? -q : q);
}

void TPen::setColor(TColor c) {
  if (c == s_.color) return;
  s_.color = c;
  changed();
}
void TPen::setWidth(int w) {
  // Clamped before the comparison, so a negative width on a pen of width 0 reports no change.
  if (w < 0) w = 0;
  if (w == s_.width) return;
  s_.width = w;
  changed();
}
void TPen::setStyle(TPenStyle st) {
  if (st == s_.style) return;
  s_.style = st;
  changed();
}
void TPen::Assign(const TPen* other) {
  if (!other || other == this) return;
  s_ = other->s_;
  mode_ = other->mode_;
  changed();
}

void TBrush::setColor(TColor c) {
  if (c == s_.color) return;
  s_.color = c;
  // Choosing a colour makes a clear brush solid again, as the toolkit does.
  if (s_.style == bsClear) s_.style = bsSolid;
  changed();
}
void TBrush::setStyle(TBrushStyle st) {
  if (st == s_.style) return;
  s_.style = st;
  changed();
}
void TBrush::Assign(const TBrush* other) {
  if (!other || other == this) return;
  s_ = other->s_;
  changed();
}

void TFont::setName(const std::string& n) {
  if (n == s_.name) return;
  s_.name = n;
  changed();
}
void TFont::setSize(int points) {
  if (points < 0) points = -points;
  int h = FontPixelHeight(points, ppi_);
  // Both are compared because size_ may be a rounded value: at 96 ppi a height of 14 stores size
  // 11, while setSize(11) means 15 pixels.
  if (points == size_ && h == s_.pixelHeight) return;
  size_ = points;
  s_.pixelHeight = h;
  changed();
}
void TFont::setHeight(int pixels) {
  if (pixels < 0) pixels = -pixels;
  if (pixels == s_.pixelHeight) return;
  s_.pixelHeight = pixels;
  long long num = (long long)pixels * 72;
  // The reverse of FontPixelHeight, rounded to the nearest point: 16 pixels at 96 ppi give 2400 /
  // 192 = 12.
  size_ = int((num * 2 + ppi_) / (2 * ppi_));
  changed();
}
void TFont::setColor(TColor c) {
  if (c == s_.color) return;
  s_.color = c;
  changed();
}
void TFont::setStyle(TFontStyles st) {
  if (st == s_.style) return;
  s_.style = st;
  changed();
}
void TFont::setPixelsPerInch(int ppi) {
  // Keeps ppi_ positive, which the division in setHeight depends on.
  if (ppi <= 0 || ppi == ppi_) return;
  ppi_ = ppi;
  // The point size stays and the pixels follow: 10 points go from 13 pixels at 96 ppi to 20 at
  // 144.
  s_.pixelHeight = FontPixelHeight(size_, ppi_);
  changed();
}
void TFont::Assign(const TFont* other) {
  if (!other || other == this) return;
  s_.name = other->s_.name;
  s_.color = other->s_.color;
  s_.style = other->s_.style;
  size_ = other->size_;
  // This font keeps its own ppi_. With equal densities the pixel height is copied exactly, since
  // recomputing it from the rounded size could shift it by a pixel.
  s_.pixelHeight = ppi_ == other->ppi_ ? other->s_.pixelHeight : FontPixelHeight(size_, ppi_);
  changed();
}
// Unlike Assign, takes over ppi_ as well and does not call changed(), so the caller must pass the
// new state on itself.
void TFont::assignQuietly(const TFont* other) {
  if (!other || other == this) return;
  s_ = other->s_;
  size_ = other->size_;
  ppi_ = other->ppi_;
}
