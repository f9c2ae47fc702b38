#pragma once
// The start-up work that the main window's creation hands to the application frame: the
// factory state of every control and configuration value, the configuration file, the design
// values derived from the controls, the design snapshots, circuit slots and view states, the
// result-window geometry, the colour file. The main window calls these in its creation
// handler, in this order:
//
//   SetLayoutMetrics(printButtonWidth, printButtonHeight);
//   SetDefaultColours(); ReadColourFile();
//   SetFactoryResultWindowSize();
//   LoadInitialSettings(*this);           // factory values, then "morvane.ini"
//   AdoptConfiguredWindowSize();
//   SetSnapshotStartValues();
//   SetCascadeGeometry(*this);            // after "pos.ini" has placed the window
//   DeriveStartupValues(*this, magnitude);
//   SetDesignStartValues();               // display forms, InitCircuitSlots, view states
//
// The functions find the controls by their names on the form given (FindComponent) and
// cast them to the class of their kind; a control that is missing or of another class is
// an EComponentError naming it, so that a renamed control cannot be skipped silently.
//
// While they run, suppressControlEvents is set (setting a control's state runs none of its
// handlers), except where LoadInitialSettings runs the start handlers on purpose.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/designvalues.h"
#include "os/files.h"
#include "records/colourscheme.h"
#include "records/viewstates.h"

class TForm;
class TStringGrid;
class TStrings;

// ---- layout metrics and result-window geometry ----
// Fixed once by the main window's creation and read by every window's layout.
inline int controlHeight = 0;  // the template button's height + 1
inline int toolbarHeight = 0;  // the same as controlHeight
inline int buttonWidth = 0;    // the template button's width, at most 40
inline int buttonGap = 2;
inline int stopBandBoxWidth = 0;  // the stop-band group's width as laid out

// The size of a new result window: factory size, then "iwidth"/"iheight" of the
// configuration file; resultWindow* take the configured size after the file.
inline int configuredWindowWidth = 0;
inline int configuredWindowHeight = 0;
inline int resultWindowWidth = 0;
inline int resultWindowHeight = 0;
inline constexpr int defaultTimePointCount = 300;

// Where the next result window opens: origin, step between windows, the index of the next
// one and how many fit before the cascade starts over.
inline int cascadeOriginX = 0;
inline int cascadeOriginY = 0;
inline int cascadeStep = 20;
inline int cascadeIndex = 0;
inline int cascadeCount = 4;
// The origin below the main window, fixed at start-up; the origin in force is this while the
// main window's top lies in the upper half of the screen, else (0, 0).
inline int cascadeHomeX = 0;
inline int cascadeHomeY = 0;

void SetLayoutMetrics(int templateButtonWidth, int templateButtonHeight);

struct WindowSize {
  int width = 0;
  int height = 0;
};
// The factory result-window size for a control height (726 x 523 at 25, 660 x 462 at 20).
WindowSize FactoryResultWindowSize(int controlHeightValue);
// Sets configuredWindow* to it and the point counts to their factory values.
void SetFactoryResultWindowSize();

struct CascadeInputs {
  int screenWidth = 0;
  int screenHeight = 0;
  int mainTop = 0;  // the main window after "pos.ini"
  int mainWidth = 0;
  int mainHeight = 0;
  int resultWidth = 0;  // resultWindowWidth
};
struct CascadeGeometry {
  int originX = 0;
  int originY = 0;
  int step = 20;
  int index = 0;
  int count = 4;
  int homeX = 0;
  int homeY = 0;
};
// (screen height - main height) / 20 - 10, clamped to 4..18.
int CascadeCount(int screenHeight, int mainHeight);
// Origin below the main window while it sits in the upper half of the screen, else (0, 0).
CascadeGeometry ComputeCascadeGeometry(const CascadeInputs& in);
void SetCascadeGeometry(const CascadeGeometry& g);
// The same from the screen and the main window as placed (after "pos.ini").
void SetCascadeGeometry(const TForm& mainForm);
// resultWindow* take the configured size (after the configuration file).
void AdoptConfiguredWindowSize();

