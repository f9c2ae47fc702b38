// The main window: the design document. Every control the user states a filter with, the
// implementation panels stacked in one place, the frame buttons, and the hidden helpers.
//
// The controls are described by tables, one per panel (mainwindow/panel_*.cpp), and built by
// the form builder in the constructor; each is kept in its typed member below and found by
// name on the form as well. The handlers are bound when the controls are built.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "gui/dialogs.h"
#include "gui/formbuilder.h"
#include "gui/gui.h"

// Forward declarations are enough for the window classes, because this header holds them through
// raw pointers and calls nothing on them. Code that uses such a window has to include its own
// header.
class TCirAct;
namespace morvane::mainwindow {
// Declared here so the private refresh steps can take it by reference. Its layout is not needed in
// this header.
struct RefreshRun;
}
class TCirDraw;
class TCirTline;
class TFreqGraf;
class TGSplane;
class TTimeGraf;

// These workspaces are held below by std::unique_ptr while still incomplete here, which compiles
// because the constructor and destructor are defined in main.cpp, where the types must be
// complete. Defining the destructor inline in this header would make every includer need the full
// types.
struct ContinuousTimeWorkspace;
struct DiscreteTimeWorkspace;
class AllPoleLadderKeep;
class HandOnSpares;
class RaisedCosineOptimiserKeep;

// The control pointers start null and are filled by the BuildControls calls in the constructor,
// the dialog pointers by createDialogs. FormCreate then loads colours, settings and folders into
// the finished controls, and the first FormActivate refreshes the layout and ends start-up. Code
// that touches a control therefore has to run after its panel's table has been built.
class TMain : public TForm {
 public:
  // The order matters. Main is set first, the controls are built before createDialogs and
  // setUpGrids, and setUpGrids dereferences grid members that are null until then. The
  // raised-cosine store exists before the readers are installed, and the readers and commands
  // before the form events are bound. Showing the window and AfterConstruction come last, so any
  // event they raise finds controls, hooks and handlers in place.
  explicit TMain(TComponent* Owner);
  // Clears Main if it still points at this window, so a newer window's pointer would survive. The
  // design readers and the window links are dropped in the body because they hold this window,
  // some through lambdas that captured it. The body runs before the members are destroyed, so
  // those callbacks are gone before the kept results are freed.
  ~TMain() override;
  std::string ClassName() const override { return "TMain"; }

  // The factory background and box colours, used while no colour scheme is installed.
  static constexpr TColor kFactoryBackColour = 0xFF0000;
  // ApplyMainColors does not read these two constants. It takes both colours from colourScheme,
  // backcolor for the form and forecolor for the boxes, so changing a constant here does not
  // change what it paints.
  static constexpr TColor kFactoryBoxColour = 0xFFFF00;
  // The message of a button whose page is not built yet.
  static constexpr const char* kNotAvailable = "Not available yet";

  // ---- frame buttons and hidden helpers ----
  TButton* print = nullptr;  // hidden: the template of the layout metrics
  TButton* Help = nullptr;
  TButton* About = nullptr;
  TButton* Init = nullptr;
  TButton* Colors = nullptr;
  TButton* Save = nullptr;
  // Marks the bottom of the window: placeWindow sets the client height to this button's bottom
  // edge plus FilType's top. With Open at top 400 and height 25, and FilType at top 8, the client
  // area is 433 high. Moving the frame row in its table thus resizes the window.
  TButton* Open = nullptr;
  TButton* Exit = nullptr;
  TButton* Data = nullptr;
  TLabel* KelvaroLink = nullptr;
  TImage* KelvaroLogo = nullptr;
  TImage* Note = nullptr;
  TImage* Line = nullptr;
  TButton* Test1 = nullptr;
  TButton* Test2 = nullptr;
  TButton* Test3 = nullptr;
  TButton* Test4 = nullptr;
  TButton* Test5 = nullptr;
  TButton* Test6 = nullptr;
  TButton* Test7 = nullptr;
  TButton* Test8 = nullptr;
  TButton* Test9 = nullptr;
  TButton* Test10 = nullptr;
  TButton* Test11 = nullptr;
  TButton* Test12 = nullptr;
  TButton* Test13 = nullptr;
  TButton* Test14 = nullptr;
  TButton* Test15 = nullptr;
  TButton* Test16 = nullptr;
  TButton* Test17 = nullptr;
  TButton* Test18 = nullptr;
  TButton* Test19 = nullptr;
  TButton* Test20 = nullptr;
  TButton* Test21 = nullptr;
  TButton* Test1a = nullptr;
  TButton* Test1b = nullptr;

  // ---- top-level selection groups, limits, the continuous response buttons ----
  TRadioGroup* FilType = nullptr;
  // An anchor for other boxes: stackPanels puts Custom at its top left corner and ends Zbox at its
  // bottom edge. Moving or resizing this group in the panel table moves those as well.
  TRadioGroup* HiLoPass = nullptr;
  TRadioGroup* RadHz = nullptr;
  TCheckBox* Logdef = nullptr;
  TRadioGroup* Custom = nullptr;
  TGroupBox* LimitsBox = nullptr;
  TEdit* Minf = nullptr;
  TEdit* Maxf = nullptr;
  TEdit* Mint = nullptr;
  TEdit* Maxt = nullptr;
  TLabel* Minftxt = nullptr;
  TLabel* Maxftxt = nullptr;
  TLabel* Minttxt = nullptr;
  TLabel* Maxttxt = nullptr;
  // Gives the implementation panels their place, since stackPanels copies its left and top to
  // DigBox, Active, Switch, Passive and Trans. Its right edge also sets the client width in
  // placeWindow.
  TGroupBox* Ideal = nullptr;
  TButton* FreqI = nullptr;
  TButton* TimeI = nullptr;
  TButton* Iplane = nullptr;
  TButton* idomain = nullptr;

