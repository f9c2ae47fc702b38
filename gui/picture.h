// TBitmap and TPicture: an image with its own drawing surface and canvas.
#pragma once

#include <memory>

#include "gui/backend.h"
#include "gui/canvas.h"

class TBitmap : public TPersistent {
 public:
  // The surface comes from the backend when it supplies one, else a recording device.
  TBitmap();
  TBitmap(int w, int h);
  // A bitmap a control shows: what is drawn on it shows at once.
  TBitmap(int w, int h, TComponent* holder);
  ~TBitmap() override;
  std::string ClassName() const override { return "TBitmap"; }

  int Width() const;
  int Height() const;
  void setWidth(int w) { setSize(w, Height()); }
  void setHeight(int h) { setSize(Width(), h); }
  void setSize(int w, int h);
  TCanvas* Canvas() { return &canvas_; }
  TCanvasDevice* device() const { return device_.get(); }
  // The recording surface, or null when the backend supplied the surface.
  TRecordingDevice* recording() const;
  // A copy of this bitmap's pixels (same size, copied with copyRect).
  void Assign(const TBitmap* other);
  bool Empty() const { return Width() == 0 || Height() == 0; }

 private:
  std::unique_ptr<TCanvasDevice> device_;
  TCanvas canvas_;
};

class TPicture : public TPersistent {
 public:
  TPicture();
  ~TPicture() override;
  std::string ClassName() const override { return "TPicture"; }
  // Creates an empty bitmap when the picture holds none.
  TBitmap* Bitmap();
  bool HasGraphic() const { return bitmap_ != nullptr; }
  const TBitmap* graphic() const { return bitmap_.get(); }
  // Assign(nullptr) clears the picture; otherwise copies the other picture's bitmap.
  void Assign(const TPicture* other);
  void Assign(const TBitmap* bitmap);
  int Width() const { return bitmap_ ? bitmap_->Width() : 0; }
  int Height() const { return bitmap_ ? bitmap_->Height() : 0; }
  // The holder's watcher (the image control repaints and re-sizes).
  void setWatcher(std::function<void()> w) { watcher_ = std::move(w); }
  // The control that shows the picture: drawing on its bitmaps updates it on the screen.
  void setHolder(TComponent* holder) { holder_ = holder; }
  // Makes a bitmap of w x h filled white (the image control's first canvas access).
  TBitmap* createBlank(int w, int h);

 private:
  void changed() {
    if (watcher_) watcher_();
  }
  std::unique_ptr<TBitmap> bitmap_;
  std::function<void()> watcher_;
  TComponent* holder_ = nullptr;
};

namespace morvane {
// A drawing surface from the backend, or a recording device when it supplies none.
std::unique_ptr<TCanvasDevice> MakeSurface(TBackend::Surface kind, TComponent* holder, int w, int h);
}  // namespace morvane