// ---- colours ----
// The active colours every painter reads, the copy the colour page edits, the factory set
// (never changed after start-up) and the set the colour page's Cancel puts back.
inline colourscheme colourScheme;
inline colourscheme colourSchemeEdit;
inline colourscheme colourSchemeDefaults;
inline colourscheme colourSchemeSaved;
// Set once the first colour page of the run has read the colour file's colours.
inline bool colourFileLoaded = false;
inline constexpr const char* colourFileName = "morvanecolors.ini";
// All three back to the factory colours.
void SetDefaultColours();
// "morvanecolors.ini": key=value lines. A key naming a colour field (exact case) sets it to
// the value's leading decimal integer (white space and a sign allowed, no digits give 0),
// a signed 32-bit number; with `customColours` a line whose key is "Color" and one more
// character is added to it whole. Anything else is ignored.
void ParseColourFile(std::string_view text, colourscheme& scheme,
                     std::vector<std::string>* customColours = nullptr);
// The colour dialog's sixteen white custom colours, "ColorA=FFFFFF" to "ColorP=FFFFFF".
void WhiteCustomColours(TStrings& customColours);
// Reads the colour file of the settings folder: given a scheme, its colours into it; given a
// list, its custom colours into the list (sixteen white ones without a file). False when the
// file is missing or refused (the colours stay).
bool LoadColourFile(colourscheme* colours, TStrings* customColours);
// The start-up reading: the colours alone, into colourScheme.
bool ReadColourFile();
// The colour file's text: the 18 colours in file order as signed decimals, the custom
// colours one a line, then one empty line; every line ends with "\n".
std::string ColourFileText(const colourscheme& scheme, const TStrings& customColours);
// Replaces the colour file by that text; on failure the old file stays as it was.
morvane::os::FileReport SaveColourFile(const colourscheme& scheme, const TStrings& customColours);

// ---- the start-up steps on the main form ----

// Every control to its factory state and every configuration value to its factory value;
// then "morvane.ini" from the settings folder (never written here); then the completion:
// Zbox hidden, suppressControlEvents cleared, the start handlers of FilImp, F1, F2, F3 and
// StopBand run, the result caches cleared and the circuit slots reset.
void LoadInitialSettings(TForm& mainForm);

// The first two steps alone (tests compare the factory state with and without a file).
void ApplyFactoryDefaults(TForm& mainForm);
// The configuration file's text applied to the form and the configuration values; bad
// values are reported on `errors` (standard error at start-up), one line each.
void ApplyConfigurationText(TForm& mainForm, std::string_view text, std::string& errors);


// The graph view state (the "Freeze Limits" marks, the held limits, the last automatic range
// and the painting guard) is records/viewstates.h's.

// The magnitude of a complex termination at a frequency, from its grid, its form item and its
// reactance item. The grids are read by the main window's code (mainwindow/, above this
// folder), which hands its reader to the two calls below; an empty one reads a checked
// complex termination as its plain resistance edit.
using TerminationMagnitude =
    std::function<double(TStringGrid& grid, int form, int reactanceForm, double frequency)>;
// The design values of app/designvalues.h derived once from the controls, the complex
// terminations through `magnitude`.
void DeriveStartupValues(TForm& mainForm, const TerminationMagnitude& magnitude);
// A termination resistance from the controls named: `magnitude` at passBandFrequency while
// the complex box is checked and the Z definition is not "Real" (item 3), else the parsed
// resistance edit.
double ReadTermination(const TForm& form, const TerminationMagnitude& magnitude, const char* complexBox,
                       const char* zdef, const char* grid, const char* xdef, const char* resistor);

// The first group of snapshot start values (digits, forms, scales of the function records).
void SetSnapshotStartValues();
// The display form and configuration defaults into the snapshots, InitCircuitSlots, and the
// view-state records from the configuration defaults.
void SetDesignStartValues();
// The circuit slots reset, the passive view states from the defaults, the root lists emptied.
void InitCircuitSlots();

// The pass-band corners around a centre f0 with width w: the magnitudes of the roots of
// s^2 + w s - f0^2 (upper - lower = w, upper * lower = f0^2).
struct BandCorners {
  double lower = 0.0;
  double upper = 0.0;
};
BandCorners CornersFromCentre(double centre, double width);
