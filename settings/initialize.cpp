/*
 * Runs the initial-settings page: builds its controls from a table of rows, fills them with
 * defaults and then with the entries of the configuration file, and writes them back on Save.
 * Every showing goes through DefaultClick, the reading of the file and refreshAfterLoad in that
 * order, so file entries land on top of defaults and the layout rules see the final values.
 * SaveClick checks the entries, writes the file, and changes the program's live window sizes,
 * point counts and hint switch only once the write has succeeded. The two point-count flags go
 * from the edits' change handlers to SaveClick, which discards computed results only for the axis
 * that was edited.
 */
#include "settings/initialize.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "app/configfile.h"
#include "app/configkeys.h"
#include "app/designchange.h"
#include "app/engnumbers.h"
#include "app/errorbox.h"
#include "app/plainnumbers.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "gui/formbuilder.h"
#include "records/data.h"

namespace {

constexpr const char* kConfigFile = "morvane.ini";
// The lower limit for both width and height, itself allowed: Save refuses 99 and accepts 100.
constexpr int kWindowSizeMin = 100;

// The main-window controls whose hints follow the hint switch.
constexpr const char* kHintControls[] = {
    "GenResistor", "LoadResistor", "Lqdef",     "Cqdef",     "ETlq",       "ETcq",     "ETls",
    "ETcs",        "ETlp",         "ETcp",      "GenBias",   "Voltage",    "Current",  "Qcomp",
    "Fshunt",      "Fseries",      "MinInd",    "ZigZag",    "ZigRes",     "Zquen",    "Alias",
    "Invarmod",    "FIRtaps",      "SyncDroop", "FIRopt",    "Syncor",     "Frequency", "SwFIRopt",
    "SwFIRType",   "SwFir",        "Again",     "Arcon",     "Acomp",      "Afingain", "Anofirst",
    "Anosecond",   "HiLoApprox",   "HiLoStages", "PosPart",  "Tcaps",      "BTalt",    "NTeven",
    "Acompyes",    "Orout",        "Orin",      "Ocin",      "Ogain",      "Obw",      "Oslew",
    "Oclip",       "Sgain",        "Sccon",     "Srate",     "Sfingain",   "Snofirst", "SHiLoStages",
    "Lanalog",     "SwAlias",      "SWrout",    "SWrin",     "SWcin",      "SWgain",   "SWslew",
    "SWclip",      "Trn_Gen_Bias", "DTnull",    "ETcur",     "ETvolt",     "Tshunt",   "Tseries",
    "ETcomb",      "ETsegs",       "ETRg",      "ETRl",      "ETVo",       "ETunits",  "ETRo",
    "ETGo",        "ETSo",         "ETnull",    "Tquen"};

// The boxes that take the scheme's foreground colour.
constexpr const char* kColouredBoxes[] = {
    "FilAttBox", "GroupBox5", "Passive",   "CusBox",   "GroupBox1", "GroupBox6", "GroupBox7",
    "HiLoPass",  "Active",    "Switch",    "ActType",  "RadHz",     "Logdef",    "LimitsBox",
    "FilImp",    "StopBand",  "Signed",    "Zbox",     "FilType",   "FGrafs",    "Rgrafs",
    "TGrafs",    "Zgrafs",    "CursEn",    "CirTransGraf", "WinDim", "Trans",    "DigBox",
    "DataBox",   "MagBox",    "Custom",    "PointsBox", "RTS"};

// FormPaint runs this for the page and each coloured box at every paint, so a colour that already
// matches is left alone instead of being assigned again from inside the paint handler.
void setColour(TControl& c, TColor colour) {
  if (c.Color() != colour) c.setColor(colour);
}

// Keeps the selection by position, not by text, so a new list must hold the same choices in the
// same order: index 2 stays index 2. FormCreate calls this after the file's entries are on the
// page; without putting the index back, clearing the list could lose the loaded choice. An index
// of -1 is put back as -1.
void replaceItems(TRadioGroup& g, std::initializer_list<const char*> items) {
  const int index = g.ItemIndex();
  g.Items()->BeginUpdate();
  g.Items()->Clear();
  for (const char* i : items) g.Items()->Add(i);
  g.Items()->EndUpdate();
  g.setItemIndex(index);
}

// The text made here goes into Iwidth and Iheight, which Save reads with ReadPlainInteger, so its
// form must stay one that function can read.
std::string windowSizeText(int size) { return FormatEngValueDouble(double(size), 5, false, ""); }

}  // namespace

