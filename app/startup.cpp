/*
 * Fills the program's shared design state at start-up from factory tables, the settings files and
 * the main window's controls. LoadInitialSettings writes the tables into the controls, lays the
 * configuration text over them and fires a few handlers. DeriveStartupValues reads the controls
 * back into the global design values, and SetDesignStartValues spreads configValues over the
 * snapshots, circuit slots and view states. The results are mostly globals, so order matters:
 * SetLayoutMetrics comes before the window sizes and grid layouts that read its heights, and the
 * configuration before whatever copies configValues.
 */
#include "app/startup.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <utility>

#include "app/bandvalues.h"
#include "app/configfile.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/formcontrols.h"
#include "app/plainnumbers.h"
#include "app/settingsfolder.h"
#include "gui/buttons.h"
#include "gui/edits.h"
#include "gui/lists.h"
#include "gui/strings.h"

// ---- layout metrics and result-window geometry ----

void SetLayoutMetrics(int templateButtonWidth, int templateButtonHeight) {
  // A template button 52 wide and 25 high gives rows 26 high and buttons 40 wide, the width being
  // capped.
  controlHeight = templateButtonHeight + 1;
  toolbarHeight = controlHeight;
  buttonWidth = std::min(templateButtonWidth, 40);
  buttonGap = 2;
}

WindowSize FactoryResultWindowSize(int controlHeightValue) {
  // Rows higher than 20 get the larger size, whose height grows with two rows. Both are then
  // enlarged by a tenth, multiplying before the integer division: a row of 26 gives 660 x 478,
  // then 726 x 525; a row of 20 gives 660 x 462.
  WindowSize s = controlHeightValue > 20 ? WindowSize{660, 2 * controlHeightValue + 426}
                                         : WindowSize{600, 420};
  return {s.width * 11 / 10, s.height * 11 / 10};
}

void SetFactoryResultWindowSize() {
  // Reads toolbarHeight, so the layout metrics must be set first. The size goes to the configured
  // values; the one in use changes in AdoptConfiguredWindowSize.
  const WindowSize s = FactoryResultWindowSize(toolbarHeight);
  configuredWindowWidth = s.width;
  configuredWindowHeight = s.height;
  frequencyPointCount = 500;
  timePointCount = defaultTimePointCount;
}

int CascadeCount(int screenHeight, int mainHeight) {
  // One window for each 20 pixels left over by the main window, less ten, held to 4..18: 768 and
  // 250 give 518 / 20 - 10 = 15, while 600 and 400 give 0, raised to 4.
  return std::clamp((screenHeight - mainHeight) / 20 - 10, 4, 18);
}

CascadeGeometry ComputeCascadeGeometry(const CascadeInputs& in) {
  CascadeGeometry g;
  // An eighth of the main window's width, unless centring the result window on the screen would
  // put it further left: widths of 1000, 1280 (screen) and 660 (result) give min(125, 310) = 125.
  g.homeX = std::min(in.mainWidth / 8, in.screenWidth / 2 - in.resultWidth / 2);
  g.homeY = in.mainTop + in.mainHeight + 10;
  // The cascade starts below the main window when that window's top is in the upper half of the
  // screen. Otherwise the origin keeps the defaults of CascadeGeometry, while the home position is
  // filled in either way.
  if (in.mainTop < in.screenHeight / 2) {
    g.originX = g.homeX;
    g.originY = g.homeY;
  }
  g.count = CascadeCount(in.screenHeight, in.mainHeight);
  return g;
}

void SetCascadeGeometry(const CascadeGeometry& g) {
  cascadeOriginX = g.originX;
  cascadeOriginY = g.originY;
  cascadeStep = g.step;
  cascadeIndex = g.index;
  cascadeCount = g.count;
  cascadeHomeX = g.homeX;
  cascadeHomeY = g.homeY;
}

void SetCascadeGeometry(const TForm& mainForm) {
  // Takes the result width in use, so AdoptConfiguredWindowSize has to run first, and the main
  // form must already have its position and size.
  SetCascadeGeometry(ComputeCascadeGeometry({Screen->Width(), Screen->Height(), mainForm.Top(),
                                             mainForm.Width(), mainForm.Height(), resultWindowWidth}));
}

void AdoptConfiguredWindowSize() {
  // The configured size and the size in use are separate values, so a change to the first has no
  // effect on the second until this copy.
  resultWindowWidth = configuredWindowWidth;
  resultWindowHeight = configuredWindowHeight;
}

// ---- colours ----

void SetDefaultColours() {
  // The scheme in use, the one being edited and the defaults start as equal, independent copies.
  colourScheme = colourscheme{};
  colourSchemeEdit = colourScheme;
  colourSchemeDefaults = colourScheme;
}

namespace {
// A colour value as the colour file holds it: leading white space, an optional sign, decimal
// digits up to the first other character (none gives 0), as a signed 32-bit number kept in
// its 0x00BBGGRR bits. Beyond the 32-bit range the value stops at the range's end.
std::uint32_t leadingColour(std::string_view v) {
  std::size_t i = 0;
  while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
  bool negative = false;
  // Either sign is stepped over; a minus alone sets the flag.
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  long long n = 0;
  // The magnitude of the lowest 32-bit value. Capping n at it after each digit keeps the next n *
  // 10 + 9 well inside long long, however many digits follow.
  constexpr long long top = 0x80000000LL;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) n = std::min(n * 10 + (v[i] - '0'), top);
  // A positive number has one value less than a negative one: 2147483648 becomes 2147483647, but
  // -2147483648 stays.
  if (!negative) n = std::min(n, top - 1);
  // The cast keeps the bit pattern: -1 becomes 0xFFFFFFFF, and 255 becomes 0x000000FF, full red.
  return std::uint32_t(std::int32_t(negative ? -n : n));
}

