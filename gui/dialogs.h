// The common dialogs: open, save, print and colour. Execute() is modal and returns true on
// OK. Headless, each run takes the next answer of morvane::DialogAnswers (an empty queue
// answers Cancel).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "gui/object.h"
#include "gui/strings.h"

using TOpenOptions = unsigned;
inline constexpr TOpenOptions ofOverwritePrompt = 1u << 0;
inline constexpr TOpenOptions ofHideReadOnly = 1u << 1;
inline constexpr TOpenOptions ofPathMustExist = 1u << 2;
inline constexpr TOpenOptions ofFileMustExist = 1u << 3;
inline constexpr TOpenOptions ofNoChangeDir = 1u << 4;

class TCommonDialog : public TComponent {
 public:
  using TComponent::TComponent;
  std::string ClassName() const override { return "TCommonDialog"; }
  virtual bool Execute() = 0;
};

class TOpenDialog : public TCommonDialog {
 public:
  using TCommonDialog::TCommonDialog;
  std::string ClassName() const override { return "TOpenDialog"; }
  const std::string& InitialDir() const { return initialDir_; }
  void setInitialDir(const std::string& d) { initialDir_ = d; }
  // In: a proposal; out: the full chosen path.
  const std::string& FileName() const { return fileName_; }
  void setFileName(const std::string& f) { fileName_ = f; }
  // Without the point; appended when the chosen name has no extension.
  const std::string& DefaultExt() const { return defaultExt_; }
  void setDefaultExt(const std::string& e) { defaultExt_ = e; }
  // "Description|mask|Description|mask...", masks within one entry separated by ";".
  const std::string& Filter() const { return filter_; }
  void setFilter(const std::string& f) { filter_ = f; }
  int FilterIndex() const { return filterIndex_; }  // 1-based
  void setFilterIndex(int i) { filterIndex_ = i; }
  const std::string& Title() const { return title_; }
  void setTitle(const std::string& t) { title_ = t; }
  TOpenOptions Options() const { return options_; }
  void setOptions(TOpenOptions o) { options_ = o; }
  bool Execute() override;

  // The filter as (description, masks) pairs.
  std::vector<std::pair<std::string, std::vector<std::string>>> FilterEntries() const;
  // The path an answer gives: the typed name, with DefaultExt when it has no extension, under
  // InitialDir when it is relative.
  std::string resolve(const std::string& typed) const;

 protected:
  bool executeAs(bool save);

 private:
  std::string initialDir_, fileName_, defaultExt_, filter_, title_;
  int filterIndex_ = 1;
  TOpenOptions options_ = ofHideReadOnly;
};

class TSaveDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;
  std::string ClassName() const override { return "TSaveDialog"; }
  bool Execute() override;
};

class TPrintDialog : public TCommonDialog {
 public:
  using TCommonDialog::TCommonDialog;
  std::string ClassName() const override { return "TPrintDialog"; }
  int Copies() const { return copies_; }
  void setCopies(int c) { copies_ = c < 1 ? 1 : c; }
  bool Execute() override;

 private:
  int copies_ = 1;
};

using TColorDialogOptions = unsigned;
inline constexpr TColorDialogOptions cdFullOpen = 1u << 0;
inline constexpr TColorDialogOptions cdPreventFullOpen = 1u << 1;
inline constexpr TColorDialogOptions cdAnyColor = 1u << 2;

class TColorDialog : public TCommonDialog {
 public:
  using TCommonDialog::TCommonDialog;
  std::string ClassName() const override { return "TColorDialog"; }
  // Kept between runs: a run that does not set it opens on the last colour (black at first).
  TColor Color() const { return color_; }
  void setColor(TColor c) { color_ = c; }
  // Sixteen "ColorA=FFFFFF" ... "ColorP=FFFFFF" entries (hex 0xBBGGRR).
  TStrings* CustomColors() { return &customColors_; }
  TColorDialogOptions Options() const { return options_; }
  void setOptions(TColorDialogOptions o) { options_ = o; }
  bool Execute() override;

 private:
  TColor color_ = clBlack;
  TStringList customColors_;
  TColorDialogOptions options_ = 0;
};

namespace morvane {

// Headless answers for the dialogs, taken in order. Each answer is for one kind of dialog; a
// run of another kind, or a run with the queue empty, is a Cancel (logged).
class DialogAnswers {
 public:
  enum class Kind { Open, Save, Print, Color };
  struct Answer {
    Kind kind = Kind::Open;
    bool ok = true;
    std::string fileName;  // Open/Save: the name typed (bare or full path)
    TColor color = clBlack;  // Color
    int filterIndex = 0;     // Open/Save: 0 keeps the dialog's
  };
  static void pushOpen(const std::string& typed, bool ok = true);
  static void pushSave(const std::string& typed, bool ok = true);
  static void pushPrint(bool ok = true);
  static void pushColor(TColor c, bool ok = true);
  static void push(const Answer& a);
  static bool empty();
  static void clear();
  // Dialog runs so far (kind and the dialog's title or class), for tests.
  static const std::vector<Kind>& runs();
  // Takes the next answer for kind; false when none fits.
  static bool take(Kind kind, Answer& out);
};

}  // namespace morvane
