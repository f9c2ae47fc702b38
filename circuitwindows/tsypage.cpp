/*
 * Builds the Tessaray page from one table of controls and keeps its two stripline texts in a small
 * key=value settings file. Opening goes through OpenTsyPageForLine, which creates or reuses the
 * page held in the global TSYpage, sets its mode and source pointers and then shows it; showing
 * reads the file into the two edits, and only the save button writes them back. The mode has to be
 * set before the page is shown, because the show handler reads it. The source pointers are
 * borrowed: nothing here copies or frees what they point at.
 */
#include "circuitwindows/tsypage.h"

#include <filesystem>
#include <vector>

#include "app/errorbox.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "gui/formbuilder.h"
#include "os/host.h"

namespace {

using K = TControlKind;
using F = TTSYpage;

// Both complex-modifier radio groups share this list, and the item order matters: kAngle is the
// zero-based position of "Angle", so inserting or moving an entry means changing kAngle and the
// itemIndex values in the control table as well.
const std::vector<std::string> kModifiers = {"Real", "Imaginary", "Magnitude", "Angle"};
constexpr int kAngle = 3;
constexpr const char* kResistivityDefault = "1";
constexpr const char* kLossDefault = "0";
constexpr const char* kResistivityKey = "TSYStrip_Resis";
constexpr const char* kLossKey = "TSYStrip_Loss";

// Four check boxes in a column of a group, 18 pixels apart.
constexpr int checkTop(int row) { return 16 + 18 * row; }

// Drops every CR and LF, so a value always stays on its own line. Without this, a typed line end
// followed by "TSYStrip_Loss=5" would be read back as a setting of its own.
std::string withoutLineEnds(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\n' && c != '\r') out += c;
  return out;
}

}  // namespace

// Walks the text line by line and overwrites an output only when its key is found, so the caller
// must fill in the defaults first. If a key occurs twice the later line wins, and "TSYStrip_Loss="
// with nothing after it sets an empty text.
void ParseTsyConfig(std::string_view text, std::string& resistivity, std::string& lossTangent) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack a line end. The next start is then the text size, which ends the
    // loop; adding 1 to npos would wrap to 0 and read the text from the beginning again for ever.
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Advanced before the checks below, so that a skipped line still moves the loop on.
    start = next;
    // Accepts files with CR LF line ends: the search stops at the LF, which leaves the CR at the
    // end of the line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    const std::string_view key = line.substr(0, eq);
    // Only the first "=" separates, so "TSYStrip_Resis=a=b" gives the value "a=b". Spaces around
    // the key or value are kept.
    const std::string_view value = line.substr(eq + 1);
    if (key == kResistivityKey) resistivity = std::string(value);
    else if (key == kLossKey) lossTangent = std::string(value);
  }
}

// The counterpart of ParseTsyConfig: with "1" and "0" the result is "TSYStrip_Resis=1", LF,
// "TSYStrip_Loss=0", LF. The texts are not checked for being numbers.
std::string FormatTsyConfig(const std::string& resistivity, const std::string& lossTangent) {
  return std::string(kResistivityKey) + "=" + withoutLineEnds(resistivity) + "\n" + kLossKey + "=" +
         withoutLineEnds(lossTangent) + "\n";
}