// The colour file's order of keys, which is not the record's.
constexpr const char* colourFileOrder[] = {
    "backcolor",   "forecolor",   "capturecolor", "changecolor", "cur1grcolor", "cur2grcolor",
    "cur3grcolor", "basegrcolor", "gridgrcolor",  "txtgrcolor",  "foregrcolor", "backgrcolor",
    "cur1prcolor", "cur2prcolor", "cur3prcolor",  "baseprcolor", "gridprcolor", "txtprcolor",
};

// Gives the record member a key names, or null for an unknown key, which the parser uses to tell
// scheme lines from the rest.
std::uint32_t colourscheme::* colourField(std::string_view key) {
  for (const colourfield& f : colourFields)
    if (key == f.key) return f.field;
  return nullptr;
}

// Line ends taken out of a text that must stay on one line of a file.
std::string oneLine(std::string_view s) {
  // A line end inside a custom entry would come back as two lines when the file is next read.
  std::string out;
  for (char c : s)
    if (c != '\r' && c != '\n') out += c;
  return out;
}
}  // namespace

void ParseColourFile(std::string_view text, colourscheme& scheme,
                     std::vector<std::string>* customColours) {
  // Walks the text line by line and writes the fields it finds, so a colour the text lacks keeps
  // the value the caller put in the scheme. A scheme key given twice takes its last value; custom
  // lines are collected in order, duplicates included.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // On a last line without a line end this passes the text's size, which ends the loop.
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The search starts at the second character, so a key has at least one character, and an empty
    // line or one such as "=5" is skipped.
    const std::size_t sign = line.find('=', 1);
    if (sign == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, sign);
    if (std::uint32_t colourscheme::*field = colourField(key)) {
      scheme.*field = leadingColour(line.substr(sign + 1));
    } else if (customColours != nullptr && key.size() == 6 && key.substr(0, 5) == "Color") {
      // The whole line is kept, for example "ColorA=FFFFFF". The key test asks for "Color" and one
      // more character, whatever that character is.
      customColours->emplace_back(line);
    }
  }
}

void WhiteCustomColours(TStrings& customColours) {
  customColours.Clear();
  // Sixteen entries, A to P, in the form ParseColourFile recognises as custom colours.
  for (char letter = 'A'; letter <= 'P'; ++letter)
    customColours.Add(std::string("Color") + letter + "=FFFFFF");
}

// Either pointer may be null when the caller does not want that part. When the file cannot be read
// the scheme is left as it was, but the custom list is reset to white, and the result is false.
bool LoadColourFile(colourscheme* colours, TStrings* customColours) {
  const morvane::os::FileText file = ReadSettingsFile(colourFileName);
  std::vector<std::string> custom;
  // Takes the colours of a caller that passed none, so that the custom lines are still collected.
  colourscheme ignored;
  if (file.done()) ParseColourFile(file.text, colours != nullptr ? *colours : ignored, &custom);
  if (customColours != nullptr) {
    // Brackets the clearing and refilling so that the list can report them as one change.
    customColours->BeginUpdate();
    if (file.done()) {
      // A file that was read but holds no custom line leaves the list empty, not white.
      customColours->Clear();
      for (const std::string& line : custom) customColours->Add(line);
    } else {
      WhiteCustomColours(*customColours);
    }
    customColours->EndUpdate();
  }
  return file.done();
}

bool ReadColourFile() { return LoadColourFile(&colourScheme, nullptr); }

// Colours are written as signed decimals, which leadingColour turns back into the same bits:
// 0xFFFFFFFF goes out as -1. The blank line at the end is skipped on reading.
std::string ColourFileText(const colourscheme& scheme, const TStrings& customColours) {
  std::string text;
  // A key added to colourFileOrder must also be in colourFields, since the member pointer is used
  // here as it comes.
  for (const char* key : colourFileOrder)
    text += std::string(key) + "=" + std::to_string(std::int32_t(scheme.*colourField(key))) + "\n";
  for (int i = 0; i < customColours.Count(); ++i) text += oneLine(customColours.Strings(i)) + "\n";
  return text + "\n";
}

morvane::os::FileReport SaveColourFile(const colourscheme& scheme, const TStrings& customColours) {
  return WriteSettingsFile(colourFileName, ColourFileText(scheme, customColours));
}

// ---- factory defaults ----