TInitialize::TInitialize(TComponent* Owner) : TForm(Owner) {
  setDesignName("Initialize");
  setCaption("Initialize Morvane");
  setBorderStyle(bsSingle);
  setClientWidth(Scaled(kClientWidth));
  setClientHeight(Scaled(kClientHeight));
  // The rows come in design units and are scaled in place before anything is built. The division
  // drops the fraction: a left of 489 becomes 13203 / 20 = 660.
  std::vector<morvane::ControlRow> rows = InitializePageRows();
  for (morvane::ControlRow& r : rows) {
    morvane::Bounds& b = r.bounds;
    b = {Scaled(b.left), Scaled(b.top), Scaled(b.width), Scaled(b.height)};
  }
  morvane::BuildControls(this, std::span<const morvane::ControlRow>(rows));
  // The title's own font sizes it to its empty caption while it is built; it keeps its place.
  control("Label1").setBounds(Scaled(40), Scaled(334), Scaled(440), Scaled(24));
  // Must follow BuildControls, because the tables are looked up by name and a missing name throws.
  // FormCreate below depends on the built controls in the same way.
  setUpGrids();
  OnShow = Bind(this, &TInitialize::FormShow);
  OnActivate = Bind(this, &TInitialize::FormActivate);
  OnPaint = Bind(this, &TInitialize::FormPaint);
  OnClose = Bind(this, &TInitialize::FormClose);
  setVisible(false);
  FormCreate(this);
  AfterConstruction();
}

// ---- creation: layout and lists, run again by every showing ----

void TInitialize::FormCreate(TObject*) {
  FormPaint(this);
  setCaption("Initialize Morvane");
  // Keeps the page above a main window that fills the screen and could otherwise cover it.
  if (mainForm != nullptr && mainForm->WindowState() == wsMaximized) setFormStyle(fsStayOnTop);
  // This also clears what FormShow has just set from the file, which is why SaveClick takes the
  // real-time choice from runRealTimeUpdates_ and not from this box.
  control<TCheckBox>("RTS").setChecked(false);
  // Filling the page writes the point-count edits, whose change handlers raise these flags.
  // Clearing them here, after the load, leaves only later edits to count as changes.
  freqPointsChanged = 0;
  timePointsChanged = 0;
  control("Compdef").setVisible(true);
  control("GroupBox6").setVisible(true);

  TControl& dig = control("DigBox");
  for (const char* p : {"Passive", "Active", "Switch", "Trans"}) {
    control(p).setLeft(dig.Left());
    control(p).setTop(dig.Top());
  }
  // Zbox is built at top 408, below the design height of 376, so this move is what brings it onto
  // the page.
  TControl& types = control("FilType");
  control("Zbox").setLeft(types.Left());
  control("Zbox").setTop(types.Top());

  if (mainForm != nullptr)
    if (TComponent* list = mainForm->FindComponent("FilImp"))
      if (auto* c = dynamic_cast<TControl*>(list)) control("FilImp").setVisible(c->Visible());
  for (const char* p : {"DigBox", "Passive", "Active", "Switch", "Trans", "GroupBox5", "GroupBox7",
                        "Baldef", "Bal2def", "CursEn"})
    control(p).setVisible(true);

  TControl& att = control("FilAttBox");
  for (const char* p : {"MagBox", "CusBox"}) {
    control(p).setLeft(att.Left());
    control(p).setTop(att.Top());
  }
  control("Custom").setLeft(control("HiLoPass").Left());
  control("Custom").setTop(control("HiLoPass").Top());
  // MagBox now shares its corner with FilAttBox, and Custom with HiLoPass; sending these two to
  // the back leaves the ordinary boxes in view.
  control("MagBox").SendToBack();
  control("Custom").SendToBack();
  for (const char* p : {"StopBand", "F3txt", "F3"}) control(p).setVisible(true);
  replaceItems(control<TRadioGroup>("FilType"),
               {"Gaussian", "Bessel", "Butterworth", "Chebyshev I", "Chebyshev II", "Hourglass",
                "Elliptic", "Custom", "Raised Cos", "Matched", "Delay"});

  // The page's own size, centred on the screen; sizeable when wider than the screen.
  setClientWidth(Scaled(kClientWidth));
  setClientHeight(Scaled(kClientHeight));
  if (Screen != nullptr) {
    setTop(Screen->Height() / 2 - Height() / 2);
    setLeft(Screen->Width() / 2 - Width() / 2);
    // Scaled(880) is 1188, so a screen 1187 pixels wide or narrower gets a border that can be
    // dragged.
    if (ClientWidth() > Screen->Width()) setBorderStyle(bsSizeable);
  }
  for (const char* p : {"Tcaps", "Rgrafs", "Zgrafs"}) control(p).setVisible(true);
  // FormActivate compares these texts to pick a panel, so a word changed here must be changed
  // there too, or no panel comes to the front.
  replaceItems(control<TRadioGroup>("FilImp"), {"Passive", "Tx Line", "Active", "Sw Cap", "Digital"});
  control<TRadioGroup>("FilImp").setColumns(5);
  for (const char* p : {"ComplexCir", "ComplexTrn"}) control(p).setVisible(true);
  // The page's twins of the hinted main-window controls show no hints of their own.
  for (const char* name : kHintControls)
    if (auto* c = dynamic_cast<TControl*>(FindComponent(name))) c->setShowHint(false);
  // Has to come last: the loops above make whole groups of controls visible, and the filter rules
  // then decide again which of them apply.
  UpdateFilterControls();
}