TTSYpage::TTSYpage(TComponent* Owner) : TForm(Owner) {
  setDesignName("TSYpage");
  setCaption("Tessaray Interface");
  setBorderStyle(bsSingle);
  // Each row names its parent by text and gives the member that receives the control. A group's
  // row stands before the rows that name it as parent, and bounds are left, top, width, height
  // within that parent.
  const morvane::ControlRow rows[] = {
      {.kind = K::GroupBox, .name = "TSYselect", .field = &F::TSYselect, .bounds = {8, 8, 552, 462},
       .caption = "Tessaray Selections"},
      {.kind = K::CheckBox, .name = "TSYrect", .field = &F::TSYrect, .parent = "TSYselect",
       .bounds = {12, 18, 120, 17}, .caption = "Rectangular", .checked = true, .onClick = &F::TSYrectClick},
      {.kind = K::GroupBox, .name = "TSYmeasure", .field = &F::TSYmeasure, .parent = "TSYselect",
       .bounds = {8, 38, 268, 364}, .caption = "Select Rectangular Measurements"},
      {.kind = K::GroupBox, .name = "TSYSpara", .field = &F::TSYSpara, .parent = "TSYmeasure",
       .bounds = {8, 18, 252, 92}, .caption = "S Parameters"},
      {.kind = K::CheckBox, .name = "TSYS12", .field = &F::TSYS12, .parent = "TSYSpara",
       .bounds = {8, checkTop(0), 236, 17}, .caption = "Forward Transfer Function", .checked = true},
      {.kind = K::CheckBox, .name = "TSYS11", .field = &F::TSYS11, .parent = "TSYSpara",
       .bounds = {8, checkTop(1), 236, 17}, .caption = "Input Reflections", .checked = true},
      {.kind = K::CheckBox, .name = "TSYS21", .field = &F::TSYS21, .parent = "TSYSpara",
       .bounds = {8, checkTop(2), 236, 17}, .caption = "Reverse Transfer Function"},
      {.kind = K::CheckBox, .name = "TSYS22", .field = &F::TSYS22, .parent = "TSYSpara",
       .bounds = {8, checkTop(3), 236, 17}, .caption = "Output Reflection"},
      {.kind = K::GroupBox, .name = "TSYImp", .field = &F::TSYImp, .parent = "TSYmeasure",
       .bounds = {8, 114, 252, 92}, .caption = "Impedance/Admittance"},
      {.kind = K::CheckBox, .name = "TSYZin", .field = &F::TSYZin, .parent = "TSYImp",
       .bounds = {8, checkTop(0), 236, 17}, .caption = "Input Impedance"},
      {.kind = K::CheckBox, .name = "TSYZout", .field = &F::TSYZout, .parent = "TSYImp",
       .bounds = {8, checkTop(1), 236, 17}, .caption = "Output Impedance"},
      {.kind = K::CheckBox, .name = "TSYYout", .field = &F::TSYYout, .parent = "TSYImp",
       .bounds = {8, checkTop(2), 236, 17}, .caption = "Output Admittance"},
      {.kind = K::CheckBox, .name = "TSYYin", .field = &F::TSYYin, .parent = "TSYImp",
       .bounds = {8, checkTop(3), 236, 17}, .caption = "Input Admittance"},
      {.kind = K::GroupBox, .name = "TSYother", .field = &F::TSYother, .parent = "TSYmeasure",
       .bounds = {8, 210, 140, 40}, .caption = "Other"},
      {.kind = K::CheckBox, .name = "TSYgroup", .field = &F::TSYgroup, .parent = "TSYother",
       .bounds = {8, 16, 124, 17}, .caption = "Group Delay"},
      {.kind = K::CheckBox, .name = "TSYdb", .field = &F::TSYdb, .parent = "TSYmeasure",
       .bounds = {164, 226, 60, 17}, .caption = "DB", .checked = true},
      {.kind = K::RadioGroup, .name = "TSYcmplx", .field = &F::TSYcmplx, .parent = "TSYmeasure",
       .bounds = {8, 254, 252, 50}, .caption = "S Parameter Complex Modifier", .items = kModifiers,
       .columns = 2, .itemIndex = 2, .onClick = &F::TSYcmplxClick},
      {.kind = K::RadioGroup, .name = "TSYYZcmplx", .field = &F::TSYYZcmplx, .parent = "TSYmeasure",
       .bounds = {8, 308, 252, 50}, .caption = "Z/Y Complex Modifier", .items = kModifiers, .columns = 2,
       .itemIndex = 2},
      {.kind = K::CheckBox, .name = "TSYsmith", .field = &F::TSYsmith, .parent = "TSYselect",
       .bounds = {288, 18, 120, 17}, .caption = "Smith Chart", .checked = true, .onClick = &F::TSYsmithClick},
      {.kind = K::GroupBox, .name = "TSYsmithmeasure", .field = &F::TSYsmithmeasure, .parent = "TSYselect",
       .bounds = {284, 38, 260, 118}, .caption = "Select Smith Chart Measurements"},
      {.kind = K::GroupBox, .name = "TSYSMSpara", .field = &F::TSYSMSpara, .parent = "TSYsmithmeasure",
       .bounds = {8, 18, 244, 92}, .caption = "S Parameters"},
      {.kind = K::CheckBox, .name = "TSYSMS12", .field = &F::TSYSMS12, .parent = "TSYSMSpara",
       .bounds = {8, checkTop(0), 228, 17}, .caption = "Forward Transfer Function", .checked = true},
      {.kind = K::CheckBox, .name = "TSYSMS11", .field = &F::TSYSMS11, .parent = "TSYSMSpara",
       .bounds = {8, checkTop(1), 228, 17}, .caption = "Input Reflections", .checked = true},
      {.kind = K::CheckBox, .name = "TSYSMS21", .field = &F::TSYSMS21, .parent = "TSYSMSpara",
       .bounds = {8, checkTop(2), 228, 17}, .caption = "Reverse Transfer Function"},
      {.kind = K::CheckBox, .name = "TSYSMS22", .field = &F::TSYSMS22, .parent = "TSYSMSpara",
       .bounds = {8, checkTop(3), 228, 17}, .caption = "Output Reflection"},
      {.kind = K::GroupBox, .name = "TSYStrip", .field = &F::TSYStrip, .parent = "TSYselect",
       .bounds = {284, 164, 260, 104}, .caption = "StripLine Parameters"},
      {.kind = K::Label, .name = "Strip_Resistxt", .field = &F::Strip_Resistxt, .parent = "TSYStrip",
       .bounds = {8, 20, 0, 0}, .caption = "bulk resistivity of conductor metal "},
      {.kind = K::Label, .name = "Strip_Resistxt2", .field = &F::Strip_Resistxt2, .parent = "TSYStrip",
       .bounds = {8, 36, 0, 0}, .caption = "normalized to copper "},
      {.kind = K::Edit, .name = "Strip_Resis", .field = &F::Strip_Resis, .parent = "TSYStrip",
       .bounds = {196, 26, 56, 21}, .text = kResistivityDefault},
      {.kind = K::Label, .name = "Strip_Losstxt", .field = &F::Strip_Losstxt, .parent = "TSYStrip",
       .bounds = {8, 72, 0, 0}, .caption = "Loss Tangent of Dialetric"},
      {.kind = K::Edit, .name = "Strip_Loss", .field = &F::Strip_Loss, .parent = "TSYStrip",
       .bounds = {196, 68, 56, 21}, .text = kLossDefault},
      {.kind = K::GroupBox, .name = "TSYdip", .field = &F::TSYdip, .parent = "TSYselect",
       .bounds = {8, 410, 536, 44}, .caption = "Filter Legs to Analyze"},
      {.kind = K::CheckBox, .name = "TSYlo", .field = &F::TSYlo, .parent = "TSYdip",
       .bounds = {8, 18, 100, 17}, .caption = "Low Pass", .checked = true},
      {.kind = K::CheckBox, .name = "TSYhi", .field = &F::TSYhi, .parent = "TSYdip",
       .bounds = {120, 18, 100, 17}, .caption = "High Pass", .checked = true},
      {.kind = K::CheckBox, .name = "TSYmid", .field = &F::TSYmid, .parent = "TSYdip",
       .bounds = {232, 18, 100, 17}, .caption = "Band Pass", .checked = true, .visible = false},
      {.kind = K::Button, .name = "TSYCancel", .field = &F::TSYCancel, .bounds = {8, 478, 84, 25},
       .caption = "Close", .onClick = &F::TSYCancelClick},
      {.kind = K::Button, .name = "TSYOK", .field = &F::TSYOK, .bounds = {100, 478, 120, 25},
       .caption = "Launch Tessaray", .onClick = &F::TSYOKClick},
      {.kind = K::Button, .name = "TSYsave", .field = &F::TSYsave, .bounds = {228, 478, 150, 25},
       .caption = "Save Configurations", .onClick = &F::TSYsaveClick},
      {.kind = K::Button, .name = "TSYdef", .field = &F::TSYdef, .bounds = {386, 478, 174, 25},
       .caption = "Default Configurations", .onClick = &F::TSYdefClick},
  };
  morvane::BuildControls(this, rows);
  // Leaves an 8 pixel margin: the selections group ends at 8 + 552 = 560, and the buttons below
  // end at 478 + 25 = 503.
  setClientWidth(568);
  setClientHeight(511);
  // The handlers are bound before AfterConstruction, the step at which a VCL-style form raises
  // OnCreate; bound later, FormCreate would miss it.
  OnCreate = Bind(this, &TTSYpage::FormCreate);
  OnShow = Bind(this, &TTSYpage::FormShow);
  OnPaint = Bind(this, &TTSYpage::FormPaint);
  AfterConstruction();
}