namespace {

struct IndexDefault {
  const char* name;
  int index;
};
// Zero-based item positions of radio groups. For FilType this is the place in the list, which is
// not in general the FilterType code.
constexpr IndexDefault factoryItems[] = {
    {"FilType", 2},    {"FIRType", 0},   {"SwFIRopt", 0},  {"SwFIRType", 0}, {"HiLoPass", 0},
    {"RadHz", 0},      {"BWcorners", 0}, {"StopBand", 0},  {"DipType", 0},   {"FilImp", 0},
    {"Digital", 0},    {"Syncor", 0},    {"IIRFIR", 0},    {"FIRopt", 0},    {"PhysType", 0},
    {"TxParSel", 0},   {"Tquen", 0},     {"ETunits", 0},   {"Custom", 0},    {"ZdefCirRS", 1},
    {"ZdefCirRL", 1},  {"ZdefTrnRS", 1}, {"ZdefTrnRL", 1}, {"XdefCirRS", 0}, {"XdefCirRL", 0},
    {"XdefTrnRS", 0},  {"XdefTrnRL", 0}, {"GausTrans", 0}, {"Equirip", 0},   {"Equirip2", 0},
    {"CosAlpha", 1},   {"Interp", 1},    {"ActType", 0},   {"SwitchType", 0}, {"SwDigital", 0},
};

constexpr const char* factoryChecked[] = {
    "Logdef",   "StandardCut", "Equw",     "EvenPass", "EvenStop", "Voltage",   "Fshunt",
    "Fseries",  "Alias",       "Tseries",  "Tshunt",   "ETvolt",   "ZtuneCir",  "ZtuneTrn",
    "DelEqui",  "Afingain",    "Tcaps",    "Anofirst", "Anosecond", "Oideal",   "Sfingain",
    "SwAlias",  "SWideal",
};

constexpr const char* factoryUnchecked[] = {
    "SwFir",      "Equal",      "GenBias",    "EvenOrder",  "Asymmetric", "SetSource",
    "SourceCmp",  "Current",    "Qcomp",      "MinInd",     "ZigZag",     "ZigRes",
    "SyncDroop",  "ETcomb",     "ETsegs",     "ETtheta",    "ETcur",      "MagTrZ",
    "ComplexCir", "ComplexTrn", "ZCirRScomp", "ZCirRLcomp", "ZTrnRScomp", "ZTrnRLcomp",
    "LinStop",    "BesEqui",    "DelTime",    "RootRaise",  "DataTrans",  "DataTrans2",
    "DataTrans3", "PosPart",    "BTalt",      "NTeven",     "HiLoApprox", "HiLoStages",
    "Acompyes",   "Snofirst",   "SHiLoStages", "Lanalog",
};

struct TextDefault {
  const char* name;
  const char* text;
};
// Texts as a user would type them: units and suffixes such as "10K" and the word "Inf" are left
// for the code that parses the edit.
constexpr TextDefault factoryTexts[] = {
    {"FIRtaps", "200"},   {"Order", "3"},       {"Ntaps", "200"},     {"Nataps", "20"},
    {"OrderHi", "3"},     {"F1", "1"},          {"F2", "1"},          {"F3", "1.1"},
    {"F4", "5"},          {"BWd", "2"},         {"Dcen1", ".5"},      {"Dcen2", "2"},
    {"Dbw1", ".5"},       {"Dbw2", "2"},        {"Ripple", "1"},      {"RipRat", "15"},
    {"CutOffAtten", "3.010"}, {"Nequ", "2"},    {"Equdb", "3.01"},    {"Minf", "0.1"},
    {"Maxf", "10"},       {"Mint", "0"},        {"Maxt", "10"},       {"GenResistor", "1"},
    {"LoadResistor", "1"}, {"Lqdef", "Inf"},    {"Cqdef", "Inf"},     {"ETlq", "Inf"},
    {"ETcq", "Inf"},      {"ETls", "0"},        {"ETcs", "0"},        {"ETlp", "Inf"},
    {"ETcp", "Inf"},      {"ETnull", "5"},      {"DTnull", "5"},      {"ETRo", "0"},
    {"ETGo", "0"},        {"Strip_Thick", "2.54 uM"}, {"Diel_Height", "1.27 mM"},
    {"ETVo", "1"},        {"ETSo", "0"},        {"ETRg", "1"},        {"ETRl", "1"},
    {"Frequency", "10"},  {"MagOrder", "3"},    {"MaxQ", "2.0"},      {"MinQ", "0.25"},
    {"MagZ", "0"},        {"Zeromin", "1.0"},   {"Zeromax", "10.0"},  {"ZorCirRS", "2"},
    {"ZorCirRL", "2"},    {"ZorTrnRS", "2"},    {"ZorTrnRL", "2"},    {"Ndel", "2"},
    {"Ndel2", "2"},       {"DataRate", "10"},   {"Again", "1"},       {"Arcon", "10K"},
    {"Acomp", "5"},       {"Orout", "0"},       {"Orin", "Inf"},      {"Ocin", "0"},
    {"Ogain", "Inf"},     {"Obw", "Inf"},       {"Oslew", "Inf"},     {"Oclip", "Inf"},
    {"Sgain", "1"},       {"Sccon", "1 pF"},    {"Srate", "10"},      {"SWrin", "Inf"},
    {"SWcin", "0"},       {"SWgain", "Inf"},    {"SWslew", "Inf"},    {"SWclip", "Inf"},
};

constexpr const char* magRows[3][2] = {{"0.1", "-.1"}, {"1.0", "-3"}, {"10.0", "-60"}};
constexpr const char* terminationRows[3][3] = {
    {"0.100", "1.000", "0.000"}, {"1.000", "1.000", "0.000"}, {"10.00", "1.000", "0.000"}};
constexpr const char* terminationGrids[] = {"ZgridCirRS", "ZgridCirRL", "ZgridTrnRS", "ZgridTrnRL"};

void setItem(TRadioGroup& g, const char* name, int index) {
  // A radio group with too few items stops the start-up with its name, so a shortened list cannot
  // drift away from the table unnoticed.
  if (index >= g.Items()->Count())
    throw EComponentError(std::string("the main window's ") + name + " has no item " +
                          std::to_string(index));
  g.setItemIndex(index);
}

void layOutMagnitudeTable(TStringGrid& g) {
  const int columnWidth = g.ClientWidth() / 2 - 2;
  g.setColWidths(0, columnWidth);
  g.setColWidths(1, columnWidth);
  g.setDefaultRowHeight(controlHeight - 1);
  g.Font()->setSize(controlHeight / 2);
  g.setCells(0, 0, "Frequency");
  g.setCells(1, 0, "Atten (dB)");
  // Cells are addressed column first, and row 0 holds the headings, so table row r goes to grid
  // row r + 1.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) g.setCells(c, r + 1, magRows[r][c]);
}

void layOutTerminationGrids(const TForm& form) {
  // Every column but the last shares the width less 20; the last takes what is left. The
  // widths of the first grid serve all four.
  const TStringGrid& first = NamedControl<TStringGrid>(form, terminationGrids[0]);
  const int n = std::max(first.ColCount(), 1);
  const int usable = first.Width() - 20;
  // Two pixels a column are set aside here, and the last column takes the division's remainder:
  // with 3 columns and a width of 321, usable is 301, each is 98 and last is 301 - 200 - 2 = 99.
  const int each = usable / n - 2;
  const int last = usable - (n - 1) * (each + 2) - (n - 1);
  for (const char* name : terminationGrids) {
    TStringGrid& g = NamedControl<TStringGrid>(form, name);
    // The second bound covers a grid that has fewer columns than the first one.
    for (int c = 0; c < n && c < g.ColCount(); ++c) g.setColWidths(c, c == n - 1 ? last : each);
    g.Font()->setSize(controlHeight / 2);
    g.Font()->setColor(clWindowText);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) g.setCells(c, r + 1, terminationRows[r][c]);
  }
}

}  // namespace

