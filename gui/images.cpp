// Images and scroll bars of the headless model.
#include "gui/images.h"

#include <algorithm>

#include "gui/forms.h"

using Prop = TBackend::Prop;

// ---- TImage ------------------------------------------------------------------------------------

TImage::TImage(TComponent* Owner) : TGraphicControl(Owner) {
  setBounds(0, 0, 105, 105);
  // The watcher captures this, so the destructor has to detach it.
  picture_.setWatcher([this] { pictureChanged(); });
  picture_.setHolder(this);
}

// Detaches first, because picture_ is destroyed only after this body and must not call back into a
// control that is going away.
TImage::~TImage() {
  picture_.setWatcher(nullptr);
  picture_.setHolder(nullptr);
}

TCanvas* TImage::Canvas() {
  if (!picture_.HasGraphic()) picture_.createBlank(Width(), Height());
  return picture_.Bitmap()->Canvas();
}

// With AutoSize on, the control takes the picture's size. An empty picture leaves the bounds
// alone, yet Picture is still notified.
void TImage::pictureChanged() {
  if (autoSize_ && picture_.HasGraphic()) setBounds(Left(), Top(), picture_.Width(), picture_.Height());
  notify(Prop::Picture);
}

void TImage::setTransparent(bool t) { change(transparent_, t, Prop::Picture); }

void TImage::setAutoSize(bool a) {
  if (a == autoSize_) return;
  autoSize_ = a;
  // Turning AutoSize on fits the control at once; turning it off keeps the current bounds.
  pictureChanged();
}

void TImage::setStretch(bool s) { change(stretch_, s, Prop::Picture); }

// ---- TScrollBar --------------------------------------------------------------------------------

TScrollBar::TScrollBar(TComponent* Owner) : TWinControl(Owner) {
  setBounds(0, 0, 121, 17);
  setTabStop(true);
}

void TScrollBar::setKind(TScrollBarKind k) {
  if (k == kind_) return;
  kind_ = k;
  // Swaps the sides: the default 121 x 17 bar becomes 17 x 121.
  setBounds(Left(), Top(), Height(), Width());
  notify(Prop::Range);
}

// Restores Min <= Max first, since the later clamps rely on it. The range is notified before the
// position: with Position 80, setMax(50) notifies Range, then moves to 50 and fires OnChange.
void TScrollBar::clampAll() {
  if (max_ < min_) max_ = min_;
  pageSize_ = std::clamp(pageSize_, 1, std::max(1, max_));
  notify(Prop::Range);
  setPosition(position_);
}

void TScrollBar::setMin(int m) {
  if (m == min_) return;
  min_ = m;
  if (max_ < min_) max_ = min_;
  clampAll();
}

void TScrollBar::setMax(int m) {
  if (m == max_) return;
  max_ = std::max(m, min_);
  clampAll();
}

void TScrollBar::setPosition(int p) {
  p = std::clamp(p, min_, max_);
  if (p == position_) return;
  position_ = p;
  notify(Prop::Position);
  if (OnChange) OnChange(this);
}

void TScrollBar::setPageSize(int p) {
  // The inner max keeps the upper bound at 1 or more when Max is zero or negative.
  p = std::clamp(p, 1, std::max(1, max_));
  if (p == pageSize_) return;
  pageSize_ = p;
  notify(Prop::Range);
}

void TScrollBar::setLargeChange(int c) {
  c = std::max(1, c);
  if (c == largeChange_) return;
  largeChange_ = c;
  notify(Prop::Range);
}

void TScrollBar::setSmallChange(int c) {
  c = std::max(1, c);
  if (c == smallChange_) return;
  smallChange_ = c;
  notify(Prop::Range);
}

void TScrollBar::SetParams(int position, int min, int max) {
  min_ = min;
  max_ = std::max(max, min);
  pageSize_ = std::clamp(pageSize_, 1, std::max(1, max_));
  notify(Prop::Range);
  // Set last, so the position is clamped against the new range only and OnChange fires at most
  // once.
  setPosition(position);
}

void TScrollBar::userScroll(TScrollCode code, int pos) {
  if (!acceptsInput()) return;
  dispatch([&] {
    // The last position that still shows a full page: 0..100 with PageSize 10 gives 91. A page
    // larger than the range falls back to Min, which keeps the clamp bounds ordered.
    int top = std::max(min_, max_ - pageSize_ + 1);
    int p = position_;
    switch (code) {
      case scLineUp: p -= smallChange_; break;
      case scLineDown: p += smallChange_; break;
      case scPageUp: p -= largeChange_; break;
      case scPageDown: p += largeChange_; break;
      case scPosition:
      case scTrack: p = pos; break;
      case scTop: p = min_; break;
      case scBottom: p = top; break;
      case scEndScroll: break;
    }
    p = std::clamp(p, min_, top);
    if (OnScroll) OnScroll(this, code, p);
    // Clamps again, but to Min..Max, so a handler may go past top.
    setPosition(p);
  });
}