// The termination tables: column widths from the passive source table, its cells copied into
// the other three, then the headings of the one Z definition shown at first.
void TInitialize::setUpGrids() {
  for (const char* name : {"ZgridCirRS", "ZgridCirRL", "ZgridTrnRS", "ZgridTrnRL"}) {
    TStringGrid& g = control<TStringGrid>(name);
    // The comparison goes through std::string so that it compares the characters; two plain
    // pointers would compare addresses.
    g.setColCount(name == std::string("ZgridTrnRS") ? 5 : configTermColumns);
    g.setRowCount(configGridRows);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setDefaultRowHeight(17);
    g.setGridLineWidth(2);
    g.setScrollBars(ssVertical);
    g.setOptions(g.Options() | goEditing | goTabs);
  }
  TStringGrid& source = control<TStringGrid>("ZgridCirRS");
  const int c = configTermColumns;
  const int w = source.Width();
  int sum = 0;
  // All columns but the last get an equal share, and the last takes what the division left over.
  // With three columns and a width of 399, the first two get 379 / 3 - 2 = 124 each, sum reaches
  // 252, and the last gets 399 - 20 - 252 - 2 = 125.
  for (int i = 0; i < c - 1; ++i) {
    source.setColWidths(i, (w - 20) / c - 2);
    sum += source.ColWidths(i) + 2;
  }
  source.setColWidths(c - 1, w - 20 - sum - (c - 1));
  for (const char* name : {"ZgridCirRL", "ZgridTrnRS", "ZgridTrnRL"})
    for (int i = 0; i < c; ++i) control<TStringGrid>(name).setColWidths(i, source.ColWidths(i));

  TStringGrid& mag = control<TStringGrid>("MagGrid");
  mag.setColCount(2);
  mag.setRowCount(configGridRows);
  mag.setFixedRows(1);
  mag.setFixedCols(0);
  mag.setDefaultRowHeight(16);
  mag.setScrollBars(ssVertical);
  mag.setOptions(mag.Options() | goEditing | goTabs);
  for (int i = 0; i < 2; ++i) mag.setColWidths(i, mag.ClientWidth() / 2 - 2);
  mag.setCells(0, 0, "Frequency");
  mag.setCells(1, 0, "Atten (dB)");

  // The headings come after the points, since defaultGrids copies row 0 of the passive source
  // table over the headings of the other three.
  defaultGrids();
  ZdefCirRSClick(this);
  ZdefCirRLClick(this);
  ZdefTrnRSClick(this);
  ZdefTrnRLClick(this);
}