void ApplyFactoryDefaults(TForm& form) {
  // Raised before the first control changes and left raised on return: the caller lowers it when
  // the settings are complete, as LoadInitialSettings does.
  suppressControlEvents = 1;
  // A name in these tables that the form lacks, or that belongs to another class, throws, which
  // leaves the later controls unset.
  for (const IndexDefault& d : factoryItems) setItem(NamedControl<TRadioGroup>(form, d.name), d.name, d.index);
  for (const char* name : factoryChecked) NamedControl<TCheckBox>(form, name).setChecked(true);
  for (const char* name : factoryUnchecked) NamedControl<TCheckBox>(form, name).setChecked(false);
  for (const TextDefault& d : factoryTexts) NamedControl<TEdit>(form, d.name).setText(d.text);

  for (const char* name : {"DataTrans", "DataTrans2", "DataTrans3"})
    NamedControl<TCheckBox>(form, name).setVisible(false);
  NamedControl<TControl>(form, "OpAmpDef").SendToBack();
  NamedControl<TControl>(form, "DrawActive").BringToFront();
  // Both layouts take row height and font size from controlHeight, so SetLayoutMetrics must have
  // run.
  layOutMagnitudeTable(NamedControl<TStringGrid>(form, "MagGrid"));
  layOutTerminationGrids(form);

  // Back to the record's own defaults. Configuration text has to be applied after this, or the
  // reset would discard what it set.
  configValues = ConfigurationValues{};
  logFrequencyAxis = 1;
  realTimeUpdates = 0;
}

void ApplyConfigurationText(TForm& form, std::string_view text, std::string& errors) {
  // Raised here as well, so the function also works without ApplyFactoryDefaults before it; again
  // the caller lowers it.
  suppressControlEvents = 1;
  ApplyConfigEntries(form, ParseConfigText(text), errors);
}

namespace {

void reportFileRefusal(const morvane::os::FileText& file) {
  switch (file.status) {
    case morvane::os::FileStatus::Done:
    case morvane::os::FileStatus::Missing:
      // A missing file is normal, as on a first run, and is passed over in silence; the other
      // refusals are reported.
      return;
    case morvane::os::FileStatus::NotAFile:
      std::cerr << "morvane.ini is not a regular file: the factory settings stay\n";
      return;
    case morvane::os::FileStatus::TooLarge:
      std::cerr << "morvane.ini is larger than any settings file (1 MB): the factory settings stay\n";
      return;
    case morvane::os::FileStatus::Failed:
      std::cerr << "morvane.ini could not be read (error " << file.error
                << "): the factory settings stay\n";
      return;
  }
}

void fire(const TNotifyEvent& event, TForm& form) {
  // An unassigned handler is skipped. The sender is the form, not the control that owns the
  // handler, so a handler run from here must not rely on its Sender being that control.
  if (event) event(&form);
}

// The passive circuit slots back to one empty record, the passive view states from the
// configuration defaults.
void resetCircuitSlots() {
  // Runs both when the settings are loaded and from InitCircuitSlots. It copies from configValues,
  // so after a change of configuration it has to run again for the view states to follow.
  circuitSlots.resetAll();
  passiveCircuitsStale = 1;
  for (int k = 0; k < passiveFilterNumbers; ++k) {
    cir_init& v = cirViewStates[k];
    v.sigDigits = configValues.sigdigdef;
    v.fit = configValues.zoomdef;
    v.balance = configValues.baldef;
    v.balance1 = configValues.bal2def;
    v.compensate = configValues.compdef;
    v.coupling = v.spare = 0;
    v.resonator = v.resonatorOption = v.equaliserOption = v.endCoupled = 0;
  }
}

}  // namespace