TTSYpage::~TTSYpage() {
  // A replaced page can be destroyed after TSYpage already points at its successor, so the global
  // is cleared only when it still names this page.
  if (TSYpage == this) TSYpage = nullptr;
}

// Starts from mode 0 with empty leg records; the opening function sets its mode after
// construction, so this does not undo it.
void TTSYpage::FormCreate(TObject*) {
  mode = 0;
  for (transline& t : legs) t.clear();
  for (circuit& c : legCircuits) c.clear();
}

void TTSYpage::FormShow(TObject*) {
  // The defaults stand in for a missing or unreadable file and for any key the file does not hold.
  std::string resistivity = kResistivityDefault, loss = kLossDefault;
  const morvane::os::FileText file = ReadSettingsFile(tsyConfigFileName);
  if (file.done()) ParseTsyConfig(file.text, resistivity, loss);
  Strip_Resis->setText(resistivity);
  Strip_Loss->setText(loss);
  // An angle has no decibel form, so the DB box is offered only for the other three modifiers. It
  // is set here too because the click handler runs only on a change of choice.
  TSYdb->setVisible(TSYcmplx->ItemIndex() != kAngle);
  if (mode == 2) {
    Strip_Resis->setHeight(controlHeight - 1);
    Strip_Loss->setHeight(controlHeight - 1);
  }
}

