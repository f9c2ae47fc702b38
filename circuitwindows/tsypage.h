#pragma once
// The "Tessaray Interface" page: what a transmission-line filter would be handed to the
// electromagnetic simulator with. It collects the measurements to be shown and two
// stripline parameters, keeps the parameters in the settings file "TSYconfig.ini" and
// points at the line variant and discrete-part settings that the export would send. The
// export belongs to the simulator's side: "Launch Tessaray" says it is not available here.
//
// "TSYconfig.ini" is two lines, "TSYStrip_Resis=<text>" and "TSYStrip_Loss=<text>", written
// as typed. Reading takes a line when a "=" follows its first character (the key before the
// first "=", compared case-sensitively, the value after it up to the line end); other lines
// and keys are skipped.

#include <string>
#include <string_view>

#include "gui/gui.h"
#include "lines/transline.h"
#include "records/circuit.h"

// The two stripline texts of a settings file read over `resistivity` and `lossTangent`;
// a key the text does not hold leaves its value.
void ParseTsyConfig(std::string_view text, std::string& resistivity, std::string& lossTangent);
// The file text for the two texts (line ends typed into them are left out).
std::string FormatTsyConfig(const std::string& resistivity, const std::string& lossTangent);

inline constexpr const char* tsyConfigFileName = "TSYconfig.ini";

class TTSYpage : public TForm {
 public:
  explicit TTSYpage(TComponent* Owner);
  ~TTSYpage() override;
  std::string ClassName() const override { return "TTSYpage"; }

  static constexpr int legCount = 3;  // low pass, high pass, band pass of a diplexer
  transline legs[legCount];
  circuit legCircuits[legCount];
  transline* sourceLine = nullptr;
  tsy_discretes* sourceDiscretes = nullptr;
  int mode = 0;  // 2 while opened from a transmission-line window
  char annotation[200] = {};
  TForm* lineWindow = nullptr;

  TGroupBox* TSYselect = nullptr;
  TGroupBox* TSYmeasure = nullptr;
  TGroupBox* TSYSpara = nullptr;
  TCheckBox* TSYS12 = nullptr;
  TCheckBox* TSYS11 = nullptr;
  TCheckBox* TSYS21 = nullptr;
  TCheckBox* TSYS22 = nullptr;
  TGroupBox* TSYImp = nullptr;
  TCheckBox* TSYZin = nullptr;
  TCheckBox* TSYZout = nullptr;
  TCheckBox* TSYYout = nullptr;
  TCheckBox* TSYYin = nullptr;
  TGroupBox* TSYother = nullptr;
  TCheckBox* TSYgroup = nullptr;
  TRadioGroup* TSYcmplx = nullptr;
  TCheckBox* TSYdb = nullptr;
  TRadioGroup* TSYYZcmplx = nullptr;
  TButton* TSYCancel = nullptr;
  TButton* TSYOK = nullptr;
  TButton* TSYsave = nullptr;
  TButton* TSYdef = nullptr;
  TCheckBox* TSYrect = nullptr;
  TCheckBox* TSYsmith = nullptr;
  TGroupBox* TSYsmithmeasure = nullptr;
  TGroupBox* TSYSMSpara = nullptr;
  TCheckBox* TSYSMS12 = nullptr;
  TCheckBox* TSYSMS11 = nullptr;
  TCheckBox* TSYSMS21 = nullptr;
  TCheckBox* TSYSMS22 = nullptr;
  TGroupBox* TSYdip = nullptr;
  TCheckBox* TSYlo = nullptr;
  TCheckBox* TSYhi = nullptr;
  TCheckBox* TSYmid = nullptr;
  TGroupBox* TSYStrip = nullptr;
  TEdit* Strip_Resis = nullptr;
  TEdit* Strip_Loss = nullptr;
  TLabel* Strip_Resistxt = nullptr;
  TLabel* Strip_Resistxt2 = nullptr;
  TLabel* Strip_Losstxt = nullptr;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormPaint(TObject* Sender);
  void TSYcmplxClick(TObject* Sender);
  void TSYrectClick(TObject* Sender);
  void TSYsmithClick(TObject* Sender);
  void TSYsaveClick(TObject* Sender);
  void TSYdefClick(TObject* Sender);
  void TSYCancelClick(TObject* Sender);
  void TSYOKClick(TObject* Sender);

  // Hides the diplexer legs' group and makes the selections and the page shorter by it.
  void hideLegs();
};

// The page on screen, or the last one; empty while none exists.
inline TTSYpage* TSYpage = nullptr;

// Opens the page for a transmission-line window: a new page owned by that window unless
// the page is on the screen (a second opening only re-points it), captioned with the
// window's caption, pointed at the shown variant's line record and discrete-part settings
// and given the window's first annotation line.
TTSYpage* OpenTsyPageForLine(TForm* lineWindow, const std::string& lineCaption, transline* shownLine,
                             tsy_discretes* shownDiscretes, const std::string& firstAnnotation);