void LoadInitialSettings(TForm& form) {
  // The factory values go in first, so that a setting absent from the file, or a file that is
  // refused, still leaves a complete form.
  ApplyFactoryDefaults(form);
  const morvane::os::FileText file = ReadSettingsFile("morvane.ini");
  reportFileRefusal(file);
  if (file.done()) {
    std::string errors;
    ApplyConfigurationText(form, file.text, errors);
    std::cerr << errors;
  }

  NamedControl<TControl>(form, "Zbox").setVisible(false);
  // Lowered after the last silent change and before the handlers below are called.
  suppressControlEvents = 0;
  // The same starting pair that deriveStopBand sets again later.
  stopBandAtten = 60.0;
  stopBandRatio = 1.1L;
  // These controls were filled while events were suppressed, so their handlers are called by hand
  // once the whole form is consistent.
  fire(NamedControl<TRadioGroup>(form, "FilImp").OnClick, form);
  fire(NamedControl<TEdit>(form, "F1").OnChange, form);
  fire(NamedControl<TEdit>(form, "F2").OnChange, form);
  fire(NamedControl<TEdit>(form, "F3").OnChange, form);
  fire(NamedControl<TRadioGroup>(form, "StopBand").OnClick, form);

  // Emptied after the handlers have run, so that nothing they may have put in these functions and
  // section sets remains.
  for (poly2l* f : {&workingFunction, &sfuncFunction, &protoFunction, &discreteFunction, &zfuncFunction})
    f->clear();
  for (polyml* s : {&workingCascade, &workingParallel, &sfuncProtoCascade, &sfuncProtoParallel,
                    &sfuncCascade, &sfuncParallel, &discreteCascade, &discreteParallel,
                    &zfuncStandard, &zfuncCascade2, &zfuncParallel2})
    s->clear();
  resetCircuitSlots();
}

// ---- the start-up derivation ----

namespace {

constexpr double twoPiDouble = 6.283185307179586;
// The smallest magnitude a divisor takes, as the design snapshot guards its divisions.
constexpr double tinyDivisor = 1e-100;

// Meant for magnitudes: a negative argument also becomes 1e-100, and its sign is lost.
double atLeastTiny(double x) { return std::max(tinyDivisor, x); }

// Checked and shown: the control and every container up to the form are visible.
bool shown(const TControl& c) {
  // The walk stops at the form and does not ask about the form itself, so the answer is the same
  // while the main window is not yet on the screen.
  for (const TControl* p = &c; p != nullptr && dynamic_cast<const TForm*>(p) == nullptr; p = p->Parent())
    if (!p->Visible()) return false;
  return true;
}
bool checkedAndShown(const TForm& form, const char* name) {
  const TCheckBox& b = NamedControl<TCheckBox>(form, name);
  return b.Checked() && shown(b);
}
bool checked(const TForm& form, const char* name) { return NamedControl<TCheckBox>(form, name).Checked(); }
int item(const TForm& form, const char* name) { return NamedControl<TRadioGroup>(form, name).ItemIndex(); }
std::string itemText(const TForm& form, const char* name) {
  TRadioGroup& g = NamedControl<TRadioGroup>(form, name);
  const int i = g.ItemIndex();
  // With no item selected the text is empty, so comparisons with item names come out false.
  return i >= 0 && i < g.Items()->Count() ? g.Items()->Strings(i) : std::string();
}
const std::string& text(const TForm& form, const char* name) { return NamedControl<TEdit>(form, name).Text(); }
long double value(const TForm& form, const char* name) { return ParseEngValue(text(form, name)); }

// A termination: the complex one's magnitude at the pass band while its box is checked and a
// tabulated form is chosen, else the plain resistance.
double termination(const TForm& form, const TerminationMagnitude& magnitude, const char* complexBox,
                   const char* zdef, const char* grid, const char* xdef, const char* resistor) {
  // Items 0 to 2 are the tabulated forms. A later item, an unchecked box or an empty magnitude
  // function falls through to the resistor's edit.
  const int kindItem = item(form, zdef);
  if (checked(form, complexBox) && kindItem < 3 && magnitude)
    return magnitude(NamedControl<TStringGrid>(form, grid), kindItem, item(form, xdef), passBandFrequency);
  return double(value(form, resistor));
}

void deriveOrder(const TForm& form) {
  TEdit& order = NamedControl<TEdit>(form, "Order");
  TEdit& taps = NamedControl<TEdit>(form, "Ntaps");
  TEdit& analogTaps = NamedControl<TEdit>(form, "Nataps");
  // Picks the one edit that states the order and hides the other two. An FIR design uses the taps
  // edit of its mode; one in neither mode falls back to Order.
  TEdit* read = &order;
  if (firDesign && digitalMode) read = &taps;
  else if (firDesign && switchedCapMode) read = &analogTaps;
  for (TEdit* e : {&order, &taps, &analogTaps}) e->setVisible(e == read);
  read->BringToFront();
  const int n = ReadPlainInteger(read->Text());
  // An FIR filter of n taps has order n - 1: 200 taps give 199.
  filterOrder = firDesign ? n - 1 : n;
}

void derivePassBand(const TForm& form) {
  // Low-pass and high-pass designs take this branch whatever BWcorners says: F1 is the pass-band
  // frequency and F2 the width.
  if (bandByCentre || lowPassClass || highPassClass) {
    passBandFrequency = userPassBandFrequency = enteredF1;
    passBandWidth = enteredF2;
    const BandCorners c = CornersFromCentre(enteredF1, enteredF2);
    lowerBandEdge = c.lower;
    upperBandEdge = c.upper;
  } else {
    lowerBandEdge = enteredF1;
    upperBandEdge = enteredF2;
    // The geometric mean and the difference undo CornersFromCentre: edges 1 and 4 give 2 and 3.
    // The absolute values let the edges be typed in either order.
    passBandFrequency = userPassBandFrequency = std::sqrt(std::fabs(lowerBandEdge * upperBandEdge));
    passBandWidth = std::fabs(lowerBandEdge - upperBandEdge);
  }
  // The matched and delay types take a time in F1.
  if (item(form, "FilType") >= 9) {
    // The test compares the list's item index, not the FilterType code. Just passBandFrequency is
    // converted; userPassBandFrequency and the band edges keep what was entered.
    passBandFrequency = twoPiDouble / (passBandFrequency != 0.0 ? passBandFrequency : tinyDivisor);
    // In hertz mode F1 was already multiplied by 2 pi as if it were a frequency, and this cancels
    // it: a time of 2 gives 2 pi / (4 pi) * 2 pi = 3.14, the same as 2 pi / 2 in radian mode.
    if (hertzUnits) passBandFrequency *= twoPiDouble;
  }
}

void deriveSecondBand(const TForm& form) {
  double w = double(value(form, "BWd"));
  if (hertzUnits) w *= twoPiDouble;
  // Centred on the pass-band frequency, so derivePassBand must have run, including its conversion
  // of a time.
  const BandCorners c = CornersFromCentre(passBandFrequency, w);
  secondBandWidth = w;
  secondUpperEdge = c.upper;
  secondLowerEdge = c.lower;
}

void deriveStopBand() {
  // Everything is set to a starting value first, because the branches below fill in just the
  // values their kind of entry determines.
  stopBandRatio = 1.1L;
  evenOrderMapConstant = 1.1L;
  stopBandFrequencyFound = 60.0;
  stopBandAttenReached = 60.0;
  stopBandRatioFound = 1.1L;
  cutOffScale = 1.0L;
  stopBandFrequency = 1.1;
  std::fill(std::begin(bandEntryMarks), std::end(bandEntryMarks), designflag{1});

  if (stopBandByAtten) {
    // F3 is a level in dB here, and its sign is dropped: 60 and -60 mean the same.
    stopBandAtten = std::fabs(enteredF3);
    stopBandRatio = 1.1L;
  } else if (stopBandByFreq) {
    // F3 was read without a unit factor, since it may be a level or a ratio; as a frequency it is
    // converted here.
    stopBandFrequency = hertzUnits ? enteredF3 * twoPiDouble : enteredF3;
    if (diplexer1Class) {
      const double larger = std::max(enteredF3, enteredF2);
      const double smaller = std::min(enteredF3, enteredF2);
      enteredF3 = larger / atLeastTiny(smaller);
      stopBandRatio = enteredF3;
    } else {
      StopBandRatioFromFrequency();
    }
    stopBandAtten = 60.0;
  } else {
    // F3 is the ratio itself, without a unit, and the frequency follows from it.
    stopBandRatio = enteredF3;
    StopBandFrequencyFromRatio();
    stopBandAtten = 60.0;
  }
}

}  // namespace