  // ---- filter attributes ----
  TGroupBox* FilAttBox = nullptr;
  // The entries are put in by fillImplementationList, so the index means 0 passive, 1 line, 2
  // active, 3 switched capacitor, 4 digital. The refill restores the earlier index if it is below
  // the new count of five. Reordering the entries would therefore keep the number but change the
  // implementation it stands for.
  TRadioGroup* FilImp = nullptr;
  // FormCreate stores this group's width in stopBandBoxWidth before the settings are loaded, so
  // the stored value is the width as built. The left edge also enters the width of FilImp.
  TRadioGroup* StopBand = nullptr;
  TRadioGroup* BWcorners = nullptr;
  TRadioGroup* DipType = nullptr;
  TEdit* Order = nullptr;
  // The FIR design writes its new tap count here through the writer installed in the constructor,
  // when its switched-capacitor flag is false. Nataps receives the count when the flag is true.
  // The write happens while the computation is still running, so the text can change without the
  // user typing.
  TEdit* Ntaps = nullptr;
  TEdit* Nataps = nullptr;
  TLabel* Ordertxt = nullptr;
  TEdit* OrderHi = nullptr;
  TLabel* OrderHitxt = nullptr;
  TEdit* F1 = nullptr;
  TLabel* F1txt = nullptr;
  TEdit* F2 = nullptr;
  TLabel* F2txt = nullptr;
  TEdit* F3 = nullptr;
  TLabel* F3txt = nullptr;
  TEdit* F4 = nullptr;
  TEdit* BWd = nullptr;
  TLabel* BWdtxt = nullptr;
  TEdit* Dcen1 = nullptr;
  TEdit* Dcen2 = nullptr;
  TEdit* Dbw1 = nullptr;
  TEdit* Dbw2 = nullptr;
  TLabel* Dbw1txt = nullptr;
  TLabel* Dbw2txt = nullptr;
  TEdit* Ripple = nullptr;
  TEdit* RipRat = nullptr;
  TLabel* Rippletxt = nullptr;
  TEdit* CutOffAtten = nullptr;
  TLabel* CutOffAttentxt = nullptr;
  TCheckBox* StandardCut = nullptr;
  TCheckBox* Asymmetric = nullptr;
  TCheckBox* SetSource = nullptr;
  TCheckBox* SourceCmp = nullptr;
  TCheckBox* EvenOrder = nullptr;
  TCheckBox* EvenPass = nullptr;
  TCheckBox* EvenStop = nullptr;
  TCheckBox* Equal = nullptr;
  TEdit* Nequ = nullptr;
  TLabel* Nequtxt = nullptr;
  TCheckBox* Equw = nullptr;
  TEdit* Equdb = nullptr;
  TLabel* Equdbtxt = nullptr;
  TLabel* Equdbtxt2 = nullptr;
  TCheckBox* LinStop = nullptr;
  TRadioGroup* GausTrans = nullptr;
  TCheckBox* BesEqui = nullptr;
  TCheckBox* DelTime = nullptr;
  TLabel* Deltxt1 = nullptr;
  TCheckBox* DelEqui = nullptr;
  TEdit* Ndel = nullptr;
  TEdit* Ndel2 = nullptr;
  TLabel* Ndeltxt = nullptr;
  TRadioGroup* Equirip = nullptr;
  TRadioGroup* Equirip2 = nullptr;
  TRadioGroup* CosAlpha = nullptr;
  TCheckBox* RootRaise = nullptr;
  TCheckBox* DataTrans = nullptr;
  TCheckBox* DataTrans2 = nullptr;
  TCheckBox* DataTrans3 = nullptr;
  TEdit* AlpCos = nullptr;
  TLabel* AlpCostxt = nullptr;
  TButton* Zeros = nullptr;
  // Its right edge is the right edge of the implementation list, which fillImplementationList
  // measures from here. All three parts buttons open the same window and differ in the list number
  // they pass.
  TButton* Parts1But = nullptr;
  TButton* Parts2But = nullptr;
  TButton* Parts3But = nullptr;
  TButton* FindOrder = nullptr;
  TButton* AutoTest = nullptr;

  // ---- digital panel ----
  TGroupBox* DigBox = nullptr;
  TRadioGroup* Digital = nullptr;
  TRadioGroup* IIRFIR = nullptr;
  TRadioGroup* FIRType = nullptr;
  TRadioGroup* FIRopt = nullptr;
  TEdit* Frequency = nullptr;
  TLabel* Frequencytxt1 = nullptr;
  TLabel* Frequencytxt2 = nullptr;
  TEdit* FIRtaps = nullptr;
  TLabel* FIRtapstxt = nullptr;
  TCheckBox* Alias = nullptr;
  TCheckBox* Invarmod = nullptr;
  TCheckBox* SyncDroop = nullptr;
  TRadioGroup* Syncor = nullptr;
  TGroupBox* GroupBox11 = nullptr;
  TButton* FreqZ = nullptr;
  TButton* TimeZ = nullptr;
  TButton* Zplane = nullptr;
  TButton* zdomain = nullptr;

