#include "mainwindow/main.h"

#include "app/designvalues.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/aboutpage.h"
#include "app/configfile.h"
#include "app/designparam.h"
#include "app/errorbox.h"
#include "app/mainlinks.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "app/webpages.h"
#include "mainwindow/controlreader.h"
#include "mainwindow/commands.h"
#include "mainwindow/filterhandlers.h"
#include "mainwindow/panels.h"
#include "mainwindow/startforms.h"
#include "mainwindow/terminations.h"
#include "mainwindow/userdata.h"
#include "mainwindow/windows.h"
#include "passive/preciseladder.h"
#include "response/timeresp.h"
#include "synthesis/recompute.h"
#include "settings/colorpage.h"
#include "synthesis/assembly.h"
#include "synthesis/editedplot.h"
#include "synthesis/fir.h"
#include "synthesis/raisedcosineopt.h"
#include "synthesis/reflection.h"

namespace {

// Screen cursors of the graph windows: dragging a marker and zooming.
constexpr int kDragCursor = -23;
constexpr int kZoomCursor = -24;

// The controls whose hints follow the hint setting from the start.
constexpr const char* kHintedControls[] = {
    "GenResistor", "LoadResistor", "Lqdef",    "Cqdef",       "ETlq",      "ETcq",
    "ETls",        "ETcs",         "ETlp",     "ETcp",        "GenBias",   "Voltage",
    "Current",     "Qcomp",        "Fshunt",   "Fseries",     "MinInd",    "ZigZag",
    "ZigRes",      "Zquen",        "Alias",    "Invarmod",    "SyncDroop", "FIRopt",
    "Syncor",      "Frequency",    "Again",    "Arcon",       "Acomp",     "Afingain",
    "PosPart",     "Tcaps",        "BTalt",    "NTeven",      "Anofirst",  "Anosecond",
    "HiLoApprox",  "HiLoStages",   "Acompyes", "Orout",       "Orin",      "Ocin",
    "Ogain",       "Obw",          "Oslew",    "Oclip",       "Sgain",     "Sccon",
    "Srate",       "Sfingain",     "Snofirst", "SHiLoStages", "Lanalog",   "SwAlias",
    "SWrin",       "SWcin",        "SWgain",   "SWslew",      "SWclip",    "Trn_Gen_Bias",
    "DTnull",      "ETcur",        "ETvolt",   "Tshunt",      "Tseries",   "ETcomb",
    "ETsegs",      "Tquen",        "ETRg",     "ETRl",        "ETVo",      "ETunits",
    "ETRo",        "ETGo",         "ETSo",     "ETnull",
};
static_assert(std::size(kHintedControls) == 76);

// The boxes that take the box colour; inner controls take their parent's.
constexpr const char* kColouredBoxes[] = {
    "FilAttBox", "FilType", "HiLoPass",  "RadHz",  "Logdef", "LimitsBox",
    "Ideal",     "Passive", "Trans",     "Active", "Switch", "DigBox",
    "Zbox",      "DataBox", "CustomBox", "MagBox", "Custom",
};

// New items for a choice, keeping the chosen entry: the start values set before the refill
// (factory values, the configuration file) must survive it.
void replaceItems(TRadioGroup* group, std::initializer_list<const char*> items) {
  const int chosen = group->ItemIndex();
  group->Items()->Clear();
  for (const char* item : items) group->Items()->Add(item);
  if (chosen < group->Items()->Count()) group->setItemIndex(chosen);
}

}  // namespace

