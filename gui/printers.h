// The printer: one job at a time, pages drawn through its Canvas.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/canvas.h"

class TPrinter {
 public:
  TPrinter();
  ~TPrinter();
  // Set before BeginDoc.
  TPrinterOrientation Orientation() const { return orientation_; }
  void setOrientation(TPrinterOrientation o);
  const std::string& Title() const { return title_; }
  void setTitle(const std::string& t) { title_ = t; }
  void BeginDoc();
  void NewPage();
  void EndDoc();
  void Abort();
  bool Printing() const { return printing_; }
  bool Aborted() const { return aborted_; }
  int PageNumber() const { return pageNumber_; }
  // The printable area in device pixels, and the device's dots per inch.
  int PageWidth() const;
  int PageHeight() const;
  int PixelsPerInch() const;
  // Its Font converts points at the printer's dpi (Size 11 is 11 true points).
  TCanvas* Canvas() { return &canvas_; }

  // Headless: the pages of the jobs so far (each page a recording surface), with the title
  // and orientation of the job each belongs to.
  struct Page {
    std::string title;
    TPrinterOrientation orientation;
    int job;
    std::shared_ptr<TRecordingDevice> surface;
  };
  const std::vector<Page>& Pages() const { return pages_; }
  int JobCount() const { return jobs_; }
  void clearPages() { pages_.clear(); }

  // The model's own page: A4 at 600 dpi less 1/6 inch margins.
  static constexpr int kDpi = 600;
  static constexpr int kPortraitWidth = 4760;
  static constexpr int kPortraitHeight = 6814;

 private:
  void addPage();
  TPrinterOrientation orientation_ = poPortrait;
  std::string title_;
  bool printing_ = false;
  bool aborted_ = false;
  int pageNumber_ = 0;
  int jobs_ = 0;
  TCanvasDevice* backendSurface_ = nullptr;
  std::vector<Page> pages_;
  TCanvas canvas_;
};

TPrinter* Printer();