  // ---- active panel ----
  TGroupBox* Active = nullptr;
  TRadioGroup* ActType = nullptr;
  TButton* ActSet = nullptr;
  TButton* OpAmpSet = nullptr;
  // One of the pages stacked in one place, so ApplyMainColors colours it directly through its own
  // page array rather than through kColouredBoxes. A new stacked page has to be added to that
  // array, or the page behind it can show through.
  TGroupBox* CirParm = nullptr;
  TEdit* Again = nullptr;
  TLabel* Againtxt = nullptr;
  TEdit* Arcon = nullptr;
  TLabel* Arcontxt = nullptr;
  TEdit* Acomp = nullptr;
  TLabel* Acomptxt = nullptr;
  TCheckBox* Acompyes = nullptr;
  TCheckBox* Afingain = nullptr;
  TCheckBox* Anofirst = nullptr;
  TCheckBox* Anosecond = nullptr;
  TCheckBox* BTalt = nullptr;
  TCheckBox* NTeven = nullptr;
  TCheckBox* PosPart = nullptr;
  TCheckBox* Tcaps = nullptr;
  TCheckBox* HiLoStages = nullptr;
  TCheckBox* HiLoApprox = nullptr;
  TButton* DrawActive = nullptr;
  TGroupBox* OpAmpDef = nullptr;
  TEdit* Orout = nullptr;
  TLabel* Orouttxt = nullptr;
  TEdit* Orin = nullptr;
  TLabel* Orintxt = nullptr;
  TEdit* Ocin = nullptr;
  TLabel* Ocintxt = nullptr;
  // Code below the window reaches this edit through the link installed by the constructor. The
  // lambda reads the member at the time of the call, so it returns the current pointer, and the
  // destructor resets the links before the window goes.
  TEdit* Ogain = nullptr;
  TLabel* Ogaintxt = nullptr;
  TEdit* Obw = nullptr;
  TLabel* Obwtxt = nullptr;
  TCheckBox* Oideal = nullptr;
  TButton* Button8 = nullptr;
  TGroupBox* TimeAnal = nullptr;
  TEdit* Oslew = nullptr;
  TLabel* Oslewtxt = nullptr;
  TEdit* Oclip = nullptr;
  TLabel* Ocliptxt = nullptr;
  TGroupBox* GroupBox4 = nullptr;
  TButton* FreqA = nullptr;
  TButton* TimeA = nullptr;
  TButton* Aplane = nullptr;
  TButton* adomain = nullptr;

  // ---- switched-capacitor panel ----
  TGroupBox* Switch = nullptr;
  TRadioGroup* SwitchType = nullptr;
  TRadioGroup* SwDigital = nullptr;
  TGroupBox* SWparm = nullptr;
  TEdit* Sgain = nullptr;
  TLabel* Sgaintxt = nullptr;
  TEdit* Sccon = nullptr;
  TLabel* Sccontxt = nullptr;
  TEdit* Srate = nullptr;
  TLabel* Sratetxt = nullptr;
  TLabel* Sratetxt2 = nullptr;
  TCheckBox* Sfingain = nullptr;
  TCheckBox* Snofirst = nullptr;
  TCheckBox* SHiLoStages = nullptr;
  TCheckBox* Lanalog = nullptr;
  TCheckBox* SwAlias = nullptr;
  TCheckBox* MinCap = nullptr;
  TCheckBox* SwFir = nullptr;
  TRadioGroup* SwFIRType = nullptr;
  TRadioGroup* SwFIRopt = nullptr;
  TButton* SwActSet = nullptr;
  TButton* SwOpAmpSet = nullptr;
  // Coloured as a stacked page, like SWparm. FormCreate calls SwActSetClick so that the panel
  // starts on the main parameters and not on this page.
  TGroupBox* SwOpAmpDef = nullptr;
  TEdit* SWrout = nullptr;
  TLabel* SWrouttxt = nullptr;
  TEdit* SWrin = nullptr;
  TLabel* SWrintxt = nullptr;
  TEdit* SWcin = nullptr;
  TLabel* SWcintxt = nullptr;
  TEdit* SWgain = nullptr;
  TLabel* SWgaintxt = nullptr;
  TEdit* SWslew = nullptr;
  TLabel* SWslewtxt = nullptr;
  TEdit* SWclip = nullptr;
  TLabel* SWcliptxt = nullptr;
  TCheckBox* SWideal = nullptr;
  TButton* Button3 = nullptr;
  TButton* DrawSwitchClick = nullptr;
  TGroupBox* SwControls = nullptr;
  TButton* FreqSW = nullptr;
  TButton* TimeSW = nullptr;
  TButton* SWplane = nullptr;
  TButton* swdomain = nullptr;

  // ---- passive panel ----
  TGroupBox* Passive = nullptr;
  TGroupBox* PasCirParm = nullptr;
  TEdit* GenResistor = nullptr;
  TLabel* GenResistortxt = nullptr;
  TEdit* LoadResistor = nullptr;
  TLabel* LoadResistortxt = nullptr;
  TEdit* Lqdef = nullptr;
  TLabel* Lqdeftxt = nullptr;
  TEdit* Cqdef = nullptr;
  TLabel* Cqdeftxt = nullptr;
  TCheckBox* Qcomp = nullptr;
  TCheckBox* Voltage = nullptr;
  TCheckBox* Current = nullptr;
  TCheckBox* Fshunt = nullptr;
  TCheckBox* Fseries = nullptr;
  TCheckBox* MinInd = nullptr;
  TCheckBox* ZigZag = nullptr;
  TCheckBox* ZigRes = nullptr;
  TRadioGroup* Zquen = nullptr;
  TCheckBox* GenBias = nullptr;
  TCheckBox* ComplexCir = nullptr;
  TButton* CirCompSrc = nullptr;
  TButton* CirCompLoad = nullptr;
  TButton* DrawCircuit = nullptr;
  TButton* ReflS = nullptr;
  TGroupBox* GroupBox2 = nullptr;
  TButton* FreqS = nullptr;
  TButton* TimeS = nullptr;
  TButton* Splane = nullptr;
  TButton* sdomain = nullptr;

