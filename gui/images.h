// Images and scroll bars: TImage (a picture with its own canvas) and TScrollBar.
#pragma once

#include <string>

#include "gui/control.h"
#include "gui/picture.h"

// ---- image ----------------------------------------------------------------------------------

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* Owner);
  ~TImage() override;
  std::string ClassName() const override { return "TImage"; }
  TControlKind kind() const override { return TControlKind::Image; }
  TPicture* Picture() { return &picture_; }
  // The first access while the picture is empty creates a bitmap of the current
  // Width x Height filled white; a later resize leaves the bitmap as it is.
  TCanvas* Canvas();
  bool Transparent() const { return transparent_; }
  void setTransparent(bool t);
  bool AutoSize() const { return autoSize_; }
  void setAutoSize(bool a);
  bool Stretch() const { return stretch_; }
  void setStretch(bool s);

 private:
  void pictureChanged();
  TPicture picture_;
  bool transparent_ = false;
  bool autoSize_ = false;
  bool stretch_ = false;
};

// ---- scroll bar -----------------------------------------------------------------------------

class TScrollBar : public TWinControl {
 public:
  explicit TScrollBar(TComponent* Owner);
  std::string ClassName() const override { return "TScrollBar"; }
  TControlKind kind() const override { return TControlKind::ScrollBar; }
  TScrollBarKind Kind() const { return kind_; }
  void setKind(TScrollBarKind k);
  int Min() const { return min_; }
  int Max() const { return max_; }
  void setMin(int m);
  void setMax(int m);
  // Clamped quietly to Min..Max; OnChange when it changes.
  int Position() const { return position_; }
  void setPosition(int p);
  // Clamped quietly to 1..Max.
  int PageSize() const { return pageSize_; }
  void setPageSize(int p);
  int LargeChange() const { return largeChange_; }
  void setLargeChange(int c);
  int SmallChange() const { return smallChange_; }
  void setSmallChange(int c);
  void SetParams(int position, int min, int max);

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;

  // The user scrolls: the new position (computed from code for line/page steps) is clamped
  // to Min..Max - PageSize + 1, OnScroll may adjust it, then Position is set (OnChange).
  void userScroll(TScrollCode code, int pos = 0);

 private:
  void clampAll();
  TScrollBarKind kind_ = sbHorizontal;
  int min_ = 0, max_ = 100, position_ = 0, pageSize_ = 1;
  int largeChange_ = 1, smallChange_ = 1;
};
