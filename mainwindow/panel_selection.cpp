// The response type, class and frequency scale, the graph limits, the custom-type choice and
// the continuous response box, whose place the implementation panels share.
#include "mainwindow/rows.h"

namespace morvane::mainwindow {

// Appends to the caller's list and leaves the rows already there alone; the caller adds the parent
// group first. Names and fields differ from box to box, but the four click handlers are fixed, so
// the buttons of each box run the same code as those of the continuous response box.
void AddResponseButtons(std::vector<ControlRow>& rows, const char* parent, int boxWidth,
                        int firstTop, int rowStep, const ResponseButtons& b) {
  // The width less 12 covers a left margin of 6, a gap of 2 and a right margin of 4. For a width
  // of 270, half is 129 and the right column starts at 137 and ends at 266. An odd width loses one
  // more pixel on the right to the integer division.
  const int half = (boxWidth - 12) / 2;
  const int right = 6 + half + 2;
  rows.push_back(Button(b.freq, b.freqField, parent, {6, firstTop, half, 0}, "Frequency Response",
                        &TMain::FreqIClick));
  rows.push_back(Button(b.time, b.timeField, parent, {right, firstTop, half, 0}, "Time Response",
                        &TMain::TimeIClick));
  rows.push_back(Button(b.plane, b.planeField, parent, {6, firstTop + rowStep, half, 0},
                        "Pole Zero Plots", &TMain::IplaneClick));
  rows.push_back(Button(b.domain, b.domainField, parent, {right, firstTop + rowStep, half, 0},
                        "Transfer Function", &TMain::idomainClick));
}

std::vector<ControlRow> ImplementationPanel(const char* name, TGroupBox* TMain::*field,
                                            const char* caption, const ResponseBox& responses,
                                            std::initializer_list<ControlRow> controls) {
  // The panels built here share one set of bounds, so they lie over each other. The response box
  // ends at 12 + 50 = 62, and callers have to start their own controls below that.
  std::vector<ControlRow> rows = {
      Group(name, field, "", kPanelBounds, caption),
      Group(responses.name, responses.field, name, {4, 12, kInnerWidth, 50}, responses.caption),
  };
  // The button rows start at 14 and 31, a tighter step than in the continuous box, to fit a height
  // of 50.
  AddResponseButtons(rows, responses.name, kInnerWidth, 14, 17, responses.buttons);
  // Copied, since the elements of an initializer list are const and cannot be moved out.
  rows.insert(rows.end(), controls.begin(), controls.end());
  return rows;
}

std::vector<ControlRow> SelectionRows() {
  // Start choices are zero-based positions in the item lists: 2 picks Butterworth, 0 picks Low
  // Pass. An item put in ahead of them changes the start design unless the index moves too.
  std::vector<ControlRow> rows = {
      Radio("FilType", &TMain::FilType, "", {4, 6, 108, 208}, "Filter Type",
            {"Gaussian", "Bessel", "Butterworth", "Chebyshev I", "Chebyshev II", "Hourglass",
             "Elliptic", "Custom", "Raised Cos", "Matched", "Delay"},
            1, 2, &TMain::FilTypeClick),
      // Six classes at creation: the start-up derivation reads the class by this index.
      Radio("HiLoPass", &TMain::HiLoPass, "", {4, 218, 176, 58}, "Filter Class",
            {"Low Pass", "High Pass", "Diplexer 1", "Band Pass", "Band Stop", "Diplexer 2"}, 2, 0,
            &TMain::HiLoPassClick),
      // Over the class group; shown instead of it for the custom types.
      Hidden(Radio("Custom", &TMain::Custom, "", {4, 218, 176, 33}, "Custom Type",
                   {"S Trans", "Mag Freq"}, 2, 0, &TMain::CustomClick)),
      Radio("RadHz", &TMain::RadHz, "", {184, 218, 84, 58}, "Freq Scale",
            {"Rad/Sec", "Hertz", "Dumb"}, 1, 0, &TMain::RadHzClick),
      Check("Logdef", &TMain::Logdef, "", {272, 239, 48, 0}, "Log", true, &TMain::LogdefClick),
      Group("LimitsBox", &TMain::LimitsBox, "", {324, 218, 332, 58}, "Graph Limits"),
      Label("Minftxt", &TMain::Minftxt, "LimitsBox", {8, 16, 62, 0}, "Min Freq"),
      Edit("Minf", &TMain::Minf, "LimitsBox", {72, 14, 80, 0}, "0.1", &TMain::MinfChange),
      Label("Maxftxt", &TMain::Maxftxt, "LimitsBox", {164, 16, 62, 0}, "Max Freq"),
      Edit("Maxf", &TMain::Maxf, "LimitsBox", {228, 14, 80, 0}, "10", &TMain::MaxfChange),
      Label("Minttxt", &TMain::Minttxt, "LimitsBox", {8, 35, 62, 0}, "Min Time"),
      Edit("Mint", &TMain::Mint, "LimitsBox", {72, 33, 80, 0}, "0", &TMain::MintChange),
      Label("Maxttxt", &TMain::Maxttxt, "LimitsBox", {164, 35, 62, 0}, "Max Time"),
      Edit("Maxt", &TMain::Maxt, "LimitsBox", {228, 33, 80, 0}, "10", &TMain::MaxtChange),
      Group("Ideal", &TMain::Ideal, "", {660, 6, 270, 340}, "Continuous Filter Response"),
  };
  // Comes after the list because the buttons name the Ideal group, its last row, as their parent.
  AddResponseButtons(rows, "Ideal", 270, 18, 20,
                     {"FreqI", &TMain::FreqI, "TimeI", &TMain::TimeI, "Iplane", &TMain::Iplane,
                      "idomain", &TMain::idomain});
  return rows;
}

}  // namespace morvane::mainwindow