  // ---- transmission-line panel ----
  TGroupBox* Trans = nullptr;
  TGroupBox* GroupBox1 = nullptr;
  // FormCreate calls LosslessClick to choose the starting page of the line panel. This page and
  // TBoxlossy each get the box colour set directly, because they are stacked.
  TGroupBox* TBoxother = nullptr;
  TGroupBox* TBoxlossy = nullptr;
  TButton* Lossy = nullptr;
  TButton* Lossless = nullptr;
  TEdit* ETRg = nullptr;
  TLabel* Trgtxt = nullptr;
  TEdit* ETRl = nullptr;
  TLabel* Trltxt = nullptr;
  TEdit* ETVo = nullptr;
  TLabel* ETVotxt = nullptr;
  TEdit* ETnull = nullptr;
  TLabel* ETnulltxt = nullptr;
  TEdit* DTnull = nullptr;
  TEdit* ETSo = nullptr;
  TLabel* ETSotxt = nullptr;
  TCheckBox* ETcomb = nullptr;
  TCheckBox* ETsegs = nullptr;
  TCheckBox* ETtheta = nullptr;
  TCheckBox* Tseries = nullptr;
  TCheckBox* Tshunt = nullptr;
  TRadioGroup* ETunits = nullptr;
  TCheckBox* ETvolt = nullptr;
  TCheckBox* ETcur = nullptr;
  TRadioGroup* Tquen = nullptr;
  TCheckBox* Trn_Gen_Bias = nullptr;
  TCheckBox* ComplexTrn = nullptr;
  TButton* TrnCompSrc = nullptr;
  TButton* TrnCompLoad = nullptr;
  TButton* Trefl = nullptr;
  TButton* DrawTrans = nullptr;
  TButton* DrawTrans2 = nullptr;
  TRadioGroup* TxParSel = nullptr;
  // This box, TxCapBox and TxIndBox are each in the page array of ApplyMainColors. Each paints its
  // own face instead of relying on the parent's colour.
  TGroupBox* TxLineBox = nullptr;
  TGroupBox* TxCapBox = nullptr;
  TGroupBox* TxIndBox = nullptr;
  TEdit* ETRo = nullptr;
  TLabel* ETRotxt = nullptr;
  TEdit* ETGo = nullptr;
  TLabel* ETGotxt = nullptr;
  TEdit* ETcq = nullptr;
  TLabel* ETcqtxt = nullptr;
  TEdit* ETcs = nullptr;
  TLabel* ETcstxt = nullptr;
  TEdit* ETcp = nullptr;
  TLabel* ETcptxt = nullptr;
  TEdit* ETlq = nullptr;
  TLabel* ETlqtxt = nullptr;
  TEdit* ETls = nullptr;
  TLabel* ETlstxt = nullptr;
  TEdit* ETlp = nullptr;
  TLabel* ETlptxt = nullptr;
  TGroupBox* PhysBox = nullptr;
  TRadioGroup* PhysType = nullptr;
  TEdit* Strip_Thick = nullptr;
  TLabel* Strip_Thicktxt = nullptr;
  TLabel* Strip_Thicktxt2 = nullptr;
  TEdit* Diel_Height = nullptr;
  TLabel* Dial_Heighttxt = nullptr;
  TLabel* Dial_Heighttxt2 = nullptr;
  TEdit* TSY_Thick = nullptr;
  TLabel* TSY_Thicktxt = nullptr;
  TEdit* TSY_Height = nullptr;
  TLabel* TSY_Heighttxt = nullptr;
  TGroupBox* GroupBox8 = nullptr;
  TButton* Tfreq = nullptr;
  TButton* Ttime = nullptr;
  TButton* Ttransfer = nullptr;
  TButton* Button6 = nullptr;

  // ---- complex terminations ----
  TGroupBox* Zbox = nullptr;
  // setUpGrids gives each termination grid 50 rows, of which row 0 is the fixed heading, leaving
  // rows 1 to 49 for entries. Editing is added to the existing options with a bitwise or, so the
  // other option flags stay as they were.
  TStringGrid* ZgridCirRS = nullptr;
  TStringGrid* ZgridCirRL = nullptr;
  // Has five columns where the other three termination grids have three. Code that handles the
  // four grids alike has to stay within columns 0 to 2.
  TStringGrid* ZgridTrnRS = nullptr;
  TStringGrid* ZgridTrnRL = nullptr;
  TRadioGroup* ZdefCirRS = nullptr;
  TRadioGroup* ZdefCirRL = nullptr;
  TRadioGroup* ZdefTrnRS = nullptr;
  TRadioGroup* ZdefTrnRL = nullptr;
  TRadioGroup* XdefCirRS = nullptr;
  TRadioGroup* XdefCirRL = nullptr;
  TRadioGroup* XdefTrnRS = nullptr;
  TRadioGroup* XdefTrnRL = nullptr;
  TCheckBox* ZCirRScomp = nullptr;
  TCheckBox* ZCirRLcomp = nullptr;
  TCheckBox* ZTrnRScomp = nullptr;
  TCheckBox* ZTrnRLcomp = nullptr;
  TEdit* ZorCirRS = nullptr;
  TEdit* ZorCirRL = nullptr;
  TEdit* ZorTrnRS = nullptr;
  TEdit* ZorTrnRL = nullptr;
  TCheckBox* ZtuneCir = nullptr;
  TCheckBox* ZtuneTrn = nullptr;
  TEdit* GenResistorz = nullptr;
  TEdit* LoadResistorz = nullptr;
  TEdit* ETRgz = nullptr;
  TEdit* ETRlz = nullptr;
  TLabel* Sourceztxt = nullptr;
  TLabel* Loadztxt = nullptr;
  TLabel* Zorder = nullptr;
  TButton* Zprint = nullptr;
  TButton* Zclose = nullptr;

