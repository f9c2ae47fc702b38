// The controls of the initial-settings page, one table per box. The boxes stand where the
// page's design puts them; inside them the controls that the rules never show together share
// a place, as they do on the main window.
#include <vector>

#include "gui/formbuilder.h"
#include "settings/initialize.h"

namespace {

using morvane::Bounds;
using morvane::ControlRow;
using morvane::Handler;
using K = TControlKind;
using Click = void (TInitialize::*)(TObject*);
using Items = std::vector<std::string>;

// In design units, like all places and sizes in these tables; the page scales them by 27 / 20
// before building, so 15 becomes 20 pixels. With rows 18 units apart, 3 units stay free between
// two edits; the filter attributes use rows of 15 and leave none.
constexpr int kLine = 15;  // height of an edit, label or check box

// A row without a handler gets an empty Handler here, not one that wraps a null member pointer.
// Only the member pointer is taken, so the tables themselves refer to no page object.
Handler<TObject*> on(Click c) { return c != nullptr ? Handler<TObject*>(c) : Handler<TObject*>(); }

// Unlike the label, edit, check and button helpers, this one fills in no height, so the bounds
// must be complete. In the tables below the row of a box stands before the rows that name it as
// their parent; keep that order when adding controls.
ControlRow group(const char* name, const char* parent, Bounds b, const char* caption) {
  return {.kind = K::GroupBox, .name = name, .parent = parent, .bounds = b, .caption = caption};
}
// Automatic sizing is off so that a label keeps its place and width when its caption is changed
// later, as DefaultClick does with F1txt and BWdtxt. A new caption therefore has to fit the width
// given here.
ControlRow label(const char* name, const char* parent, Bounds b, const char* caption) {
  // A height of 0 means the usual one, here 13: two units less than an edit, matching the small
  // downward offset that the label places below add.
  if (b.height == 0) b.height = kLine - 2;
  return {.kind = K::Label, .name = name, .parent = parent, .bounds = b, .caption = caption,
          .autoSize = false};
}
// The text is only what the edit holds after building; each showing of the page writes the
// defaults and the file's entries over it. Without a change handler the row carries an empty one.
ControlRow edit(const char* name, const char* parent, Bounds b, const char* text,
                Click change = nullptr) {
  if (b.height == 0) b.height = kLine;
  return {.kind = K::Edit, .name = name, .parent = parent, .bounds = b, .text = text,
          .onChange = on(change)};
}
// The state given here is the one at building. The click handler is optional, and most boxes have
// none because their state is simply read by name when it is needed.
ControlRow check(const char* name, const char* parent, Bounds b, const char* caption,
                 bool checked, Click click = nullptr) {
  if (b.height == 0) b.height = kLine;
  return {.kind = K::CheckBox, .name = name, .parent = parent, .bounds = b, .caption = caption,
          .checked = checked, .onClick = on(click)};
}
// Takes no click handler. Radio buttons with the same parent exclude one another, so one of a set
// should be built checked: Stand in CirTransGraf, Dispq in GroupBox1.
ControlRow radioButton(const char* name, const char* parent, Bounds b, const char* caption,
                       bool checked) {
  if (b.height == 0) b.height = kLine;
  return {.kind = K::RadioButton, .name = name, .parent = parent, .bounds = b,
          .caption = caption, .checked = checked};
}
// The index counts from 0 and points into items, so reordering a list changes what a stored index
// means. The items are taken by value and moved into the row; as with a group, the height must be
// given.
ControlRow radio(const char* name, const char* parent, Bounds b, const char* caption, Items items,
                 int columns, int index, Click click = nullptr) {
  return {.kind = K::RadioGroup, .name = name, .parent = parent, .bounds = b, .caption = caption,
          .items = std::move(items), .columns = columns, .itemIndex = index,
          .onClick = on(click)};
}
ControlRow button(const char* name, const char* parent, Bounds b, const char* caption,
                  Click click = nullptr) {
  // Buttons are two units higher than edits: 17 becomes 22 pixels on screen, since 459 / 20 drops
  // its fraction.
  if (b.height == 0) b.height = 17;
  return {.kind = K::Button, .name = name, .parent = parent, .bounds = b, .caption = caption,
          .onClick = on(click)};
}
// Wraps the result of any other helper. The control is built all the same and can be found by
// name, so defaults, file entries and layout rules reach it while it is out of sight; leaving the
// row out instead would make a lookup of its name throw.
ControlRow hidden(ControlRow r) {
  r.visible = false;
  return r;
}

// Shared by the digital and the switched-capacitor panel, so an index means the same window in
// both: 6 is Kaiser and 8 is Remez. Some texts end in a space, which counts if they are compared.
// The list is built during static initialization, so the row tables must not be asked for from
// another file's static initializer.
const Items kFirTypes = {"Rectangular ", "Bartlett",        "Hanning",        "Hamming ",
                         "Blackman",     "Blackman-Harris", "Kaiser",         "Dolph-Cheby",
                         "Remez",        "Raised Cosine",   "Root Raised Cos", "Cosine Filter",
                         "Sine FIlter",  "Matched Filter",  "Delay Filter"};
// Serves both ripple boxes, Equirip and Equirip2, which stand at the same place; six choices in
// two columns make three lines.
const Items kRippleDefinitions = {"Per.", ".5%", "1%", "2%", "5%", "10%"};

// Rows of a box: a label and its edit in the left or right half, or a check box.
int row(int r) { return 12 + 18 * r; }
// The label sits 2 units below the top of its edit so that the two texts line up: in row 1 the
// edit is at 30 and the label at 32. It ends at 4 + 60 = 64, where the edit begins. The height of
// 0 is filled in by the helpers.
Bounds lLabel(int r) { return {4, row(r) + 2, 60, 0}; }
Bounds lEdit(int r) { return {64, row(r), 52, 0}; }
// The right half starts at 120, after the left edit has ended at 116. This label ends at 181 and
// its edit runs from 182 to 234, which just fits a box 236 units wide.
Bounds rLabel(int r) { return {120, row(r) + 2, 61, 0}; }
Bounds rEdit(int r) { return {182, row(r), 52, 0}; }
// A check box takes the whole half that a label and edit would fill, from 4 to 118 here and from
// 120 to 236 on the right, so either kind can stand in any row.
Bounds lCheck(int r) { return {4, row(r), 114, 0}; }
Bounds rCheck(int r) { return {120, row(r), 116, 0}; }

// Takes the rows by value and moves them over one at a time. Their order is kept, which matters
// because it is the order of building.
void append(std::vector<ControlRow>& to, std::vector<ControlRow> rows) {
  for (ControlRow& r : rows) to.push_back(std::move(r));
}

// ---- the filter attributes: rows of 15 pixels, three columns ----
int fa(int r) { return 12 + 15 * r; }
// Three columns share the box: this one has labels from 4 to 115 and edits from 116 to 148, the
// second runs from 152 to 278, and the third, placed by hand, starts at 280. A wider caption in
// one column would run into the next.
Bounds c0Label(int r) { return {4, fa(r) + 1, 111, 0}; }
Bounds c0Edit(int r) { return {116, fa(r), 32, 0}; }
Bounds c1Label(int r) { return {152, fa(r) + 1, 80, 0}; }
Bounds c1Edit(int r) { return {234, fa(r), 40, 0}; }
// Check boxes of the second column are as wide as its label and edit together, plus 4 units, and
// end just before the third column.
Bounds c1Check(int r) { return {152, fa(r), 126, 0}; }

// Many controls share a place on purpose. Order, Ntaps and Nataps all stand at c0Edit(0), and four
// check boxes share c1Check(6). Of the controls at exactly the same place at most one is built
// visible, so a new one there must be hidden and needs a rule that shows it only when its
// neighbours are not.
std::vector<ControlRow> filterAttributes() {
  constexpr const char* b = "FilAttBox";
  using T = TInitialize;
  // Row 6 is the last that fits: it starts at 12 + 90 = 102 and ends at 117, one unit above FilImp
  // at 118. The larger groups GausTrans and DipType start at 70 and lie over rows 4 and 5,
  // GausTrans over row 6 as well, so they too are built hidden.
  return {
      group(b, "", {102, 6, 380, 154}, "Filter Attributes"),
      label("Ordertxt", b, c0Label(0), "Order"),
      edit("Order", b, c0Edit(0), "3"),
      hidden(edit("Ntaps", b, c0Edit(0), "200")),
      hidden(edit("Nataps", b, c0Edit(0), "20")),
      label("F1txt", b, c0Label(1), "Pass Band Freq"),
      edit("F1", b, c0Edit(1), "1"),
      hidden(edit("Dcen1", b, c0Edit(1), ".5")),
      label("F2txt", b, c0Label(2), "Pass Band Width"),
      edit("F2", b, c0Edit(2), "1"),
      hidden(edit("Dcen2", b, c0Edit(2), "2")),
      label("F3txt", b, c0Label(3), "Stop Band Ratio"),
      edit("F3", b, c0Edit(3), "1.1"),
      label("Rippletxt", b, c0Label(4), "Pass Band Ripple (dB)"),
      edit("Ripple", b, c0Edit(4), "1"),
      hidden(label("AlpCostxt", b, c0Label(5), "Alpha Ratio (0-1)")),
      hidden(edit("AlpCos", b, c0Edit(5), "0.5")),
      hidden(label("CutOffAttentxt", b, c0Label(5), "Pass Band Atten")),
      hidden(edit("CutOffAtten", b, c0Edit(5), "3.010")),
      hidden(label("Ndeltxt", b, c0Label(5), "Ripple Period")),
      hidden(edit("Ndel", b, c0Edit(5), "2")),
      hidden(edit("Ndel2", b, c0Edit(5), "2")),
      check("StandardCut", b, {4, fa(6), 147, 0}, "Standard Pass Band Atten", true),
      hidden(check("DelTime", b, {4, fa(6), 147, 0}, "Optimize for Time Response", false)),
      hidden(label("Deltxt1", b, {4, fa(6), 10, 0}, "")),
      // c1
      hidden(label("OrderHitxt", b, c1Label(0), "Order Hi")),
      hidden(edit("OrderHi", b, c1Edit(0), "3")),
      hidden(label("BWdtxt", b, c1Label(1), "Band Stop Width")),
      hidden(edit("BWd", b, c1Edit(1), "2")),
      hidden(label("Dbw1txt", b, c1Label(1), "Band Width 1")),
      hidden(edit("Dbw1", b, c1Edit(1), ".5")),
      hidden(label("Nequtxt", b, c1Label(1), "Order")),
      hidden(edit("Nequ", b, c1Edit(1), "2")),
      hidden(label("Dbw2txt", b, c1Label(2), "Band Width 2")),
      hidden(edit("Dbw2", b, c1Edit(2), "2")),
      hidden(label("Equdbtxt", b, {152, fa(2) + 1, 62, 0}, "Equalize to")),
      hidden(edit("Equdb", b, {216, fa(2), 40, 0}, "3.010")),
      hidden(label("Equdbtxt2", b, {258, fa(2) + 1, 18, 0}, "dB")),
      check("Asymmetric", b, {152, fa(3), 100, 0}, "Asymmetric", false, &T::AsymmetricClick),
      hidden(check("SetSource", b, {280, fa(6), 96, 0}, "Set Src Res", false)),
      check("SourceCmp", b, {280, fa(6), 96, 0}, "Comp Src", false),
      hidden(check("DelEqui", b, c1Check(4), "Equiripple Delay", true)),
      hidden(check("RootRaise", b, c1Check(4), "Root Raised Cosine", false)),
      hidden(check("LinStop", b, c1Check(5), "Stop Band", false)),
      hidden(check("DataTrans", b, c1Check(5), "Data Transmission Filter 1", false)),
      hidden(check("Equw", b, c1Check(5), "Passband", true)),
      hidden(check("BesEqui", b, c1Check(6), "Equiripple Delay", false)),
      hidden(check("DataTrans2", b, c1Check(6), "Data Transmission Filter", false)),
      check("Equal", b, c1Check(6), "Delay Equalize", false),
      hidden(check("DataTrans3", b, c1Check(6), "Data Transmission Filter 3", false)),
      hidden(check("EvenOrder", b, {280, fa(5), 96, 0}, "Even Order Mod", false)),
      hidden(radio("GausTrans", b, {152, fa(4) - 2, 126, 44}, "Transition",
                   {"None", "3 dB", "6 dB", "9 dB", "12 dB", "15 dB"}, 3, 0)),
      hidden(radio("DipType", b, {152, fa(4) - 2, 224, 32}, "Diplxer Type",
                   {"LO/HI/MID", "BP 1", "BP 2"}, 3, 0, &T::DipTypeClick)),
      // c2
      radio("StopBand", b, {280, 8, 96, 50}, "Stop Band", {"Ratio", "Freq", "Atten (dB)"}, 1, 0,
            &T::StopBandClick),
      hidden(radio("Equirip", b, {280, 8, 96, 50}, "Ripple Def.", kRippleDefinitions, 2, 0)),
      hidden(radio("Equirip2", b, {280, 8, 96, 50}, "Ripple Def.", kRippleDefinitions, 2, 0)),
      radio("BWcorners", b, {280, 58, 96, 40}, "Pass Band  Def", {"Center Freq", "Corner Freqs"},
            1, 0, &T::BWcornersClick),
      hidden(radio("CosAlpha", b, {280, 8, 96, 92}, "Alpha(%)",
                   {"15", "40", "20", "45", "25", "50", "30", "75", "35", "100"}, 2, 1)),
      hidden(button("Parts1But", b, {292, fa(6), 28, 0}, "Parts1")),
      hidden(button("Parts2But", b, {320, fa(6), 28, 0}, "Parts2")),
      hidden(button("Parts3But", b, {348, fa(6), 28, 0}, "Parts3")),
      hidden(button("Zeros", b, {4, fa(6), 100, 0}, "Add Stop Band Zeros")),
      radio("FilImp", b, {4, 118, 372, 34}, "Implementation",
            {"Passive", "Tx Line", "Active", "Sw Cap", "Digital"}, 5, 0, &T::FilImpClick),
  };
}

// ---- the selection groups, graph limits and the boxes of the lower left ----
std::vector<ControlRow> selections() {
  using T = TInitialize;
  // Custom and HiLoPass have the same bounds and are both built visible; FormCreate sends Custom
  // to the back. FilType starts at index 2, Butterworth, and the name lists here and in FormCreate
  // have to stay in the same order, because only the index is carried over.
  std::vector<ControlRow> rows = {
      radio("FilType", "", {4, 6, 96, 154}, "Filter Type",
            {"Gaussian", "Bessel", "Butterworth", "Chebyshev I", "Chebyshev II", "Hourglass",
             "Elliptic", "Custom", "Raised Cos", "Matched", "Delay"},
            1, 2, &T::FilTypeClick),
      radio("Custom", "", {4, 164, 156, 54}, "Custom Type", {"S Trans", "Mag Freq"}, 1, 0,
            &T::CustomClick),
      radio("HiLoPass", "", {4, 164, 156, 54}, "Filter Class",
            {"Low Pass", "High Pass", "Diplexer 1", "Band Pass", "Band Stop", "Diplexer 2"}, 2, 0,
            &T::HiLoPassClick),
      radio("RadHz", "", {162, 164, 74, 54}, "Freq Scale", {"Rad/Sec", "Hertz", "Dumb"}, 1, 0),
      group("LimitsBox", "", {238, 164, 243, 54}, "Graph Limits"),
      label("Minftxt", "LimitsBox", {4, 16, 50, 0}, "Min Freq"),
      edit("Minf", "LimitsBox", {56, 14, 62, 0}, "0.1"),
      label("Maxftxt", "LimitsBox", {122, 16, 54, 0}, "Max Freq"),
      edit("Maxf", "LimitsBox", {178, 14, 60, 0}, "10"),
      label("Minttxt", "LimitsBox", {4, 34, 50, 0}, "Min Time"),
      edit("Mint", "LimitsBox", {56, 32, 62, 0}, "0"),
      label("Maxttxt", "LimitsBox", {122, 34, 54, 0}, "Max Time"),
      edit("Maxt", "LimitsBox", {178, 32, 60, 0}, "10"),
  };
  // Graph attributes: five boxes across a group.
  struct Five {
    const char* box;
    Bounds bounds;
    const char* caption;
    // The names follow the order of the captions Mag, Phase, Delay, dB, Deg. Swapping two of them
    // would put a box under the wrong caption without any error, since it is later found by name
    // alone.
    const char* names[5];
    // In the same order as names: the third value of Rgrafs is false, so DelayRdef starts
    // unchecked.
    bool checked[5];
  };
  const Five fives[] = {
      {"FGrafs", {4, 221, 231, 40}, "Graph Attributes (Frequency)",
       {"Magdef", "Phasedef", "Delaydef", "DBdef", "Degdef"}, {true, true, true, true, true}},
      {"Rgrafs", {4, 264, 231, 41}, "Graph Attributes (Reflection)",
       {"MagRdef", "PhaseRdef", "DelayRdef", "DBRdef", "DegRdef"}, {true, true, false, true, true}},
      {"Zgrafs", {240, 264, 242, 41}, "Graph Attributes (Impedance)",
       {"MagZdef", "PhaseZdef", "DelayZdef", "DBZdef", "DegZdef"}, {true, true, false, false, true}},
  };
  const char* captions[5] = {"Mag", "Phase", "Delay", "dB", "Deg"};
  // Each box starts where the one before it ends, or up to 2 units later: 6 + 42 = 48, 48 + 51 =
  // 99, 100 + 48 = 148, 150 + 38 = 188. The last ends at 230, one unit inside the narrowest of the
  // groups, which is 231 wide.
  const int lefts[5] = {6, 48, 100, 150, 190};
  const int widths[5] = {42, 51, 48, 38, 40};
  // The group's row goes in ahead of its five boxes, because they name it as their parent.
  for (const Five& f : fives) {
    rows.push_back(group(f.box, "", f.bounds, f.caption));
    for (int i = 0; i < 5; ++i)
      rows.push_back(check(f.names[i], f.box, {lefts[i], 18, widths[i], 0}, captions[i], f.checked[i]));
  }
  // Logdef and RTS both start at 240, 312. RTS is built hidden, so Log is the one seen there,
  // while RTS can still be read and set by name.
  append(rows, {
      group("TGrafs", "", {240, 221, 172, 40}, "Graph Attributes (Time)"),
      check("Stepdef", "TGrafs", {6, 18, 46, 0}, "Step", true),
      check("Rampdef", "TGrafs", {56, 18, 50, 0}, "Ramp", true),
      check("Impulsedef", "TGrafs", {108, 18, 60, 0}, "Impulse", true),
      group("GroupBox6", "", {416, 221, 66, 40}, "Base"),
      check("Basedef", "GroupBox6", {8, 18, 52, 0}, "Base", true),
      check("Logdef", "", {240, 312, 56, 17}, "Log", true),
      hidden(check("RTS", "", {240, 312, 150, 17}, "Enable Real Time Updates", false,
                   &T::RTSClick)),
      check("CursEn", "", {397, 312, 85, 17}, "Enable Hints", true),
      {.kind = K::Label, .name = "Label1", .bounds = {40, 334, 440, 24},
       .caption = "Set Settings to Desired Initial Conditions",
       .font = TFontState{.pixelHeight = 20, .color = clWhite, .style = fsBold},
       .autoSize = false},
      button("Save", "", {489, 356, 75, 17}, "Save", &T::SaveClick),
      button("Default", "", {574, 356, 75, 17}, "Default", &T::DefaultClick),
      button("Cancel", "", {659, 356, 75, 17}, "Cancel", &T::CancelClick),
  });
  return rows;
}

// ---- the right-hand column: display options, points, window size, FIR and digital formats ----
std::vector<ControlRow> options() {
  using T = TInitialize;
  // The window size texts 660 and 462 last only until the first showing, when DefaultClick puts in
  // sizes worked out from the control height. The boxes of GroupBox1 are built visible but stay
  // unseen because the group itself is hidden. Where a caption is split over two labels, as in
  // GroupBox5, the edit is centred on the pair: labels from 20 to 47, edit from 26 to 41.
  return {
      group("CirTransGraf", "", {486, 245, 244, 52}, "Circuit and Transfer Functions"),
      label("Sigdigtxt", "CirTransGraf", {6, 16, 48, 0}, "Sig Digits"),
      edit("Sigdigdef", "CirTransGraf", {56, 14, 28, 0}, "4", &T::SigdigdefChange),
      radioButton("Stand", "CirTransGraf", {92, 14, 48, 0}, "Stand", true),
      radioButton("Casc", "CirTransGraf", {142, 14, 46, 0}, "Casc", false),
      radioButton("Paral", "CirTransGraf", {190, 14, 50, 0}, "Paral", false),
      check("Zoomdef", "CirTransGraf", {6, 33, 36, 0}, "Fit", false),
      check("Compdef", "CirTransGraf", {46, 33, 82, 0}, "Diplex Comp", true),
      check("Bal2def", "CirTransGraf", {130, 33, 52, 0}, "Bal 1", false),
      check("Baldef", "CirTransGraf", {186, 33, 52, 0}, "Bal 2", false),
      group("PointsBox", "", {486, 302, 117, 51}, "Data Points to Graph"),
      label("Ifreqptxt", "PointsBox", {6, 16, 30, 0}, "Freq"),
      edit("Ifreqp", "PointsBox", {38, 14, 72, 0}, "500", &T::IfreqpChange),
      label("Itimeptxt", "PointsBox", {6, 33, 30, 0}, "Time"),
      edit("Itimep", "PointsBox", {38, 31, 72, 0}, "300", &T::ItimepChange),
      group("WinDim", "", {608, 302, 121, 51}, "Window Height, Width"),
      label("Iwidthtxt", "WinDim", {6, 16, 46, 0}, "X Pixels"),
      edit("Iwidth", "WinDim", {54, 14, 60, 0}, "660 "),
      label("Iheighttxt", "WinDim", {6, 33, 46, 0}, "Y Pixels"),
      edit("Iheight", "WinDim", {54, 31, 60, 0}, "462 "),
      group("GroupBox5", "", {734, 6, 142, 121}, "FIR Cons"),
      label("F4txt", "GroupBox5", {6, 20, 60, 0}, "Kaiser"),
      label("F4txt2", "GroupBox5", {6, 34, 60, 0}, "Constant"),
      edit("F4I", "GroupBox5", {70, 26, 64, 0}, "5"),
      label("RipRattxt", "GroupBox5", {6, 66, 60, 0}, "Remez"),
      label("RipRattxt2", "GroupBox5", {6, 80, 60, 0}, "Ratio"),
      edit("RipRatI", "GroupBox5", {70, 72, 64, 0}, "15"),
      group("GroupBox7", "", {734, 133, 142, 149}, "Digital Parameters"),
      radio("Signed", "GroupBox7", {2, 14, 138, 86}, "Digital Format",
            {"Decimal", "Signed Floating Bin", "Unsigned Floating Bin", "Signed Fixed Hex",
             "Unsigned Fixed Hex"},
            1, 0),
      label("Rangetxt", "GroupBox7", {6, 106, 60, 0}, "Num Scale"),
      edit("Range", "GroupBox7", {70, 104, 64, 0}, "1"),
      label("RangeDtxt", "GroupBox7", {6, 126, 60, 0}, "Den Scale"),
      edit("RangeD", "GroupBox7", {70, 124, 64, 0}, "1"),
      group("DataBox", "", {734, 286, 142, 57}, "User  Data Rate"),
      label("DataRatetxt", "DataBox", {4, 15, 76, 0}, "Data Rate (Hz)"),
      edit("DataRate", "DataBox", {82, 13, 54, 0}, "10"),
      radio("Interp", "DataBox", {4, 29, 134, 26}, "Interpolation", {"Cubic", "Linear"}, 2, 1),
      // Never shown; their keys are written and read all the same.
      hidden(radio("ZeroFormat", "", {772, 393, 125, 33}, "User Stop Band Zeros", {"Ratio", "Freq"},
                   2, 0)),
      hidden(group("GroupBox1", "", {585, 596, 90, 77}, "Change Circuit")),
      check("IndCompdef", "GroupBox1", {6, 16, 80, 0}, "Update Both", true),
      radioButton("Dispq", "GroupBox1", {6, 34, 80, 0}, "Q", true),
      radioButton("Dispr", "GroupBox1", {6, 52, 80, 0}, "Res", false),
  };
}

// ---- the Custom boxes and the custom magnitude table, over the filter attributes ----
std::vector<ControlRow> custom() {
  // CusBox and MagBox start at the same corner as FilAttBox, which FormCreate sets once more from
  // its actual position. The table gets no columns or headings here; setUpGrids gives it those, so
  // it is not ready for use until that has run.
  std::vector<ControlRow> rows = {
      group("CusBox", "", {102, 6, 371, 150}, "Custom"),
      radio("CusDef", "CusBox", {8, 16, 110, 60}, "CusDef", {"Proto S", "Act S", "Act Z"}, 1, 1,
            &TInitialize::CusDefClick),
      radio("CusType", "CusBox", {124, 16, 110, 60}, "CusType", {"Poly", "Biquad", "Root"}, 1, 0),
      group("MagBox", "", {102, 6, 380, 150}, ""),
      {.kind = K::StringGrid, .name = "MagGrid", .parent = "MagBox", .bounds = {4, 8, 180, 138}},
  };
  // A caption in one or two words, as the box has always labelled them.
  struct Item {
    const char* first;
    // The second word gets a label of its own beside the first; an item without one gets a single
    // wide label instead.
    const char* second;
    // Names the edit, and with txt and txt2 added also its labels: MaxQ gives MaxQtxt and
    // MaxQtxt2.
    const char* name;
    const char* text;
  };
  const Item items[] = {{"Order", "", "MagOrder", "3"},
                        {"Max", "Stage Q", "MaxQ", "2.0"},
                        {"Min", "Stage Q", "MinQ", "0.25"},
                        {"Number of Zeros", "", "MagZ", "0"},
                        {"Zero Min", "Freq", "Zeromin", "1.0"},
                        {"Zero Max", "Freq", "Zeromax", "10.0"}};
  // Counts on past the loop, so that the check box after it takes the next free row. With six
  // items r ends at 6, and MagTrZ stands at 12 + 108 = 120.
  int r = 0;
  for (const Item& i : items) {
    const int top = 12 + 18 * r + 2;
    const bool two = *i.second != '\0';
    // Both forms end at the same place: one label runs from 192 to 296, while two run from 192 to
    // 236 and from 238 to 296. The edits can therefore all start at 300.
    rows.push_back(label("", "MagBox", {192, top, two ? 44 : 104, 0}, i.first));
    // The name is put together from two parts, so it is set on the finished row as a std::string;
    // the helper takes a plain character pointer.
    rows.back().name = std::string(i.name) + "txt";
    if (two) {
      rows.push_back(label("", "MagBox", {238, top, 58, 0}, i.second));
      rows.back().name = std::string(i.name) + "txt2";
    }
    rows.push_back(edit(i.name, "MagBox", {300, 12 + 18 * r, 70, 0}, i.text));
    ++r;
  }
  rows.push_back(check("MagTrZ", "MagBox", {192, 12 + 18 * r, 150, 0}, "Transmission Zeros", false));
  return rows;
}

// ---- the implementation panels, stacked at one place ----
constexpr Bounds kPanel = {486, 6, 244, 234};

// FIRType stands at the corner of Digital and is higher, from 40 to 132, so it covers that group
// and still ends above the check box at 134. Only one of the two is meant to be seen, and FIRType
// is the one built hidden. IIRFIR above them has its own place and stays clear of both.
std::vector<ControlRow> digitalPanel() {
  using T = TInitialize;
  constexpr const char* p = "DigBox";
  return {
      group(p, "", kPanel, "Digital Design"),
      radio("IIRFIR", p, {4, 12, 236, 26}, "", {"IIR", "FIR"}, 2, 0, &T::IIRFIRClick),
      radio("Digital", p, {4, 40, 236, 56}, "Digital Transformation",
            {"Bilinear", "Matched Z", "FIR Approx", "Impulse Invariant", "Step Invariant"}, 2, 0,
            &T::DigitalClick),
      hidden(radio("FIRType", p, {4, 40, 236, 92}, "FIR Type", kFirTypes, 3, 0, &T::FIRTypeClick)),
      check("Alias", p, {4, 134, 114, 0}, "Prewarp", true),
      hidden(check("Invarmod", p, {120, 134, 116, 0}, "Modified Invariant", false)),
      check("SyncDroop", p, {4, 152, 114, 0}, "Correct for Sinx/x", false),
      radio("Syncor", p, {4, 168, 114, 30}, "Sinx/x Order", {"1", "2", "3"}, 3, 0),
      hidden(radio("FIRopt", p, {120, 152, 116, 46}, "Optimize Option", {"1", "2"}, 2, 0)),
      label("FIRtapstxt", p, {122, 172, 54, 0}, "FIR Taps"),
      edit("FIRtaps", p, {180, 170, 56, 0}, "200"),
      label("Frequencytxt", p, {4, 206, 56, 0}, "Samp Rate"),
      edit("Frequency", p, {62, 204, 56, 0}, "10"),
      label("Frequencytxt2", p, {120, 206, 30, 0}, "(Hz)"),
  };
}

// The buttons CirCompSrc and CirCompLoad cover the places of the resistance labels and edits in
// row 1: the left one runs from 4 to 116, just as lLabel and lEdit do together. They are built
// hidden, so the plain resistances come first. ZigZag and ZigRes are hidden too, which leaves row
// 6 empty above Zquen until they are shown.
std::vector<ControlRow> passivePanel() {
  using T = TInitialize;
  constexpr const char* p = "Passive";
  // Place and height come from kPanel, but the width is 245, one unit more than the digital,
  // active and switched-capacitor panels have. FormCreate moves only the corner, so this
  // difference remains.
  return {
      group(p, "", {kPanel.left, kPanel.top, 245, kPanel.height}, "Passive Design"),
      label("Lqdeftxt", p, lLabel(0), "Def Ind Q"),
      edit("Lqdef", p, lEdit(0), "Inf"),
      label("Cqdeftxt", p, rLabel(0), "Def Cap Q"),
      edit("Cqdef", p, rEdit(0), "Inf"),
      label("GenResistortxt", p, lLabel(1), "Source Res"),
      edit("GenResistor", p, lEdit(1), "1"),
      label("LoadResistortxt", p, rLabel(1), "Load Res"),
      edit("LoadResistor", p, rEdit(1), "1"),
      hidden(button("CirCompSrc", p, {4, row(1), 112, 0}, "Define Source", &T::CirCompSrcClick)),
      hidden(button("CirCompLoad", p, {120, row(1), 114, 0}, "Define Load", &T::CirCompLoadClick)),
      check("GenBias", p, lCheck(2), "Incl Source Bias", false),
      check("Qcomp", p, rCheck(2), "Q Comp", false),
      check("Voltage", p, lCheck(3), "Voltage Source", true),
      check("Current", p, rCheck(3), "Current Source", false),
      check("Fshunt", p, lCheck(4), "1st Ele Shunt", true),
      check("Fseries", p, rCheck(4), "1st Ele Series", true),
      check("MinInd", p, lCheck(5), "Min Inductors", false),
      check("ComplexCir", p, rCheck(5), "ComplexTerminate", false, &T::ComplexCirClick),
      hidden(check("ZigZag", p, lCheck(6), "Zig Zag", false)),
      hidden(check("ZigRes", p, rCheck(6), "Set ZigZag Res", false)),
      radio("Zquen", p, {4, row(7), 236, 30}, "Zeros Sequencing", {"Left", "Right"}, 2, 0),
  };
}

// The op amp and circuit parameter boxes have the same bounds and are both built visible, so
// visibility or stacking decides which one is seen. Both end at 72 + 138 = 210, leaving 3 units
// above the two buttons at 213 that belong to them.
std::vector<ControlRow> activePanel() {
  using T = TInitialize;
  constexpr const char* p = "Active";
  constexpr const char* c = "CirParm";
  constexpr const char* o = "OpAmpDef";
  // Places count from the control's own parent, so lLabel(0) can serve CirParm, OpAmpDef and
  // TimeOnly alike. TimeOnly is only 228 wide, so its right-hand pair is set by hand to end at
  // 224; rEdit would end at 234 and be cut off.
  return {
      group(p, "", kPanel, "Active Design"),
      group(o, p, {4, 72, 236, 138}, "Op Amp Parameters"),
      label("Orouttxt", o, lLabel(0), "R Out"),
      edit("Orout", o, lEdit(0), "0"),
      label("Orintxt", o, rLabel(0), "R In"),
      edit("Orin", o, rEdit(0), "Inf"),
      label("Ocintxt", o, lLabel(1), "C In"),
      edit("Ocin", o, lEdit(1), "0"),
      label("Ogaintxt", o, rLabel(1), "Gain*BW"),
      edit("Ogain", o, rEdit(1), "Inf"),
      label("Obwtxt", o, lLabel(2), "BW (Hz)"),
      edit("Obw", o, lEdit(2), "Inf"),
      check("Oideal", o, rCheck(2), "Ideal Op Amps", true),
      hidden(group("TimeOnly", o, {4, row(3), 228, 44}, "Time Analysis Only")),
      label("Oslewtxt", "TimeOnly", lLabel(0), "Slew Rate"),
      edit("Oslew", "TimeOnly", lEdit(0), "Inf"),
      label("Ocliptxt", "TimeOnly", {116, row(0) + 2, 58, 0}, "Clip Voltage"),
      edit("Oclip", "TimeOnly", {176, row(0), 48, 0}, "Inf"),
      radio("ActType", p, {4, 12, 236, 58}, "Active Implementation",
            {"Thomas 1", "Thomas 2", "Akerberg", "Pos SAB", "Neg SAB", "Leap Frog", "Parallel",
             "GIC", "--------------"},
            3, 0, &T::ActTypeClick),
      group(c, p, {4, 72, 236, 138}, "Circuit Parameters"),
      label("Againtxt", c, lLabel(0), "Gain"),
      edit("Again", c, lEdit(0), "1"),
      label("Arcontxt", c, rLabel(0), "R Constant"),
      edit("Arcon", c, rEdit(0), "10K"),
      hidden(label("Acomptxt", c, lLabel(1), "Enh. Ratio")),
      hidden(edit("Acomp", c, lEdit(1), "5")),
      hidden(check("BTalt", c, lCheck(1), "Alternate Notch", false)),
      hidden(check("Acompyes", c, rCheck(1), "Pos  Enhance", false, &T::AcompyesClick)),
      check("Afingain", c, lCheck(2), "Final Gain Stage", true),
      hidden(check("PosPart", c, rCheck(2), "Equal Parts Gain", false)),
      check("Tcaps", c, lCheck(3), "T Caps", true),
      hidden(check("NTeven", c, rCheck(3), "TwinT Notch", false)),
      check("Anofirst", c, lCheck(4), "Absorb 1st Orders", true),
      check("Anosecond", c, rCheck(4), "Absorb 2nd Orders", true),
      check("HiLoStages", c, lCheck(5), "High/Low Stages", false),
      hidden(check("HiLoApprox", c, rCheck(5), "High/Low Approx", false)),
      button("OpAmpSet", p, {4, 213, 114, 0}, "Op Amp Paramters", &T::OpAmpSetClick),
      button("ActSet", p, {122, 213, 114, 0}, "Circuit Paramters", &T::ActSetClick),
  };
}

// SwFIRType reaches from 12 to 90 and covers both SwitchType, 12 to 42, and SwDigital, 44 to 90,
// so showing it means hiding those two. The parameter boxes SWparm and SwOpAmpDef share one place
// in the same way.
std::vector<ControlRow> switchPanel() {
  using T = TInitialize;
  constexpr const char* p = "Switch";
  constexpr const char* s = "SWparm";
  constexpr const char* o = "SwOpAmpDef";
  // SwFIRopt lies over the left half of rows 0 and 1, where the gain and capacitor edits stand;
  // this is why the page remembers the place of the gain edit before the FIR layout moves it.
  // SwControls is a panel of its own, so the buttons in it count their places from its corner, not
  // from that of Switch.
  return {
      group(p, "", kPanel, "Switched Capacitor Design"),
      group(o, p, {4, 92, 236, 118}, "Op Amp Parameters"),
      label("SWrouttxt", o, lLabel(0), "R Out"),
      edit("SWrout", o, lEdit(0), "0"),
      label("SWrintxt", o, rLabel(0), "R In"),
      edit("SWrin", o, rEdit(0), "Inf"),
      label("SWcintxt", o, lLabel(1), "C In"),
      edit("SWcin", o, lEdit(1), "0"),
      label("SWgaintxt", o, rLabel(1), "Gain*BW"),
      edit("SWgain", o, rEdit(1), "Inf"),
      label("SWslewtxt", o, lLabel(2), "Slew Rate"),
      edit("SWslew", o, lEdit(2), "Inf"),
      label("SWcliptxt", o, rLabel(2), "Clip Voltage"),
      edit("SWclip", o, rEdit(2), "Inf"),
      check("SWideal", o, lCheck(3), "Ideal Op Amps", true),
      hidden(radio("SwFIRType", p, {4, 12, 236, 78}, "FIR Type", kFirTypes, 3, 0, &T::FIRTypeClick)),
      radio("SwitchType", p, {4, 12, 236, 30}, "Switched Capacitor Implementation",
            {"Cascade", "Parallel"}, 2, 0),
      radio("SwDigital", p, {4, 44, 236, 46}, "Digital Transformation",
            {"Bilinear", "Matched Z", "Imp Invar", "Step Invar", "Imp Mod", "Step Mod"}, 3, 0),
      group(s, p, {4, 92, 236, 118}, "Circuit Parameters"),
      label("Sgaintxt", s, lLabel(0), "Gain"),
      edit("Sgain", s, lEdit(0), "1"),
      label("Sratetxt", s, rLabel(0), "Switch Rate"),
      edit("Srate", s, rEdit(0), "10"),
      label("Sccontxt", s, lLabel(1), "Mini Cap Val"),
      edit("Sccon", s, lEdit(1), "1 pF"),
      label("MinCap", s, {180, row(1) + 2, 54, 0}, ""),
      check("Sfingain", s, lCheck(2), "Final Gain Stage", true),
      check("Snofirst", s, rCheck(2), "Absorb 1st Orders", false),
      check("SHiLoStages", s, lCheck(3), "High/Low Stages", false),
      check("Lanalog", s, rCheck(3), "Analog Equivalent", false),
      check("SwAlias", s, lCheck(4), "Prewarp", true),
      check("SwFir", s, rCheck(4), "FIR", false, &T::SwFirClick),
      hidden(radio("SwFIRopt", s, {4, row(0), 114, 34}, "Optimize Option", {"1", "2"}, 2, 0)),
      {.kind = K::Panel, .name = "SwControls", .parent = p, .bounds = {4, 211, 236, 20}},
      button("SwActSet", "SwControls", {0, 1, 116, 0}, "Circuit Paramters", &T::SwActSetClick),
      hidden(button("SwOpAmpSet", "SwControls", {120, 1, 116, 0}, "Op Amp Paramters",
                    &T::SwOpAmpSetClick)),
  };
}

// Two levels of shared places: TBoxlossy and TBoxother fill the same area of the panel, and inside
// TBoxlossy the inductor, capacitor and line boxes share the area from 44 to 106. All five are
// built visible, so the click handlers of TxParSel, Lossy and Lossless have to run before the
// panel shows one set; refreshAfterLoad calls LosslessClick at each showing.
std::vector<ControlRow> linePanel() {
  using T = TInitialize;
  constexpr const char* p = "Trans";
  constexpr const char* m = "TBoxother";
  constexpr const char* r = "TBoxlossy";
  // Boxes that are 229 wide have no room for rLabel and rEdit, so their right-hand pairs start at
  // 118 and end at 225. In PhysBox, Strip_Thick and TSY_Thick share one place, and so do
  // Diel_Height and TSY_Height; all four start hidden because PhysType starts at RGLC.
  std::vector<ControlRow> rows = {
      group(p, "", {kPanel.left, kPanel.top, 245, kPanel.height}, "Transmission Line Design"),
      group(r, p, {4, 12, 237, 198}, "Real Parameters"),
      radio("TxParSel", r, {4, 12, 229, 30}, "Select Parameter", {"Line", "Cap", "Ind"}, 3, 0,
            &T::TxParSelClick),
      group("TxIndBox", r, {4, 44, 229, 62}, "Inductor Parameters"),
      label("ETlqtxt", "TxIndBox", lLabel(0), "Def Ind Q"),
      edit("ETlq", "TxIndBox", lEdit(0), "Inf"),
      label("ETlstxt", "TxIndBox", {118, row(0) + 2, 60, 0}, "Def Ind Rs"),
      edit("ETls", "TxIndBox", {180, row(0), 45, 0}, "0"),
      label("ETlptxt", "TxIndBox", lLabel(1), "Def Ind Rp"),
      edit("ETlp", "TxIndBox", lEdit(1), "Inf"),
      group("TxCapBox", r, {4, 44, 229, 62}, "Capacitor Parameters"),
      label("ETcqtxt", "TxCapBox", lLabel(0), "Def Cap Q"),
      edit("ETcq", "TxCapBox", lEdit(0), "Inf"),
      label("ETcstxt", "TxCapBox", {118, row(0) + 2, 60, 0}, "Def Cap Rs"),
      edit("ETcs", "TxCapBox", {180, row(0), 45, 0}, "0"),
      label("ETcptxt", "TxCapBox", lLabel(1), "Def Cap Rp"),
      edit("ETcp", "TxCapBox", lEdit(1), "Inf"),
      group("TxLineBox", r, {4, 44, 229, 62}, "Line Parameters"),
      label("ETRotxt", "TxLineBox", lLabel(0), "Line Ro"),
      edit("ETRo", "TxLineBox", lEdit(0), "0"),
      label("ETGotxt", "TxLineBox", {118, row(0) + 2, 60, 0}, "Line Go"),
      edit("ETGo", "TxLineBox", {180, row(0), 45, 0}, "0"),
      group("PhysBox", r, {4, 108, 229, 86}, "Physical Parameters"),
      radio("PhysType", "PhysBox", {4, 12, 221, 30}, "PhysType", {"RGLC", "Stripline", "Microstrip"},
            3, 0, &T::PhysTypeClick),
      hidden(label("Strip_Thicktxt", "PhysBox", {4, 46, 56, 0}, "Conductor")),
      hidden(label("Strip_Thicktxt2", "PhysBox", {4, 60, 56, 0}, "Thickness")),
      hidden(edit("Strip_Thick", "PhysBox", {60, 52, 52, 0}, "2.54 uM")),
      hidden(label("Dial_Heighttxt", "PhysBox", {116, 46, 56, 0}, "Dielectric")),
      hidden(label("Dial_Heighttxt2", "PhysBox", {116, 60, 56, 0}, "Height")),
      hidden(edit("Diel_Height", "PhysBox", {172, 52, 52, 0}, "1.27 mM")),
      hidden(edit("TSY_Thick", "PhysBox", {60, 52, 52, 0}, "", &T::TSY_ThickChange)),
      hidden(edit("TSY_Height", "PhysBox", {172, 52, 52, 0}, "", &T::TSY_HeightChange)),
      group(m, p, {4, 12, 237, 198}, "Line Parmaters"),
      label("Trgtxt", m, lLabel(0), "Source Res"),
      edit("ETRg", m, lEdit(0), "1"),
      label("Trltxt", m, rLabel(0), "Load Res"),
      edit("ETRl", m, rEdit(0), "1"),
      hidden(button("TrnCompSrc", m, {4, row(0), 112, 0}, "Define Source", &T::TrnCompSrcClick)),
      hidden(button("TrnCompLoad", m, {120, row(0), 114, 0}, "Define Load", &T::TrnCompLoadClick)),
      label("ETnulltxt", m, lLabel(1), "Alias Freq"),
      hidden(edit("DTnull", m, lEdit(1), "5")),  // lies under ETnull
      edit("ETnull", m, lEdit(1), "5"),
      label("ETVotxt", m, rLabel(1), "Default Er"),
      edit("ETVo", m, rEdit(1), "1"),
      label("ETSotxt", m, {4, row(2) + 2, 150, 0}, "Default Segment Lengths"),
      edit("ETSo", m, {180, row(2), 54, 0}, "0"),
      check("ETcomb", m, lCheck(3), "Combine Stubs", false),
      check("ETsegs", m, rCheck(3), "Use Segments", false),
      hidden(check("ETtheta", m, rCheck(6), "Ratio Geometry", false)),
      check("Tseries", m, lCheck(4), "1st Ser", true),
      check("Tshunt", m, rCheck(4), "1st Shu", true),
      check("ETvolt", m, lCheck(5), "V Src", true),
      check("ETcur", m, rCheck(5), "I Src", false),
      check("ComplexTrn", m, lCheck(6), "Complex Terminate", false, &T::ComplexTrnClick),
      radio("ETunits", m, {4, row(7), 114, 32}, "Units", {"Mr", "Ft", "In"}, 3, 0),
      radio("Tquen", m, {120, row(7), 114, 32}, "Zeros Sequencing", {"Left", "Right"}, 2, 0),
      button("Lossy", p, {4, 213, 116, 0}, "Real Paramters", &T::LossyClick),
      button("Lossless", p, {124, 213, 116, 0}, "Main Paramters", &T::LosslessClick),
  };
  return rows;
}

// ---- the impedance box: one set of controls per termination, all at the same places ----
std::vector<ControlRow> impedanceBox() {
  using T = TInitialize;
  constexpr const char* z = "Zbox";
  // Built hidden and below the page, at top 408 against a design height of 376. FormCreate moves
  // it to the corner of FilType, so these first coordinates decide only its size.
  ControlRow box = hidden(group(z, "", {368, 408, 473, 204}, ""));
  // This font is for the box's own caption. Every control inside is given the small font further
  // down, so that none of them picks up the large bold one from its parent.
  box.font = TFontState{.pixelHeight = 16, .style = fsBold};
  std::vector<ControlRow> rows = {box};
  struct Set {
    const char* grid;
    int columns;
    // The names in a set are the ones the handlers look up, so a name changed here has to be
    // changed wherever it is used; a mismatch shows only at run time, as a thrown error.
    const char* zdef;
    Click zdefClick;
    const char* xdef;
    Click xdefClick;
    const char* comp;
    const char* order;
    // May be null, as it is for the line load; on() then turns it into an empty handler.
    Click orderChange;
    const char* resistance;
  };
  // In the order of the Termination enumeration: passive source, passive load, line source, line
  // load. Keeping the two alike makes it easy to match a set with the code that handles it.
  const Set sets[] = {
      {"ZgridCirRS", 3, "ZdefCirRS", &T::ZdefCirRSClick, "XdefCirRS", &T::XdefCirRSClick,
       "ZCirRScomp", "ZorCirRS", &T::ZorCirRSChange, "GenResistorz"},
      {"ZgridCirRL", 3, "ZdefCirRL", &T::ZdefCirRLClick, "XdefCirRL", &T::XdefCirRLClick,
       "ZCirRLcomp", "ZorCirRL", &T::ZorCirRLChange, "LoadResistorz"},
      {"ZgridTrnRS", 5, "ZdefTrnRS", &T::ZdefTrnRSClick, "XdefTrnRS", &T::XdefTrnRSClick,
       "ZTrnRScomp", "ZorTrnRS", &T::ZorTrnRSChange, "ETRgz"},
      {"ZgridTrnRL", 3, "ZdefTrnRL", &T::ZdefTrnRLClick, "XdefTrnRL", &T::XdefTrnRLClick,
       "ZTrnRLcomp", "ZorTrnRL", nullptr, "ETRlz"},
  };
  const TFontState small{.pixelHeight = 11};
  for (const Set& s : sets) {
    // Only the line source's Z definition is shown at first; each other set is shown by its
    // Define button.
    const bool first = std::string(s.grid) == "ZgridTrnRS";
    // All four tables start hidden at the same place, because the definition selected at first is
    // Cartesian; the two radio groups of the line source are the only parts of a set shown at
    // once.
    ControlRow grid = hidden({.kind = K::StringGrid, .name = s.grid, .parent = z,
                              .bounds = {17, 24, 296, 174}});
    grid.font = small;
    rows.push_back(grid);
    // Index 1 selects Cartesian and the JX group below starts at index 0, Reac. Setting up the
    // tables runs the four Z definition handlers once, so the headings come from these starting
    // choices.
    ControlRow zdef = radio(s.zdef, z, {320, 22, 75, 70}, "Z Definition",
                            {"Polar", "Cartesian", "Parallel", "Real"}, 1, 1, s.zdefClick);
    // The same flag governs both radio groups of a set. Were it true for more than one set, their
    // groups would lie on top of each other at 320, 22 and 400, 22.
    zdef.visible = first;
    ControlRow xdef = radio(s.xdef, z, {400, 22, 62, 59}, "JX Def", {"Reac", "Ind", "Cap"}, 1, 0,
                            s.xdefClick);
    xdef.visible = first;
    // The check box, the resistance and the order are stacked 20 units apart at 120, 140 and 160.
    // All three start hidden in every set, so no edit of another termination shows through.
    ControlRow comp = hidden(check(s.comp, z, {320, 120, 146, 0}, "Impedance Compensate", false));
    ControlRow order = hidden(edit(s.order, z, {320, 160, 25, 0}, "2", s.orderChange));
    ControlRow resistance = hidden(edit(s.resistance, z, {320, 140, 52, 0}, "1"));
    // Walks over pointers so that the font is set on the local rows themselves before each is
    // copied into the list. The table was added before this loop and had to be given its font
    // separately.
    for (ControlRow* r : {&zdef, &xdef, &comp, &order, &resistance}) {
      r->font = small;
      rows.push_back(*r);
    }
  }
  // These controls exist once for the whole box, not once per set. ZtuneCir and ZtuneTrn share a
  // place and start hidden, as do the two resistance labels, so the passive and line terminations
  // can each have their own. The loop variable is a copy because the elements of a braced list are
  // constant and the font could not be set on them.
  for (ControlRow r : {hidden(check("ZtuneCir", z, {320, 98, 146, 0}, "Element Tune", true,
                                    &T::ZtuneCirClick)),
                       hidden(check("ZtuneTrn", z, {320, 98, 146, 0}, "Element Tune", true,
                                    &T::ZtuneTrnClick)),
                       hidden(label("Sourceztxt", z, {374, 142, 60, 0}, "Source Res")),
                       hidden(label("Loadztxt", z, {374, 142, 60, 0}, "Load Res")),
                       label("Zorder", z, {350, 162, 120, 0}, "Compensation Order"),
                       button("Zprint", z, {376, 182, 41, 0}, "Print"),
                       button("Zclose", z, {424, 182, 41, 0}, "Close", &T::ZcloseClick)}) {
    r.font = small;
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

// Each call makes a new list, so the page can scale the rows in place without spoiling them for
// another call. Names must be unique over all the tables, since the page finds its controls by
// name alone, and a second control of the same name could not be reached reliably.
std::vector<ControlRow> InitializePageRows() {
  std::vector<ControlRow> rows;
  // The rows are built in this order, which matters for boxes that share a place: CusBox and
  // MagBox come before FilAttBox, and the five implementation panels follow one another. A new box
  // that overlaps an old one should be placed here with that in mind.
  append(rows, selections());
  append(rows, options());
  append(rows, custom());
  append(rows, filterAttributes());
  append(rows, digitalPanel());
  append(rows, passivePanel());
  append(rows, switchPanel());
  append(rows, activePanel());
  append(rows, linePanel());
  // The impedance box comes last, after the boxes at the left of the page that it lies over once
  // FormCreate has moved it.
  append(rows, impedanceBox());
  return rows;
}