double ReadTermination(const TForm& form, const TerminationMagnitude& magnitude, const char* complexBox,
                       const char* zdef, const char* grid, const char* xdef, const char* resistor) {
  // Gives callers outside this file the same choice between table and resistor that the start-up
  // derivation makes.
  return termination(form, magnitude, complexBox, zdef, grid, xdef, resistor);
}

BandCorners CornersFromCentre(double centre, double width) {
  // The larger root's magnitude without cancellation; the smaller from the product.
  const double w = std::fabs(width);
  // Solves upper - lower = width with upper * lower = centre squared: centre 2 and width 3 give (3
  // + 5) / 2 = 4 and 4 / 4 = 1. With centre 1 and width 1e9 the lower edge is 1e-9, where
  // subtracting the root would give 0.
  const double upper = (w + std::sqrt(w * w + 4.0 * centre * centre)) / 2.0;
  // The upper edge is 0 when centre and width are both 0; the test then gives 0 instead of 0 / 0.
  const double lower = upper > 0.0 ? centre * centre / upper : 0.0;
  return {lower, upper};
}

// Reads the controls into the global design values. The class, unit and band flags come first
// because the derive steps branch on them. The mode flags firDesign, digitalMode and
// switchedCapMode are read here but not set, so they must be settled before the call.
void DeriveStartupValues(TForm& form, const TerminationMagnitude& magnitude) {
  const int klass = item(form, "HiLoPass");
  designflag* classes[] = {&lowPassClass,  &highPassClass, &diplexer1Class,
                           &bandPassClass, &bandStopClass, &diplexer2Class};
  // The array follows the order of the HiLoPass items. One flag at most is set, and with no item
  // selected all six are cleared.
  for (int i = 0; i < 6; ++i) *classes[i] = klass == i ? 1 : 0;

  firType = item(form, digitalMode ? "FIRType" : "SwFIRType");
  const std::string stopBy = itemText(form, "StopBand");
  // Outside FIR designs the choice goes by the item's text, not its position, so the wording of
  // the StopBand list is part of this rule. The two lines below exclude the first flag, so at most
  // one of the three is set.
  stopBandByAtten = firDesign ? firType == 7 : stopBy == "Atten (dB)";
  stopBandByFreq = !stopBandByAtten && stopBy == "Freq";
  stopBandByRatio = !stopBandByAtten && stopBy == "Ratio";

  bandByCentre = item(form, "BWcorners") == 0;
  // A box that is checked but hidden does not count here; Qcomp below counts by its check alone.
  standardCutOff = checkedAndShown(form, "StandardCut");
  includeSourceBias = checkedAndShown(form, "GenBias");
  qCompensation = checked(form, "Qcomp");
  hertzUnits = item(form, "RadHz") == 1;
  // Here the value flows the other way: the box is made to show the global.
  NamedControl<TCheckBox>(form, "Logdef").setChecked(logFrequencyAxis != 0);

  sourceResistance =
      termination(form, magnitude, "ComplexCir", "ZdefCirRS", "ZgridCirRS", "XdefCirRS", "GenResistor");
  loadResistance =
      termination(form, magnitude, "ComplexCir", "ZdefCirRL", "ZgridCirRL", "XdefCirRL", "LoadResistor");
  // The Q of the passive circuits' inductors and capacitors ("Inf", a lossless part, reads 0).
  defaultInductorQ = double(value(form, "Lqdef"));
  defaultCapacitorQ = double(value(form, "Cqdef"));

  lineResistancePerLength = value(form, "ETRo");
  lineConductancePerLength = value(form, "ETGo");
  // ETVo holds the relative permittivity; the velocity is c / sqrt(permittivity).
  const long double permittivity = std::fabs(value(form, "ETVo"));
  // A permittivity of 4 gives 100 / 2 = 50 percent, and so a velocity of 149896229 m/s. The floor
  // keeps a permittivity of 0 from dividing by zero.
  lineVelocityPercent = 100.0L / std::sqrt(std::max(permittivity, static_cast<long double>(tinyDivisor)));
  lineVelocity = lineVelocityPercent * 299792458.0L * 0.01L;
  lineAliasFrequency = value(form, "ETnull");
  lineAliasRatio = value(form, "DTnull");
  segmentLength = value(form, "ETSo");
  lineSourceResistance = termination(form, magnitude, "ComplexTrn", "ZdefTrnRS", "ZgridTrnRS", "XdefTrnRS", "ETRg");
  lineLoadResistance = termination(form, magnitude, "ComplexTrn", "ZdefTrnRL", "ZgridTrnRL", "XdefTrnRL", "ETRl");
  lineLoadResistanceCopy = lineLoadResistance;
  combineStubs = checked(form, "ETcomb");
  ratioGeometry = checked(form, "ETtheta");
  lineUnits = item(form, "ETunits");

  std::fill(std::begin(holdLimits), std::end(holdLimits), designflag{0});
  deriveOrder(form);

  const double scale = hertzUnits ? twoPiDouble : 1.0;
  // F1 and F2 are turned into radians per second in hertz mode. F3 and F4 stay as typed, because
  // what F3 means depends on the stop-band choice.
  enteredF1 = double(value(form, "F1")) * scale;
  enteredF2 = double(value(form, "F2")) * scale;
  enteredF3 = double(value(form, "F3"));
  enteredF4Raw = double(value(form, "F4"));

  // Ripple and cut-off levels are kept as negative dB whichever sign is typed: "1" and "-1" both
  // give -1.
  passBandRipple = -std::fabs(value(form, "Ripple"));
  rippleRatio = std::fabs(double(value(form, "RipRat")));
  // The standard cut-off is the exact half-power level, about -3.0103 dB, and the typed value is
  // then ignored.
  passBandAtten = standardCutOff ? 20.0 * std::log10(1.0 / std::sqrt(2.0))
                                 : -std::fabs(double(value(form, "CutOffAtten")));
  enteredCutOffAtten = passBandAtten;

  // These three run in this order: the second band needs the pass-band frequency, and the stop
  // band needs the flags and entries set above.
  derivePassBand(form);
  deriveSecondBand(form);
  deriveStopBand();

  // Taken after deriveStopBand, which may have computed the ratio from a frequency.
  stopBandRatioEntered = stopBandRatio;
  kaiserParameter = enteredF4Raw;
  rolloffAlpha = double(ParseDecimal(text(form, "AlpCos")));

  minFrequency = double(value(form, "Minf")) * scale;
  maxFrequency = double(value(form, "Maxf")) * scale;
  minTime = double(value(form, "Mint"));
  maxTime = double(value(form, "Maxt"));
  // The floor of 1e-50 guards the division: a frequency of 10 gives 0.1, and 0 or a negative one
  // gives 1e50. No 2 pi enters here, whatever the unit.
  samplePeriod = samplePeriodCopy = 1.0 / std::max(1e-50, double(value(form, "Frequency")));
}