void TTSYpage::FormPaint(TObject*) {
  const TColor back = TColor(colourScheme.backcolor);
  const TColor fore = TColor(colourScheme.forecolor);
  // Colours are set only when they differ, so that a paint does not set off another one once they
  // match the scheme.
  if (Color() != back) setColor(back);
  if (TSYselect->Color() != fore) TSYselect->setColor(fore);
}

void TTSYpage::TSYcmplxClick(TObject*) { TSYdb->setVisible(TSYcmplx->ItemIndex() != kAngle); }

// The group follows its check box, and a hidden check box counts as unchecked. TSYsmithClick
// applies the same rule to the Smith chart group.
void TTSYpage::TSYrectClick(TObject*) { TSYmeasure->setVisible(TSYrect->Checked() && TSYrect->Visible()); }

void TTSYpage::TSYsmithClick(TObject*) {
  TSYsmithmeasure->setVisible(TSYsmith->Checked() && TSYsmith->Visible());
}

// Saves just the two stripline texts; the check boxes and modifier choices are not stored.
void TTSYpage::TSYsaveClick(TObject*) {
  const std::string text = FormatTsyConfig(Strip_Resis->Text(), Strip_Loss->Text());
  if (!WriteSettingsFile(tsyConfigFileName, text).done()) {
    // The error box names the full path, or the bare file name when no settings path could be
    // formed.
    const std::filesystem::path file = SettingsFile(tsyConfigFileName);
    ShowErrorBox("Error!", "Cannot Save the Configuration", file.empty() ? tsyConfigFileName : file.string());
  }
}

// Changes the edits only. The file keeps its old values until the save button is pressed, so
// showing the page again without saving brings those back.
void TTSYpage::TSYdefClick(TObject*) {
  Strip_Resis->setText(kResistivityDefault);
  Strip_Loss->setText(kLossDefault);
}

void TTSYpage::TSYCancelClick(TObject*) { Close(); }

// The export is the simulator's; this program does not offer it.
void TTSYpage::TSYOKClick(TObject*) {
  ShowErrorBox("Error", "This command is not available", "\"" + TSYOK->Caption() + "\"");
}

// Takes the group's height off everything below it. With the designed sizes that is 44 pixels: the
// selections group goes from 462 to 418, the buttons from top 478 to 434 and the client height
// from 511 to 467.
void TTSYpage::hideLegs() {
  // A second call must do nothing, or the page would shrink by the same height again.
  if (!TSYdip->Visible()) return;
  const int h = TSYdip->Height();
  TSYdip->setVisible(false);
  TSYselect->setHeight(TSYselect->Height() - h);
  for (TButton* b : {TSYCancel, TSYOK, TSYsave, TSYdef}) b->setTop(b->Top() - h);
  setClientHeight(ClientHeight() - h);
}

TTSYpage* OpenTsyPageForLine(TForm* lineWindow, const std::string& lineCaption, transline* shownLine,
                             tsy_discretes* shownDiscretes, const std::string& firstAnnotation) {
  // Only a page on the screen is reused; its edits, position and caption are then left as they
  // are.
  if (TSYpage == nullptr || !TSYpage->Visible()) {
    // A page closed before is only hidden; the new one takes its place.
    if (TSYpage != nullptr) {
      TTSYpage* old = TSYpage;
      // Cleared before the release, so the global never names a page that is on its way out.
      TSYpage = nullptr;
      old->Release();
    }
    // Owned by the line window, so the page is destroyed with it and the destructor then clears
    // TSYpage.
    TTSYpage* page = new TTSYpage(lineWindow);
    TSYpage = page;
    page->setTop(0);
    page->setLeft(morvane::Centred(Screen->Width(), page->Width()));
    page->hideLegs();
    page->setCaption(lineCaption + "   Tessaray Interface");
    page->lineWindow = lineWindow;
  }
  TTSYpage* page = TSYpage;
  // Set before Show, since FormShow adjusts the height of the two edits only in mode 2.
  page->mode = 2;
  page->sourceDiscretes = shownDiscretes;
  page->sourceLine = shownLine;
  page->Show();
  morvane::os::copyBounded(page->annotation, sizeof page->annotation, firstAnnotation.c_str());
  // Both boxes are cleared as well as hidden, which matches the rule of their click handlers: a
  // measurement group shows only while its box is checked and visible.
  page->TSYrect->setChecked(false);
  page->TSYsmith->setChecked(false);
  page->TSYrect->setVisible(false);
  page->TSYsmith->setVisible(false);
  return page;
}