  // ---- user data, custom and custom-magnitude boxes ----
  TGroupBox* DataBox = nullptr;
  TEdit* DataRate = nullptr;
  TLabel* DataRatetxt = nullptr;
  TLabel* Datatxt = nullptr;
  TButton* ReadData = nullptr;
  TButton* ClearData = nullptr;
  TButton* Dclose = nullptr;
  TRadioGroup* Interp = nullptr;
  TLabel* DataLink = nullptr;
  // stackPanels moves this box and MagBox to the corner of FilAttBox but leaves their size as
  // built. DataBox, by contrast, takes the full bounds of FilAttBox.
  TGroupBox* CustomBox = nullptr;
  // Handed to code below the window, like CusDen, through a lambda in the main window links that
  // returns this pointer. The receiver works on the live control, not on a copy of its text.
  TMemo* CusNum = nullptr;
  TLabel* CusNumtxt = nullptr;
  TMemo* CusDen = nullptr;
  TLabel* CusDentxt = nullptr;
  TButton* PasteNum = nullptr;
  TButton* PasteDen = nullptr;
  TButton* ClearNum = nullptr;
  TButton* Button1 = nullptr;
  TRadioGroup* CusDef = nullptr;
  TRadioGroup* CusType = nullptr;
  TGroupBox* MagBox = nullptr;
  // Column 0 holds the frequency and column 1 the attenuation in dB. Row 0 is the fixed heading,
  // so the 50 rows leave room for 49 points. The headings are written by setUpGrids and are not
  // part of the data.
  TStringGrid* MagGrid = nullptr;
  TEdit* MagOrder = nullptr;
  TLabel* MagOrdertxt = nullptr;
  TEdit* MaxQ = nullptr;
  TLabel* MaxQtxt = nullptr;
  TLabel* MaxQtxt2 = nullptr;
  TEdit* MinQ = nullptr;
  TLabel* MinQtxt = nullptr;
  TLabel* MinQtxt2 = nullptr;
  TEdit* MagZ = nullptr;
  TLabel* MagZtxt = nullptr;
  TEdit* Zeromin = nullptr;
  TLabel* Zeromintxt = nullptr;
  TLabel* Zeromintxt2 = nullptr;
  TEdit* Zeromax = nullptr;
  TLabel* Zeromaxtxt = nullptr;
  TLabel* Zeromaxtxt2 = nullptr;
  TCheckBox* MagTrZ = nullptr;

  // ---- dialogs ----
  TSaveDialog* SaveDial = nullptr;
  // Starts in the folder named by cirdirectory.ini, as do SaveDial and SaveCir. If that file gives
  // no folder, or the folder no longer exists, the dialog's initial directory is left untouched.
  TOpenDialog* OpenDial = nullptr;
  // Shares its start folder, from datadirectory.ini, with SaveData. The folder is read in
  // FormCreate, while the extension and filter are set earlier in createDialogs.
  TOpenDialog* DataDial = nullptr;
  TSaveDialog* SaveCir = nullptr;
  TSaveDialog* SaveData = nullptr;
  // Uses the same dat extension and filter as SaveData but has a folder file of its own,
  // vecdirectory.ini, so the two can start in different places.
  TSaveDialog* SaveVec = nullptr;
  TPrintDialog* PrintDialog1 = nullptr;

  // ---- the window's own handlers ----
  void FormCreate(TObject* Sender);
  // Repaints the colours on each activation, then returns unless start-up is still in progress.
  // The first time it refreshes twice, before and after the window state is set to normal, and
  // then clears suppressDesignChanged before startupInProgress. FormCreate leaves both flags set
  // on purpose for this. If an exception escapes FormCreate, its guard clears
  // suppressDesignChanged there, so design changes are not left blocked.
  void FormActivate(TObject* Sender);
  // Applies the whole colour scheme at each paint, including the lookups by name in
  // ApplyMainColors. Work added to that method is therefore repeated at every paint.
  void FormPaint(TObject* Sender);
  // Stores the top and then the left, not the size, and leaves Action as it came. FormCreate reads
  // the pair back and passes it through KeepWindowOnScreen, so a position saved on a larger screen
  // is brought back into view.
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormResize(TObject* Sender);
  void HelpClick(TObject* Sender);
  // The page is created once, with Application and not this window as its owner, and is kept for
  // later clicks. The version text and colours are set again before each showing, so a colour
  // scheme changed in between is picked up.
  void AboutClick(TObject* Sender);
  void InitClick(TObject* Sender);
  // The pointer is tested again after CreateForm, so a creation that leaves it null ends the click
  // without a call through a null pointer.
  void ColorsClick(TObject* Sender);
  void SaveClick(TObject* Sender);
  void OpenClick(TObject* Sender);
  // Goes through Close instead of ending the program directly, so that the close handler can save
  // the window position.
  void ExitClick(TObject* Sender);
  void DataClick(TObject* Sender);
  void KelvaroLinkClick(TObject* Sender);
  // The list number is one less than the button number: this button opens list 0, Parts2But list 1
  // and Parts3But list 2. The shared helper creates the parts window at the first click on any of
  // them.
  void Parts1ButClick(TObject* Sender);
  void Parts2ButClick(TObject* Sender);
  void Parts3ButClick(TObject* Sender);
  void ZerosClick(TObject* Sender);
  void FindOrderClick(TObject* Sender);