// The Default button's points of the tables: rows 1 to 3 of the passive source table, copied
// with its headings into the other three; rows 1 to 3 of the magnitude table.
void TInitialize::defaultGrids() {
  TStringGrid& source = control<TStringGrid>("ZgridCirRS");
  const char* cells[3][3] = {
      {"0.100", "1.000", "0.000"}, {"1.000", "1.000", "0.000"}, {"10.00", "1.000", "0.000"}};
  // Row 0 holds the headings, so point r goes into table row r + 1.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) source.setCells(c, r + 1, cells[r][c]);
  for (const char* name : {"ZgridCirRL", "ZgridTrnRS", "ZgridTrnRL"}) {
    TStringGrid& g = control<TStringGrid>(name);
    for (int r = 0; r < configGridRows; ++r)
      for (int c = 0; c < configTermColumns; ++c) g.setCells(c, r, source.Cells(c, r));
  }
  TStringGrid& mag = control<TStringGrid>("MagGrid");
  const char* points[3][2] = {{"0.1", "-.1"}, {"1.0", "-3"}, {"10.0", "-60"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) mag.setCells(c, r + 1, points[r][c]);
}

// ---- showing ----

void TInitialize::FormShow(TObject*) {
  // Tests whether a value is stored, not what it is, so a stored 0 counts as taken. It is taken
  // once, before the page touches realTimeUpdates, and later showings keep it.
  if (!runRealTimeUpdates_) runRealTimeUpdates_ = realTimeUpdates;
  DefaultClick(this);
  const morvane::os::FileText file = ReadSettingsFile(kConfigFile);
  if (file.done()) {
    std::string errors;
    const ConfigText parsed = ParseConfigText(file.text);
    const std::optional<bool> realTime = ApplyConfigEntriesToPage(*this, parsed, errors);
    if (realTime) {
      realTimeUpdates = *realTime ? 1 : 0;
      control<TCheckBox>("RTS").setChecked(*realTime);
    }
    if (!errors.empty()) {
      // One box for the whole file: the first bad line is enough to find the rest.
      const std::size_t first = errors.find('\n');
      // With a single message there is no line break, first is npos, and substr returns the whole
      // text.
      ShowErrorBox("Warning!", "Some Lines of morvane.ini Were Ignored",
                   errors.substr(0, first));
    }
  }
  // Needed without a readable file as well, because DefaultClick has changed the controls that the
  // layout rules depend on.
  refreshAfterLoad();
}

// FormCreate goes first because it shows whole groups again; the handlers after it then work from
// the loaded choices, with the page itself as Sender.
void TInitialize::refreshAfterLoad() {
  FormCreate(this);
  FilImpClick(this);
  LosslessClick(this);
  IIRFIRClick(this);
  DigitalClick(this);
  ActSetClick(this);
  AcompyesClick(this);
  SwActSetClick(this);
  SwFirClick(this);
  UpdateImplementationControls();
}

void TInitialize::DefaultClick(TObject*) {
  const WindowSize size = FactoryResultWindowSize(controlHeight);
  control<TEdit>("Iwidth").setText(windowSizeText(size.width));
  control<TEdit>("Iheight").setText(windowSizeText(size.height));
  ApplyConfigDefaults(*this);
  // Set after ApplyConfigDefaults so that this time point count is the one that stays.
  control<TEdit>("Itimep").setText(std::to_string(defaultTimePointCount));
  defaultGrids();
  control<TLabel>("F1txt").setCaption("Pass Band Freq");
  control("BWd").setVisible(false);
  control("BWdtxt").setVisible(false);
  control("BWcorners").setVisible(true);
  control<TLabel>("BWdtxt").setCaption("Band Stop Width");
}

void TInitialize::FormActivate(TObject*) {
  FormPaint(this);
  TRadioGroup& imp = control<TRadioGroup>("FilImp");
  const int i = imp.ItemIndex();
  // No selection gives -1, which must not reach Strings; the stacking then stays as it is.
  if (i < 0 || i >= imp.Items()->Count()) return;
  const std::string kind = imp.Items()->Strings(i);
  const char* panel = kind == "Digital"   ? "DigBox"
                      : kind == "Passive" ? "Passive"
                      : kind == "Active"  ? "Active"
                      : kind == "Sw Cap"  ? "Switch"
                      : kind == "Tx Line" ? "Trans"
                                          : nullptr;
  if (panel != nullptr) control(panel).BringToFront();
}

void TInitialize::FormPaint(TObject*) {
  setColour(*this, TColor(colourScheme.backcolor));
  for (const char* name : kColouredBoxes) setColour(control(name), TColor(colourScheme.forecolor));
}

void TInitialize::FormClose(TObject*, TCloseAction&) {
  // On Cancel this drops the pending changes. After Save they have already been acted on and
  // cleared.
  freqPointsChanged = 0;
  timePointsChanged = 0;
}

void TInitialize::CancelClick(TObject*) { Close(); }

// The circuit and function windows show up to 20 significant digits, and Save writes up to 20.
void TInitialize::SigdigdefChange(TObject*) {
  TEdit& e = control<TEdit>("Sigdigdef");
  // Setting the text can raise this handler again, but the value then equals the limit and the
  // second call does nothing.
  if (ReadPlainInteger(e.Text()) > significantDigitsMax) e.setText(std::to_string(significantDigitsMax));
}

void TInitialize::IfreqpChange(TObject*) { freqPointsChanged = 1; }
void TInitialize::ItimepChange(TObject*) { timePointsChanged = 1; }
// Takes effect at once, without waiting for Save.
void TInitialize::RTSClick(TObject*) { realTimeUpdates = control<TCheckBox>("RTS").Checked() ? 1 : 0; }

// ---- Save ----

// The entries Save refuses, each with its box; true when every one is acceptable.
bool TInitialize::saveChecksPass() {
  const int freq = ReadPlainInteger(control<TEdit>("Ifreqp").Text());
  const int time = ReadPlainInteger(control<TEdit>("Itimep").Text());
  if (freq < 1 || freq > graphPointCapacity || time < 1 || time > graphPointCapacity) {
    ShowErrorBox("ERROR!", "Frequency and Time Graph Points",
                 "Must be an Integer Between 1 and " + std::to_string(graphPointCapacity) +
                     " Inclusive");
    return false;
  }
  for (const char* name : {"Iwidth", "Iheight"}) {
    const int size = ReadPlainInteger(control<TEdit>(name).Text());
    if (size < kWindowSizeMin || size > windowSizeMax) {
      ShowErrorBox("ERROR!", "Graph Window Size",
                   "Must be a Number Between " + std::to_string(kWindowSizeMin) + " and " +
                       std::to_string(windowSizeMax));
      return false;
    }
  }
  // A permittivity given as a velocity in per cent of light is read back as 10000 / v^2.
  const std::string& er = control<TEdit>("ETVo").Text();
  // The percent sign counts only within the first 11 characters. An entry of 50% reads as 10000 /
  // 2500 = 4 and passes; one that reads as exactly zero is refused.
  if (er.substr(0, 11).find('%') != std::string::npos && ParseEngValue(er) == 0.0L) {
    ShowErrorBox("ERROR!", "Default Er", "Relative Permittivity Must be Positive");
    return false;
  }
  return true;
}

void TInitialize::SaveClick(TObject*) {
  if (!saveChecksPass()) return;
  const bool realTime = runRealTimeUpdates_.value_or(realTimeUpdates) != 0;
  const std::string text = ConfigurationFileText(*this, realTime);
  if (!WriteSettingsFile(kConfigFile, text).done()) {
    // The old file stays as it was; the entries stay on the page for another try.
    ShowErrorBox("Error!", "Cannot Save the Configuration", SettingsFile(kConfigFile).string());
    return;
  }

  // These reads repeat those of saveChecksPass, so the values are known to be in range here.
  const int width = ReadPlainInteger(control<TEdit>("Iwidth").Text());
  const int height = ReadPlainInteger(control<TEdit>("Iheight").Text());
  configuredWindowWidth = resultWindowWidth = width;
  configuredWindowHeight = resultWindowHeight = height;
  timePointCount = ReadPlainInteger(control<TEdit>("Itimep").Text());
  frequencyPointCount = ReadPlainInteger(control<TEdit>("Ifreqp").Text());
  // The new counts are stored before the old results are discarded, so anything computed from here
  // on uses the new number of points.
  if (freqPointsChanged) {
    InvalidateFrequencyResults();
    freqPointsChanged = 0;
  }
  if (timePointsChanged) {
    InvalidateTimeResults();
    timePointsChanged = 0;
  }

  hintsEnabled = control<TCheckBox>("CursEn").Checked() ? 1 : 0;
  if (mainForm != nullptr)
    for (const char* name : kHintControls)
      if (auto* c = dynamic_cast<TControl*>(mainForm->FindComponent(name)))
        c->setShowHint(hintsEnabled != 0);
  // The hook may not be installed, and calling an empty std::function would throw.
  if (planeHints) planeHints(hintsEnabled != 0);
  Close();
}
