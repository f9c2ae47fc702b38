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
  bool HasPicture() const;
  // The clipboard's picture into out (from the system clipboard through the backend, else the
  // copy kept in memory); false when there is none.
  bool GetPicture(TBitmap& out) const;
  void Clear();

 private:
  std::string text_;
  bool hasText_ = false;
  std::unique_ptr<TBitmap> picture_;
};

TClipboard* Clipboard();