TMain::TMain(TComponent* Owner) : TForm(Owner) {
  setDesignName("Main");
  setCaption("Morvane");
  setBorderStyle(bsSingle);
  Main = this;

  using namespace morvane::mainwindow;
  // The implementation panels in one place; the passive one, the start implementation, last
  // and so in front.
  for (const auto& rows : {FrameRows(), SelectionRows(), FilterAttributeRows(), DigitalRows(),
                           ActiveRows(), SwitchedCapRows(), TransmissionLineRows(), PassiveRows(),
                           TerminationRows(), DataBoxRows(), CustomRows()}) {
    morvane::BuildControls(this, rows);
  }
  createDialogs();
  setUpGrids();
  ZigZag->setHint("Minimum Inductor ZigZag Filter");
  HiLoApprox->setHint("Wide Band High Pass/Low Pass Approximation");
  ComplexCir->setHint("Check for Complex Terminations");
  ComplexTrn->setHint("Check for Complex Terminations");
  FIRtaps->setHint("Number of Taps for FIR Approximation");

  morvane::InstallErrorBoxNotices();
  InstallFilterHandlerHooks();
  // The computations below the window read its controls, and re-enter the prototype
  // assembly, through what is installed here.
  raisedCosineResults = std::make_unique<RaisedCosineOptimiserKeep>();
  InstallMainWindowReaders(this);
  InstallPrototypeAssembly();
  InstallWindowCommands();
  // What the computations below write back into the windows: the FIR design's new tap count
  // into the taps edit of its mode, and the z-plane window's real-time box taken off when
  // the continuous design is built from an edited s-plane plot. Both at the moment they
  // happen inside the computation, not after it: synthesis/fir.h and synthesis/editedplot.h
  // say why.
  SetTapCountWriter([](bool switchedCap, const std::string& text) {
    if (Main != nullptr) (switchedCap ? Main->Nataps : Main->Ntaps)->setText(text);
  });
  SetZPlaneRealTimeUncheck([] {
    if (GZplane != nullptr) GZplane->RTU->setChecked(false);
  });
  SetMainWindowLinks({RefreshOpenWindows, RefreshOpenWindowsFromSPlane,
                      [this] { RefreshMainForm(); }, [this] { return CusNum; },
                      [this] { return CusDen; }, [this] { return Ogain; }});
  OnCreate = Bind(this, &TMain::FormCreate);
  OnActivate = Bind(this, &TMain::FormActivate);
  OnPaint = Bind(this, &TMain::FormPaint);
  OnClose = Bind(this, &TMain::FormClose);
  OnResize = Bind(this, &TMain::FormResize);
  setVisible(true);  // the window shows from its creation
  AfterConstruction();
}

TMain::~TMain() {
  if (Main == this) Main = nullptr;
  ResetDesignReaders();  // the control reader holds this window
  ResetMainWindowLinks();
}

