// The boxes that lie over the filter attributes: user time-analysis data, the custom
// transfer function and the custom magnitude fit.
#include "mainwindow/rows.h"

namespace morvane::mainwindow {

namespace {

// Each takes the filter attributes' place (the creation sets it again from that box).
constexpr Bounds kAttributePlace = {116, 6, 540, 208};

}  // namespace

// Rows of the user data box. Only the group is marked hidden; its children carry no such mark and
// appear and vanish with it, so showing the box takes one change. Interp is given 2 columns and
// starting item 1, so Linear is selected at first, unlike the other radio groups of these panels,
// which start at item 0.
std::vector<ControlRow> DataBoxRows() {
  // Name of the group and parent of its children, whose places count from the box's corner: the
  // DataRate entry at x 140 lands at 116 + 140 = 256 in the coordinates of kAttributePlace.
  constexpr const char* box = "DataBox";
  // DataLink is spelled out field by field because it is a label with a hand cursor and a click
  // handler, which the Label rows here do not take. Designated initializers must follow the order
  // in which ControlRow declares its fields, and those left out get their defaults.
  return {
      Hidden(Group(box, &TMain::DataBox, "", kAttributePlace, "User Time Analysis Data")),
      Label("DataRatetxt", &TMain::DataRatetxt, box, {8, 20, 128, 0}, "Data Sample Rate (Hz)"),
      Edit("DataRate", &TMain::DataRate, box, {140, 18, 60, 0}, "10", &TMain::DataRateChange),
      Label("Datatxt", &TMain::Datatxt, box, {8, 44, 200, 0}, "No User Data"),
      Radio("Interp", &TMain::Interp, box, {8, 64, 180, 34}, "Interpolation", {"Cubic", "Linear"},
            2, 1, &TMain::InterpClick),
      Button("ReadData", &TMain::ReadData, box, {8, 110, 90, 0}, "Read Data",
             &TMain::ReadDataClick),
      Button("ClearData", &TMain::ClearData, box, {102, 110, 90, 0}, "Clear Data",
             &TMain::ClearDataClick),
      Button("Dclose", &TMain::Dclose, box, {196, 110, 90, 0}, "Close", &TMain::DcloseClick),
      {.kind = K::Label,
       .name = "DataLink",
       .field = &TMain::DataLink,
       .parent = box,
       .bounds = {8, 140},
       .caption = "Sample Data Files",
       .cursor = crHandPoint,
       .onClick = &TMain::DataLinkClick},
  };
}

// Rows of two separate boxes, the custom transfer function and the magnitude fit. Both are placed
// at kAttributePlace and start hidden, so they would overlap if shown together; code that shows
// one has to keep the other hidden.
std::vector<ControlRow> CustomRows() {
  // The numerator and denominator halves mirror each other. A memo is 216 wide, and the two
  // buttons below fill the same width: 106 + 4 + 106. Button1 is the Clear button of the
  // denominator half, the counterpart of ClearNum. The radio groups end at y 176 + 28 = 204, just
  // inside the box height of 208.
  constexpr const char* custom = "CustomBox";
  // The fit starts at order 3 with no transmission zeros: MagTrZ is unchecked and MagZ reads "0",
  // two defaults that should be changed together. Stage Q starts limited to 0.25 through 2.0, the
  // minimum below the maximum, and likewise the zero frequencies to 1.0 through 10.0.
  constexpr const char* mag = "MagBox";
  // MagGrid attaches its handler to onSelectCell, so despite its name MagGridClick runs when a
  // cell is selected, which the keyboard can do as well as the mouse.
  return {
      Hidden(Group(custom, &TMain::CustomBox, "", kAttributePlace, "")),
      Label("CusNumtxt", &TMain::CusNumtxt, custom, {8, 16, 200, 0}, "Enter Numerator:"),
      {.kind = K::Memo,
       .name = "CusNum",
       .field = &TMain::CusNum,
       .parent = custom,
       .bounds = {8, 32, 216, 120},
       .text = "",
       .onChange = &TMain::CusNumChange},
      Button("PasteNum", &TMain::PasteNum, custom, {8, 156, 106, 0}, "Paste",
             &TMain::PasteNumClick),
      Button("ClearNum", &TMain::ClearNum, custom, {118, 156, 106, 0}, "Clear",
             &TMain::ClearNumClick),
      Label("CusDentxt", &TMain::CusDentxt, custom, {236, 16, 200, 0}, "Enter Denominator:"),
      {.kind = K::Memo,
       .name = "CusDen",
       .field = &TMain::CusDen,
       .parent = custom,
       .bounds = {236, 32, 216, 120},
       .text = "",
       .onChange = &TMain::CusDenChange},
      Button("PasteDen", &TMain::PasteDen, custom, {236, 156, 106, 0}, "Paste",
             &TMain::PasteDenClick),
      Button("Button1", &TMain::Button1, custom, {346, 156, 106, 0}, "Clear", &TMain::Button1Click),
      // The prototype's s-plane function until the configuration file or the user picks
      // another definition, as a fresh design record has it.
      Radio("CusDef", &TMain::CusDef, custom, {8, 176, 216, 28}, "", {"Proto S", "Act S", "Act Z"},
            3, 0, &TMain::CusDefClick),
      Radio("CusType", &TMain::CusType, custom, {236, 176, 216, 28}, "", {"Poly", "Biquad", "Root"},
            3, 0, &TMain::CusTypeClick),

      Hidden(Group(mag, &TMain::MagBox, "", kAttributePlace, "")),
      {.kind = K::StringGrid,
       .name = "MagGrid",
       .field = &TMain::MagGrid,
       .parent = mag,
       .bounds = {8, 16, 200, 184},
       .onSelectCell = &TMain::MagGridClick},
      Label("MagOrdertxt", &TMain::MagOrdertxt, mag, {216, 20, 100, 0}, "Order"),
      Edit("MagOrder", &TMain::MagOrder, mag, {330, 18, 60, 0}, "3", &TMain::MagOrderChange),
      Label("MaxQtxt", &TMain::MaxQtxt, mag, {216, 40, 30, 0}, "Max"),
      Label("MaxQtxt2", &TMain::MaxQtxt2, mag, {248, 40, 70, 0}, "Stage Q"),
      Edit("MaxQ", &TMain::MaxQ, mag, {330, 38, 60, 0}, "2.0", &TMain::MaxQChange),
      Label("MinQtxt", &TMain::MinQtxt, mag, {216, 60, 30, 0}, "Min"),
      Label("MinQtxt2", &TMain::MinQtxt2, mag, {248, 60, 70, 0}, "Stage Q"),
      Edit("MinQ", &TMain::MinQ, mag, {330, 58, 60, 0}, "0.25", &TMain::MinQChange),
      Check("MagTrZ", &TMain::MagTrZ, mag, {216, 78, 174, 0}, "Transmission Zeros", false,
            &TMain::MagTrZClick),
      Label("MagZtxt", &TMain::MagZtxt, mag, {216, 100, 100, 0}, "Number of Zeros"),
      Edit("MagZ", &TMain::MagZ, mag, {330, 98, 60, 0}, "0", &TMain::MagZChange),
      Label("Zeromintxt", &TMain::Zeromintxt, mag, {216, 120, 50, 0}, "Zero Min"),
      Label("Zeromintxt2", &TMain::Zeromintxt2, mag, {268, 120, 40, 0}, "Freq"),
      Edit("Zeromin", &TMain::Zeromin, mag, {330, 118, 60, 0}, "1.0", &TMain::ZerominChange),
      Label("Zeromaxtxt", &TMain::Zeromaxtxt, mag, {216, 140, 50, 0}, "Zero Max"),
      Label("Zeromaxtxt2", &TMain::Zeromaxtxt2, mag, {268, 140, 40, 0}, "Freq"),
      Edit("Zeromax", &TMain::Zeromax, mag, {330, 138, 60, 0}, "10.0", &TMain::ZeromaxChange),
  };
}

}  // namespace morvane::mainwindow
