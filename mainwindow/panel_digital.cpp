// The digital panel: transformation or FIR window, sample rate, FIR taps, prewarp, sin(x)/x
// correction, and the discrete response buttons.
#include "mainwindow/rows.h"

namespace morvane::mainwindow {

// Describes the digital design panel as rows for ImplementationPanel, together with its list of
// FIR types and its place. The panel starts as an IIR design with the bilinear transformation, so
// the FIR type, taps and optimize rows start hidden. The FIR type group lies over the
// transformation group, and the two are meant to be shown in turn.
const Items kFirTypes = {"Rectangular ", "Bartlett",        "Hanning",         "Hamming ",
                         "Blackman",     "Blackman-Harris", "Kaiser",          "Dolph-Cheby",
                         "Remez",        "Raised Cosine",   "Root Raised Cos", "Cosine Filter",
                         "Sine FIlter",  "Matched Filter",  "Delay Filter"};

// Starts 4 to the right of the filter attributes, whose place ends at 116 + 540 = 656. The lowest
// row, Syncor, ends at 298 + 30 = 328, within the height of 340.
const Bounds kPanelBounds = {660, 6, 270, 340};

// FIRType ends at 96 + 122 = 218, just above the sample rate at 222, so a taller list would run
// into it. Its 15 captions in 2 columns need 8 lines. Syncor starts hidden because SyncDroop
// starts unchecked.
std::vector<ControlRow> DigitalRows() {
  constexpr const char* box = "DigBox";
  return ImplementationPanel(
      box, &TMain::DigBox, "Digital Design",
      {"GroupBox11",
       &TMain::GroupBox11,
       "Discrete Filter Response",
       {"FreqZ", &TMain::FreqZ, "TimeZ", &TMain::TimeZ, "Zplane", &TMain::Zplane, "zdomain",
        &TMain::zdomain}},
      {
          Radio("IIRFIR", &TMain::IIRFIR, box, {4, 64, kInnerWidth, 30}, "", {"IIR", "FIR"}, 2, 0,
                &TMain::IIRFIRClick),
          Radio("Digital", &TMain::Digital, box, {4, 96, kInnerWidth, 58}, "Digital Transformation",
                {"Bilinear", "Matched Z", "FIR Approx", "Impulse Invariant", "Step Invariant"}, 2,
                0, &TMain::DigitalClick),
          // Over the transformation group; in front for FIR designs.
          Hidden(Radio("FIRType", &TMain::FIRType, box, {4, 96, kInnerWidth, 122}, "FIR Type",
                       kFirTypes, 2, 0, &TMain::FIRTypeClick)),
          Label("Frequencytxt1", &TMain::Frequencytxt1, box, {8, 224, 66, 0}, "Samp Rate"),
          Edit("Frequency", &TMain::Frequency, box, {76, 222, 60, 0}, "10",
               &TMain::FrequencyChange),
          Label("Frequencytxt2", &TMain::Frequencytxt2, box, {140, 224, 30, 0}, "(Hz)"),
          Hidden(Label("FIRtapstxt", &TMain::FIRtapstxt, box, {8, 243, 66, 0}, "FIR Taps")),
          Hidden(Edit("FIRtaps", &TMain::FIRtaps, box, {76, 241, 60, 0}, "200",
                      &TMain::FIRtapsChange)),
          Hidden(Radio("FIRopt", &TMain::FIRopt, box, {4, 260, 129, 30}, "Optimize Option",
                       {"1", "2"}, 2, 0, &TMain::FIRoptClick)),
          Check("Alias", &TMain::Alias, box, {137, 262, 129, 0}, "Prewarp", true,
                &TMain::AliasClick),
          Hidden(Check("Invarmod", &TMain::Invarmod, box, {137, 280, 129, 0}, "Modified Invariant",
                       false, &TMain::InvarmodClick)),
          Check("SyncDroop", &TMain::SyncDroop, box, {4, 300, 129, 0}, "Correct for Sinx/x", false,
                &TMain::SyncDroopClick),
          Hidden(Radio("Syncor", &TMain::Syncor, box, {137, 298, 129, 30}, "Sinx/x Order",
                       {"1", "2", "3"}, 3, 0, &TMain::SyncorClick)),
      });
}

}  // namespace morvane::mainwindow