  // Colours of the window and its boxes from the colour scheme.
  void ApplyMainColors();
  // The mode and layout refresh.
  void RefreshMainForm();

  // ---- handlers of the design controls ----
  void FilTypeClick(TObject* Sender);
  void HiLoPassClick(TObject* Sender);
  void RadHzClick(TObject* Sender);
  void LogdefClick(TObject* Sender);
  void CustomClick(TObject* Sender);
  void MinfChange(TObject* Sender);
  void MaxfChange(TObject* Sender);
  void MintChange(TObject* Sender);
  void MaxtChange(TObject* Sender);
  void FreqIClick(TObject* Sender);
  void TimeIClick(TObject* Sender);
  void IplaneClick(TObject* Sender);
  void idomainClick(TObject* Sender);

  void FilImpClick(TObject* Sender);
  void StopBandClick(TObject* Sender);
  void BWcornersClick(TObject* Sender);
  void DipTypeClick(TObject* Sender);
  void OrderChange(TObject* Sender);
  void NtapsChange(TObject* Sender);
  void OrderHiChange(TObject* Sender);
  void F1Change(TObject* Sender);
  void F2Change(TObject* Sender);
  void F3Change(TObject* Sender);
  void F4Change(TObject* Sender);
  void BWdChange(TObject* Sender);
  void Dcen1Change(TObject* Sender);
  void Dcen2Change(TObject* Sender);
  void Dbw1Change(TObject* Sender);
  void Dbw2Change(TObject* Sender);
  void RippleChange(TObject* Sender);
  void RipRatChange(TObject* Sender);
  void CutOffAttenChange(TObject* Sender);
  void StandardCutClick(TObject* Sender);
  void AsymmetricClick(TObject* Sender);
  void SetSourceClick(TObject* Sender);
  void SourceCmpClick(TObject* Sender);
  void EvenOrderClick(TObject* Sender);
  void EvenPassClick(TObject* Sender);
  void EvenStopClick(TObject* Sender);
  void EqualClick(TObject* Sender);
  void NequChange(TObject* Sender);
  void EquwClick(TObject* Sender);
  void EqudbChange(TObject* Sender);
  void LinStopClick(TObject* Sender);
  void GausTransClick(TObject* Sender);
  void BesEquiClick(TObject* Sender);
  void DelEquiClick(TObject* Sender);
  void NdelChange(TObject* Sender);
  void Ndel2Change(TObject* Sender);
  void EquiripClick(TObject* Sender);
  void Equirip2Click(TObject* Sender);
  void CosAlphaClick(TObject* Sender);
  void RootRaiseClick(TObject* Sender);
  void DataTransClick(TObject* Sender);
  void DataTrans2Click(TObject* Sender);
  void DataTrans3Click(TObject* Sender);
  void AlpCosChange(TObject* Sender);

  void DigitalClick(TObject* Sender);
  void IIRFIRClick(TObject* Sender);
  void FIRTypeClick(TObject* Sender);
  void FIRoptClick(TObject* Sender);
  void FrequencyChange(TObject* Sender);
  void FIRtapsChange(TObject* Sender);
  void AliasClick(TObject* Sender);
  void InvarmodClick(TObject* Sender);
  void SyncDroopClick(TObject* Sender);
  void SyncorClick(TObject* Sender);

  void ActTypeClick(TObject* Sender);
  // FormCreate also calls this, with the form itself as Sender, to bring up the starting page. The
  // handler therefore must not treat Sender as a button. That call comes while
  // suppressControlEvents and suppressLayoutRefresh are set and before the settings are read.
  void ActSetClick(TObject* Sender);
  void OpAmpSetClick(TObject* Sender);
  void AgainChange(TObject* Sender);
  void ArconChange(TObject* Sender);
  void AcompChange(TObject* Sender);
  void AcompyesClick(TObject* Sender);
  void AfingainClick(TObject* Sender);
  void AnofirstClick(TObject* Sender);
  void AnosecondClick(TObject* Sender);
  void BTaltClick(TObject* Sender);
  void NTevenClick(TObject* Sender);
  void PosPartClick(TObject* Sender);
  void TcapsClick(TObject* Sender);
  void HiLoStagesClick(TObject* Sender);
  void HiLoApproxClick(TObject* Sender);
  void DrawActiveClick(TObject* Sender);
  void OroutChange(TObject* Sender);
  void OrinChange(TObject* Sender);
  void OcinChange(TObject* Sender);
  void OgainChange(TObject* Sender);
  void ObwChange(TObject* Sender);
  void OidealClick(TObject* Sender);
  void OslewChange(TObject* Sender);
  void OclipChange(TObject* Sender);

  void SwitchTypeClick(TObject* Sender);
  void SwDigitalClick(TObject* Sender);
  void SgainChange(TObject* Sender);
  void ScconChange(TObject* Sender);
  void SrateChange(TObject* Sender);
  void SfingainClick(TObject* Sender);
  void SnofirstClick(TObject* Sender);
  void SHiLoStagesClick(TObject* Sender);
  void LanalogClick(TObject* Sender);
  void SwAliasClick(TObject* Sender);
  void MinCapClick(TObject* Sender);
  void SwFirClick(TObject* Sender);
  void SwFIRoptClick(TObject* Sender);
  // Called by FormCreate as well as by its button, so Sender can be the form.
  void SwActSetClick(TObject* Sender);
  void SwOpAmpSetClick(TObject* Sender);
  void SWroutChange(TObject* Sender);
  void SWrinChange(TObject* Sender);
  void SWcinChange(TObject* Sender);
  void SWgainChange(TObject* Sender);
  void SWslewChange(TObject* Sender);
  void SWclipChange(TObject* Sender);
  void SWidealClick(TObject* Sender);