void TMain::createDialogs() {
  auto make = [this](auto*& dialog, const char* name) {
    dialog = new std::remove_reference_t<decltype(*dialog)>(this);
    dialog->setName(name);
  };
  make(SaveDial, "SaveDial");
  make(OpenDial, "OpenDial");
  make(DataDial, "DataDial");
  make(SaveCir, "SaveCir");
  make(SaveData, "SaveData");
  make(SaveVec, "SaveVec");
  make(PrintDialog1, "PrintDialog1");
  const char* dataFilter = "Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt|All Files|*.*";
  DataDial->setDefaultExt("dat");
  DataDial->setFilter("DataFiles (*.dat)|*.dat|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
  SaveCir->setDefaultExt("ckt");
  SaveCir->setFilter("Circuit Files (*.ckt)|*.ckt|All Files (*.*)|*.*");
  SaveData->setDefaultExt("dat");
  SaveData->setFilter(dataFilter);
  SaveVec->setDefaultExt("dat");
  SaveVec->setFilter(dataFilter);
}

void TMain::setUpGrids() {
  for (TStringGrid* grid : {ZgridCirRS, ZgridCirRL, ZgridTrnRS, ZgridTrnRL}) {
    // The line source grid keeps two further columns that nothing reads.
    grid->setColCount(grid == ZgridTrnRS ? 5 : 3);
    grid->setRowCount(50);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    grid->setOptions(grid->Options() | goEditing);
    grid->setScrollBars(ssVertical);
  }
  MagGrid->setColCount(2);
  MagGrid->setRowCount(50);
  MagGrid->setFixedRows(1);
  MagGrid->setFixedCols(0);
  MagGrid->setOptions(MagGrid->Options() | goEditing);
  MagGrid->setScrollBars(ssVertical);
  MagGrid->setCells(0, 0, "Frequency");
  MagGrid->setCells(1, 0, "Atten (dB)");
}

// ---- creation ----

void TMain::FormCreate(TObject*) {
  // Start-up lasts until the first activation, which follows the creation at once: the
  // handlers and refresh steps that must not act on the start values skip while it is set.
  startupInProgress = 1;
  // Every control the creation sets, the factory values and the configuration file among
  // them, is set with the handlers kept out and no layout refresh: a handler that runs even
  // while code sets controls would otherwise refresh the layout halfway through the file,
  // shorten the class, stop-band and custom-definition lists before their entries are read
  // and rewrite entries the file has already set. The first activation makes the first
  // refresh from the whole file, and only then do design changes propagate.
  suppressControlEvents = 1;
  suppressLayoutRefresh = 1;
  struct CreationGuards {
    ~CreationGuards() {
      suppressLayoutRefresh = 0;
      suppressControlEvents = 0;
      if (std::uncaught_exceptions() > 0) suppressDesignChanged = 0;
    }
  } guards;
  // The stop-band entry is derived from the controls once the file is read: until then no
  // meaning is known, so that the start handlers take F3 as the file gave it instead of
  // rewriting it from the factory stop band.
  stopBandByAtten = stopBandByFreq = stopBandByRatio = 0;
  // The line, switched-capacitor and active panels start on their main-parameter pages.
  LosslessClick(this);
  SwActSetClick(this);
  ActSetClick(this);
  SetLayoutMetrics(print->Width(), print->Height());
  placeWindow();
  suppressDesignChanged = 1;
  print->setVisible(false);
  stackPanels();
  stopBandBoxWidth = StopBand->Width();
  Screen->setCursors(kDragCursor, LoadCursor(nullptr, "HAND1"));
  Screen->setCursors(kZoomCursor, LoadCursor(nullptr, "GLASS"));
  int top = Top(), left = Left();
  if (ReadWindowPosition(Screen->Width(), Screen->Height(), top, left)) {
    // The file knows nothing of the window's size: keep all of the window in view.
    KeepWindowOnScreen(Screen->Width(), Screen->Height(), Width(), Height(), top, left);
    setTop(top);
    setLeft(left);
  }
  SetDefaultColours();
  ReadColourFile();
  colourSchemeEdit = colourScheme;  // the colour page's working copy starts from the file
  ApplyMainColors();
  fillImplementationList();
  SetFactoryResultWindowSize();
  LoadInitialSettings(*this);
  AdoptConfiguredWindowSize();
  readDialogFolders({OpenDial, SaveDial}, "cirdirectory.ini");
  readDialogFolders({DataDial}, "datadirectory.ini");
  ResetUserTimeData();
  SetSnapshotStartValues();
  SetCascadeGeometry(*this);
  DeriveStartupValues(*this, TerminationGridMagnitude);
  replaceItems(FilType, {"Gaussian", "Bessel", "Butterworth", "Chebyshev I", "Chebyshev II",
                         "Hourglass", "Elliptic", "Custom", "Raised Cos", "Matched", "Delay"});
  SetDesignStartValues();
  readDialogFolders({SaveCir}, "cirdirectory.ini");
  readDialogFolders({SaveData}, "datadirectory.ini");
  readDialogFolders({SaveVec}, "vecdirectory.ini");
  showHints();
  Screen->setCursor(crDefault);
}

// Left 0, Top 0, and a client area that just holds the window's parts: the response box
// at the right, the frame row at the bottom, each with the selection groups' margin.
void TMain::placeWindow() {
  setLeft(0);
  setTop(0);
  const int width = Ideal->Left() + Ideal->Width() + FilType->Left();
  if (Screen->Width() < width) setBorderStyle(bsSizeable);
  setClientWidth(width);
  setClientHeight(Open->Top() + Open->Height() + FilType->Top());
  setWindowState(wsNormal);
}

// All implementation panels share the continuous response box's place; the refresh shows
// the one of the mode. The termination box covers the selection groups and the attributes;
// the data, custom and magnitude boxes lie on the attributes, the custom type on the class.
void TMain::stackPanels() {
  for (TGroupBox* panel : {DigBox, Active, Switch, Passive, Trans}) {
    panel->setLeft(Ideal->Left());
    panel->setTop(Ideal->Top());
  }
  Zbox->setBounds(FilType->Left(), FilType->Top(),
                  FilAttBox->Left() + FilAttBox->Width() - FilType->Left(),
                  HiLoPass->Top() + HiLoPass->Height() - FilType->Top());
  DataBox->setBounds(FilAttBox->Left(), FilAttBox->Top(), FilAttBox->Width(), FilAttBox->Height());
  for (TGroupBox* box : {CustomBox, MagBox}) {
    box->setLeft(FilAttBox->Left());
    box->setTop(FilAttBox->Top());
  }
  Custom->setLeft(HiLoPass->Left());
  Custom->setTop(HiLoPass->Top());
}

// One column per implementation, the list's right edge on the parts buttons' right edge.
void TMain::fillImplementationList() {
  const std::initializer_list<const char*> kinds = {"Passive", "Tx Line", "Active", "Sw Cap",
                                                    "Digital"};
  const int n = int(kinds.size());
  replaceItems(FilImp, kinds);
  const int partsRight = Parts1But->Left() + Parts1But->Width();
  FilImp->setWidth(n * (partsRight - StopBand->Left() + 6) * 57 / 128);
  FilImp->setColumns(n);
  FilImp->setLeft(partsRight - FilImp->Width());
}

void TMain::readDialogFolders(std::initializer_list<TOpenDialog*> dialogs, const char* folderFile) {
  const std::optional<std::string> folder = ReadFolderFile(folderFile);
  std::error_code ec;
  if (!folder || !std::filesystem::is_directory(*folder, ec)) return;  // a folder gone since
  for (TOpenDialog* dialog : dialogs) dialog->setInitialDir(*folder);
}

void TMain::showHints() {
  const bool on = hintsEnabled != 0;
  for (const char* name : kHintedControls) {
    if (auto* control = dynamic_cast<TControl*>(FindComponent(name))) control->setShowHint(on);
  }
}

// ---- frame ----

void TMain::ApplyMainColors() {
  setColor(TColor(colourScheme.backcolor));
  const TColor box = TColor(colourScheme.forecolor);
  for (const char* name : kColouredBoxes) {
    if (auto* control = dynamic_cast<TControl*>(FindComponent(name))) control->setColor(box);
  }
  // Pages stacked in one place take the colour as their own, so that each paints its face
  // and the page behind does not show through.
  for (TGroupBox* page : {TBoxother, TBoxlossy, TxLineBox, TxCapBox, TxIndBox, OpAmpDef, CirParm,
                          SwOpAmpDef, SWparm}) {
    page->setColor(box);
  }
}

// The first activation makes the first refresh of the mode and layout, while start-up is
// still in progress, and ends start-up.
void TMain::FormActivate(TObject*) {
  ApplyMainColors();
  if (!startupInProgress) return;
  RefreshMainForm();
  setWindowState(wsNormal);
  RefreshMainForm();
  suppressDesignChanged = 0;
  startupInProgress = 0;
}

void TMain::FormPaint(TObject*) { ApplyMainColors(); }

void TMain::FormClose(TObject*, TCloseAction&) { WriteWindowPosition(Top(), Left()); }



void TMain::HelpClick(TObject*) { OpenHelpContents(); }

void TMain::AboutClick(TObject*) {
  if (AboutPage == nullptr) AboutPage = new TAboutPage(Application);
  AboutPage->Text2->setCaption(std::string("Version ") + kProgramVersion);
  AboutPage->setSchemeColours(TColor(colourScheme.forecolor), Color());
  AboutPage->ShowModal();
}

// The page lives for the whole run; showing it loads the defaults and "morvane.ini".
void TMain::InitClick(TObject*) { InitialSettingsPage().Show(); }

// One colour page at a time: a second click only shows the open one.
void TMain::ColorsClick(TObject*) {
  if (ColorPage == nullptr) Application->CreateForm(ColorPage);
  if (ColorPage != nullptr) ColorPage->Show();
}
// One parts window for the three lists, created by the first button and kept.
static void OpenPartsList(int list) {
  if (PartsForm == nullptr) Application->CreateForm(PartsForm);
  if (PartsForm != nullptr) PartsForm->OpenList(list);
}
void TMain::Parts1ButClick(TObject*) { OpenPartsList(0); }
void TMain::Parts2ButClick(TObject*) { OpenPartsList(1); }
void TMain::Parts3ButClick(TObject*) { OpenPartsList(2); }

// Saving and opening a design come later; until then the buttons say so, like the pages above.
void TMain::SaveClick(TObject*) { ShowErrorBox("Error", kNotAvailable); }
void TMain::OpenClick(TObject*) { ShowErrorBox("Error", kNotAvailable); }
void TMain::ExitClick(TObject*) { Close(); }
void TMain::KelvaroLinkClick(TObject*) { OpenWebPage(makerHomePage); }
void TMain::FindOrderClick(TObject*) { ShowErrorBox("Error", kNotAvailable); }

