// The clipboard: text and pictures (the backend's system clipboard, else kept in memory).
#pragma once

#include <memory>
#include <string>

#include "gui/picture.h"

class TClipboard {
 public:
  std::string AsText() const;
  void setAsText(const std::string& t);
  void Assign(const TPicture* picture);
  void Assign(const TBitmap* bitmap);
  bool HasText() const;
  bool HasPicture() const { return picture_ != nullptr; }
  // The picture last assigned (headless copy), or null.
  const TBitmap* Picture() const { return picture_.get(); }
  void Clear();

 private:
  std::string text_;
  bool hasText_ = false;
  std::unique_ptr<TBitmap> picture_;
};

TClipboard* Clipboard();