  void GenResistorChange(TObject* Sender);
  void LoadResistorChange(TObject* Sender);
  void LqdefChange(TObject* Sender);
  void CqdefChange(TObject* Sender);
  void QcompClick(TObject* Sender);
  void VoltageClick(TObject* Sender);
  void CurrentClick(TObject* Sender);
  void FshuntClick(TObject* Sender);
  void FseriesClick(TObject* Sender);
  void MinIndClick(TObject* Sender);
  void ZigZagClick(TObject* Sender);
  void ZigResClick(TObject* Sender);
  void ZquenClick(TObject* Sender);
  void GenBiasClick(TObject* Sender);
  void ComplexCirClick(TObject* Sender);
  void CirCompSrcClick(TObject* Sender);
  void CirCompLoadClick(TObject* Sender);
  void DrawCircuitClick(TObject* Sender);
  void ReflSClick(TObject* Sender);

  void LossyClick(TObject* Sender);
  // The first of the three page handlers that FormCreate calls with the form as Sender. It must
  // work at that point, before placeWindow and stackPanels have run and before any settings are
  // loaded.
  void LosslessClick(TObject* Sender);
  void ETRgChange(TObject* Sender);
  void ETRlChange(TObject* Sender);
  void ETVoChange(TObject* Sender);
  void ETnullChange(TObject* Sender);
  void ETSoChange(TObject* Sender);
  void ETcombClick(TObject* Sender);
  void ETsegsClick(TObject* Sender);
  void ETthetaClick(TObject* Sender);
  void TseriesClick(TObject* Sender);
  void TshuntClick(TObject* Sender);
  void ETunitsClick(TObject* Sender);
  void ETvoltClick(TObject* Sender);
  void ETcurClick(TObject* Sender);
  void TquenClick(TObject* Sender);
  void Trn_Gen_BiasClick(TObject* Sender);
  void ComplexTrnClick(TObject* Sender);
  void TrnCompSrcClick(TObject* Sender);
  void TrnCompLoadClick(TObject* Sender);
  void TreflClick(TObject* Sender);
  void DrawTransClick(TObject* Sender);
  void TxParSelClick(TObject* Sender);
  void ETRoChange(TObject* Sender);
  void ETGoChange(TObject* Sender);
  void ETcqChange(TObject* Sender);
  void ETcsChange(TObject* Sender);
  void ETcpChange(TObject* Sender);
  void ETlqChange(TObject* Sender);
  void ETlsChange(TObject* Sender);
  void ETlpChange(TObject* Sender);
  void PhysTypeClick(TObject* Sender);
  void Strip_ThickChange(TObject* Sender);
  void Diel_HeightChange(TObject* Sender);
  void TSY_ThickChange(TObject* Sender);
  void TSY_HeightChange(TObject* Sender);

  void ZgridCirRSKeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
  void ZgridCirRLKeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
  void ZgridTrnRSKeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
  void ZgridTrnRLKeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
  void ZgridCirRSClick(TObject* Sender);
  void ZgridCirRLClick(TObject* Sender);
  void ZgridTrnRSClick(TObject* Sender);
  void ZgridTrnRLClick(TObject* Sender);
  void ZdefCirRSClick(TObject* Sender);
  void ZdefCirRLClick(TObject* Sender);
  void ZdefTrnRSClick(TObject* Sender);
  void ZdefTrnRLClick(TObject* Sender);
  void XdefCirRLClick(TObject* Sender);  // all four JX groups
  void ZCirRScompClick(TObject* Sender);
  void ZCirRLcompClick(TObject* Sender);
  void ZTrnRScompClick(TObject* Sender);
  void ZTrnRLcompClick(TObject* Sender);
  void ZorCirRSChange(TObject* Sender);
  void ZorCirRLChange(TObject* Sender);
  void ZorTrnRSChange(TObject* Sender);
  void ZorTrnRLChange(TObject* Sender);
  void ZtuneCirClick(TObject* Sender);
  void ZtuneTrnClick(TObject* Sender);
  void GenResistorzChange(TObject* Sender);
  void LoadResistorzChange(TObject* Sender);
  void ETRgzChange(TObject* Sender);
  void ETRlzChange(TObject* Sender);
  void ZprintClick(TObject* Sender);
  void ZcloseClick(TObject* Sender);

  void DataRateChange(TObject* Sender);
  void ReadDataClick(TObject* Sender);
  void ClearDataClick(TObject* Sender);
  void DcloseClick(TObject* Sender);
  void InterpClick(TObject* Sender);
  void DataLinkClick(TObject* Sender);
  void CusNumChange(TObject* Sender);
  void CusDenChange(TObject* Sender);
  void PasteNumClick(TObject* Sender);
  void PasteDenClick(TObject* Sender);
  void ClearNumClick(TObject* Sender);
  void Button1Click(TObject* Sender);
  void CusDefClick(TObject* Sender);
  void CusTypeClick(TObject* Sender);
  void MagGridClick(TObject* Sender);
  void MagOrderChange(TObject* Sender);
  void MaxQChange(TObject* Sender);
  void MinQChange(TObject* Sender);
  void MagZChange(TObject* Sender);
  void ZerominChange(TObject* Sender);
  void ZeromaxChange(TObject* Sender);
  void MagTrZClick(TObject* Sender);