// ---- snapshots, circuit slots, view states ----

namespace {

// The function a section set was factored from: the one its windows describe.
poly2l& secondFunction(polyml& set) { return set.factored; }

void setTerminations(param& p) {
  p.loadResistance = 1.0;
  p.sourceResistance = 0.0;
}

// Four digits, standard forms, unit scales, no zoom.
void setDisplayStart(param& p) {
  p.digits = 4;
  p.digitalFormat = 0;
  p.continuousForm = p.discreteForm = 1;
  p.numeratorScale = p.denominatorScale = 1.0;
  p.zoom = false;
}

}  // namespace

// Gives fixed display values that do not depend on the configuration. SetDesignStartValues
// overwrites several of them, so it has to come second.
void SetSnapshotStartValues() {
  poly2l* continuous[] = {&secondFunction(sfuncStandard), &workingFunction, &sfuncFunction};
  poly2l* discrete[] = {&secondFunction(zfuncStandard), &discreteFunction, &zfuncFunction};
  for (poly2l* f : continuous) setDisplayStart(f->design);
  for (poly2l* f : discrete) {
    setDisplayStart(f->design);
    f->design.sincCorrection = false;
  }
  // The shared display forms are kept equal to the form just put in the snapshots.
  continuousDisplayForm = discreteDisplayForm = 1;
  for (poly2_init& s : activeCircuitStates) {
    s.snapshot.digits = 4;
    s.snapshot.zoom = false;
    s.snapshot.continuousForm = 1;
  }
}