  // ---- the result and circuit windows it holds (mainwindow/windows.h) ----
  // Empty until a window's command first creates it, and again after its release. Active
  // windows in the order Negative SAB, Akerberg-Mossberg, Parallel Biquads, GIC Biquad,
  // Thomas 1, Thomas 2, Positive SAB, Leap Frog; switched-capacitor ones Cascade, Parallel,
  // Ladder; passive and line windows by filter number 1..8 at index n - 1.
  TCirDraw* passiveWindows[8] = {};
  // Filter number 1 is in slot 0 and number 8 in slot 7, so a filter number has to be reduced by
  // one before indexing. Using the number itself would show the neighbour's window, and 8 would
  // read past the end.
  TCirTline* txLineWindows[8] = {};
  // By the order given above, Negative SAB is index 0, GIC Biquad index 3 and Leap Frog index 7.
  TCirAct* activeWindows[8] = {};
  // Cascade is index 0, Parallel index 1 and Ladder index 2.
  TCirAct* switchedCapWindows[3] = {};
  TFreqGraf* discreteFreqWindow = nullptr;
  TTimeGraf* discreteTimeWindow = nullptr;
  TFreqGraf* continuousFreqWindow = nullptr;
  TFreqGraf* reflectionFreqWindow = nullptr;
  TTimeGraf* continuousTimeWindow = nullptr;
  TGSplane* reflectionPlaneWindow = nullptr;  // the reflection pole-zero window, when it exists
  // Set once a resize has restyled the secondary windows (a form made later follows them).
  bool secondaryWindowsRestyled = false;
  // The unreadable entry text the re-run of the open windows last refused (empty once every
  // edit reads): RefreshOpenWindows refuses a text once, not at every keystroke.
  std::string refusedEntryText;
  // What the main window's computations keep between their runs, each made at its first
  // use: the discrete time response's taps' transform and the FFT plans of the user data's
  // block convolution; the continuous time response's five 250 kB working sets and samples,
  // each written whole before it is read; the all-pole ladders the circuit commands found (a
  // band edit's keystroke asks them for the ladder they had: AllPoleLaddersOf); the records
  // one keystroke's hand-on leaves for the next's; the raised-cosine optimiser's results (a
  // data-transmission design's keystroke rebuilds the prototype it optimised: the snapshot
  // of the controls hands them to the builds).
  std::unique_ptr<DiscreteTimeWorkspace> discreteTimeWork;
  // Null until the first run that needs it, so code reaching for it has to test or create it
  // first.
  std::unique_ptr<ContinuousTimeWorkspace> continuousTimeWork;
  std::unique_ptr<AllPoleLadderKeep> allPoleLadders;
  std::unique_ptr<HandOnSpares> handOnSpares;
  // Made in the constructor and not at first use, ahead of InstallMainWindowReaders, so the store
  // already exists when the control snapshot is first taken.
  std::unique_ptr<RaisedCosineOptimiserKeep> raisedCosineResults;

 private:
  // A generic lambda takes each member pointer by reference and creates an object of exactly the
  // type it is declared with, so changing a dialog's type in this class changes what is created.
  // The form is the owner, and the component name repeats the member name.
  void createDialogs();
  // Must follow the building of the termination and custom panels, because it dereferences their
  // grids without a null test.
  void setUpGrids();
  // The width is Ideal's right edge plus FilType's left margin. With Ideal at left 600 and width
  // 180, and a margin of 8, it is 788: a screen 800 wide keeps the fixed border, while one 640
  // wide gets a sizeable one so the user can shrink the window. The border is chosen before the
  // client size is set. A saved position is applied later and replaces the 0, 0 set here.
  void placeWindow();
  // Reads the positions the panel tables gave to Ideal, FilType, FilAttBox and HiLoPass, so those
  // must already be final. Zbox spans from FilType's left to FilAttBox's right: with FilType at 8
  // and FilAttBox at 150 with width 300, it is 150 + 300 - 8 = 442 wide and ends at 450.
  void stackPanels();
  // The width is worked out in integers, with the division last so that little is lost to
  // rounding. With 94 pixels from StopBand's left to the parts buttons' right, it is 5 * (94 + 6)
  // * 57 / 128 = 222. The left edge is then taken from the width actually set, which keeps the
  // right edge aligned.
  void fillImplementationList();
  // Save dialogs can be passed too, as they convert to TOpenDialog. The directory test uses the
  // error_code form, so an unreadable path counts as no folder instead of throwing out of
  // FormCreate.
  void readDialogFolders(std::initializer_list<TOpenDialog*> dialogs, const char* folderFile);
  // Runs near the end of FormCreate, after the settings are loaded, because it reads hintsEnabled.
  // Controls are found by their name strings, and a name that finds no control is skipped
  // silently, so renaming a control in its panel table also means changing kHintedControls. The
  // static_assert there checks the number of names, not their spelling.
  void showHints();

  // The mode and layout refresh's own steps and what it keeps between runs: the place of
  // the switched-capacitor gain edit as the first run found it.
  void refreshImplementationAndClasses();
  // Takes the run record as non-const and so may change it, whereas refreshOptionFlags can only
  // read it. Keep that difference in mind when moving either step.
  void refreshDiscreteEntries(morvane::mainwindow::RefreshRun& run);
  void refreshOrderEntry();
  void refreshFrontPanelAndClasses();
  void refreshOptionFlags(const morvane::mainwindow::RefreshRun& run);
  void refreshSourceAndLineEntries();
  void refreshStopBandEntry(bool asymmetricOn);
  void refreshLineGeometry();
  // Says whether the two coordinates below hold a real position; until then their zeros mean
  // nothing. The place must be taken once, since a later run could otherwise record a position
  // that an earlier refresh had given the edit. This matters from the start, as the first
  // activation already refreshes twice.
  bool sgainPlaced_ = false;
  int sgainLeft_ = 0;
  int sgainTop_ = 0;
};

// The main window's form variable: set while it exists.
inline TMain* Main = nullptr;