void InitCircuitSlots() {
  // Also resets the passive view states from configValues.
  resetCircuitSlots();
  ladderExtraRoots = rootl{};
  equalizerZeros = rootl{};
  protoZeros = rootl{};
  setTerminations(zfuncFunction.design);
  setTerminations(sfuncFunction.design);
  for (poly2_init& s : passiveCircuitStates) setTerminations(s.snapshot);
  setTerminations(activeCircuitStates[0].snapshot);
  // Copies the whole of entry 0, not just its terminations, so digits, zoom and form set there
  // beforehand reach the other entries too.
  for (int i = 1; i <= 7; ++i) activeCircuitStates[i] = activeCircuitStates[0];
}

// Spreads the configuration over the functions, snapshots and views, so configValues must be
// final. Entry 0 of the active states is filled first and serves as the pattern for the rest.
void SetDesignStartValues() {
  const ConfigurationValues& c = configValues;
  // Display form: standard, cascade or parallel; none set changes nothing.
  const int form = c.Stand ? 1 : c.Casc ? 2 : c.Paral ? 3 : 0;
  // If several form flags are set, standard wins over cascade and cascade over parallel.
  if (form != 0) {
    for (poly2l* f : {&zfuncFunction, &sfuncFunction, &secondFunction(zfuncStandard),
                      &secondFunction(sfuncStandard)})
      f->design.continuousForm = f->design.discreteForm = form;
    continuousDisplayForm = discreteDisplayForm = form;
    for (poly2_init& s : passiveCircuitStates) s.snapshot.continuousForm = form;
  }
  for (poly2l* f : {&zfuncFunction, &sfuncFunction}) {
    f->design.digits = f->digits = c.sigdigdef;
    f->design.zoom = c.zoomdef != 0;
    // The same setting is held twice: as a yes or no in the snapshot's zoom and unchanged in the
    // function's fit.
    f->fit = c.zoomdef;
  }
  zfuncFunction.design.digitalFormat = c.gzlclqtype;
  zfuncFunction.design.numeratorScale = c.gzlclrange;
  zfuncFunction.design.denominatorScale = c.gzlclranged;
  for (poly2l* f : {&zfuncFunction, &sfuncFunction, &secondFunction(sfuncStandard),
                    &secondFunction(sfuncParallel), &secondFunction(sfuncCascade),
                    &secondFunction(zfuncStandard), &secondFunction(zfuncCascade2),
                    &secondFunction(zfuncParallel2)})
    setTerminations(f->design);
  param& first = activeCircuitStates[0].snapshot;
  setTerminations(first);
  first.digits = c.sigdigdef;
  first.zoom = c.zoomdef != 0;
  // Uses the shared form, so it must follow the block above; with no form configured it takes the
  // value that was there before.
  first.continuousForm = continuousDisplayForm;
  for (int i = 1; i < activeCircuitKinds; ++i) activeCircuitStates[i] = activeCircuitStates[0];

  // The slots are reset before the loops below hand them their display defaults.
  InitCircuitSlots();

  for (act_init& a : actViewStates) {
    a.sigDigits = c.sigdigdef;
    a.fit = c.zoomdef;
  }
  // Rows 0, 1 and 3-6 take the digits and zoom as their slots are made, so that start-up
  // makes none of them.
  for (int variant : {0, 1, 3, 4, 5, 6})
    circuitSlots.setDisplayDefaults(variant, c.sigdigdef, c.zoomdef != 0);
  for (int k = 0; k < passiveFilterNumbers; ++k) {
    param& snapshot = passiveCircuitStates[k].snapshot;
    snapshot.digits = c.sigdigdef;
    snapshot.zoom = c.zoomdef != 0;
    cirViewStates[k].sigDigits = c.sigdigdef;
    cirViewStates[k].fit = c.zoomdef;
    trn_init& t = trnViewStates[k];
    t.sigDigits = c.sigdigdef;
    t.fit = c.zoomdef;
    t.ampEqualiser = 0;
    t.compensate = c.compdef;
    // Either of the two balance settings turns on this single flag, whereas the passive circuit
    // views keep the two apart.
    t.balance = (c.baldef || c.bal2def) ? 1 : 0;
  }

  data_init frequency;
  frequency.magnitude = c.magdef;
  frequency.phase = c.phasedef;
  frequency.groupDelay = c.delaydef;
  frequency.decibels = c.dBdef;
  frequency.degrees = c.degdef;
  freqGraphDefaults = digFreqGraphDefaults = frequency;
  // The time graph starts as a copy of the frequency settings and adds its three responses, so a
  // change to the fields above reaches both graphs.
  data_init time = frequency;
  time.step = c.stepdef;
  time.ramp = c.rampdef;
  time.impulse = c.impulsedef;
  timeGraphDefaults = digTimeGraphDefaults = time;
  // A fresh record with its own settings: nothing is carried over from the frequency graph.
  data_init reflection;
  reflection.magnitude = c.magrdef;
  reflection.phase = c.phaserdef;
  reflection.groupDelay = c.delayrdef;
  reflection.decibels = c.dBrdef;
  reflection.degrees = c.degrdef;
  reflGraphDefaults = reflection;
  data_init impedance;
  impedance.base = c.basedef;
  impedance.magnitude = c.magzdef;
  impedance.phase = c.phasezdef;
  impedance.groupDelay = c.delayzdef;
  impedance.decibels = c.dBzdef;
  impedance.degrees = c.degzdef;
  std::fill(std::begin(zinGraphDefaults), std::end(zinGraphDefaults), impedance);
}
