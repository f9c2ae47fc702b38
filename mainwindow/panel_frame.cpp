// The frame row under the panels, the hidden layout template and helpers, and the hidden test
// buttons.
#include "mainwindow/rows.h"

namespace morvane::mainwindow {

namespace {

// The print template, the frame buttons, the link and the logo all sit at this top, and the test
// buttons are placed from it too. It must stay below the tallest box above: the continuous
// response group starts at 6 and is 340 high, so it ends at 346 and leaves four pixels.
constexpr int kFrameTop = 350;
constexpr int kFrameButtonWidth = 56;
// Must stay larger than the button width, or neighbours overlap; 58 against 56 leaves a gap of two
// pixels.
constexpr int kFrameButtonStep = 58;

struct TestButton {
  const char* name;
  TButton* TMain::*field;
};

// The hidden buttons of the development tests; their clicks do nothing.
constexpr TestButton kTestButtons[] = {
    {"Test1", &TMain::Test1},   {"Test2", &TMain::Test2},   {"Test3", &TMain::Test3},
    {"Test4", &TMain::Test4},   {"Test5", &TMain::Test5},   {"Test6", &TMain::Test6},
    {"Test7", &TMain::Test7},   {"Test8", &TMain::Test8},   {"Test9", &TMain::Test9},
    {"Test10", &TMain::Test10}, {"Test11", &TMain::Test11}, {"Test12", &TMain::Test12},
    {"Test13", &TMain::Test13}, {"Test14", &TMain::Test14}, {"Test15", &TMain::Test15},
    {"Test16", &TMain::Test16}, {"Test17", &TMain::Test17}, {"Test18", &TMain::Test18},
    {"Test19", &TMain::Test19}, {"Test20", &TMain::Test20}, {"Test21", &TMain::Test21},
    {"Test1a", &TMain::Test1a}, {"Test1b", &TMain::Test1b},
};

// Slot 0 starts at 4 and slot 7 at 4 + 7 * 58 = 410, so the last button ends at 466. A new slot
// must end before the logo at 640 and the link at 700, which start hidden but keep their places.
Bounds frameSlot(int i) { return {4 + i * kFrameButtonStep, kFrameTop, kFrameButtonWidth, 0}; }

}  // namespace

std::vector<ControlRow> FrameRows() {
  std::vector<ControlRow> rows = {
      // The template of the layout metrics: never shown.
      Hidden(Button("print", &TMain::print, "", {600, kFrameTop, 36, 17}, "Print")),
      Button("Help", &TMain::Help, "", frameSlot(0), "Help", &TMain::HelpClick),
      Button("About", &TMain::About, "", frameSlot(1), "About", &TMain::AboutClick),
      Button("Init", &TMain::Init, "", frameSlot(2), "Initialize", &TMain::InitClick),
      Button("Colors", &TMain::Colors, "", frameSlot(3), "Colors", &TMain::ColorsClick),
      Button("Data", &TMain::Data, "", frameSlot(4), "Data", &TMain::DataClick),
      Button("Save", &TMain::Save, "", frameSlot(5), "Save", &TMain::SaveClick),
      Button("Open", &TMain::Open, "", frameSlot(6), "Open", &TMain::OpenClick),
      Button("Exit", &TMain::Exit, "", frameSlot(7), "Exit", &TMain::ExitClick),
      {.kind = K::Label,
       .name = "KelvaroLink",
       .field = &TMain::KelvaroLink,
       .bounds = {700, kFrameTop},
       .visible = false,
       .cursor = crHandPoint,
       .onClick = &TMain::KelvaroLinkClick},
      {.kind = K::Image,
       .name = "KelvaroLogo",
       .field = &TMain::KelvaroLogo,
       .bounds = {640, kFrameTop, 56, 17},
       .visible = false},
      // Scratch images of the graph read-outs.
      {.kind = K::Image,
       .name = "Note",
       .field = &TMain::Note,
       .bounds = {0, 0, 105, 105},
       .visible = false},
      {.kind = K::Image,
       .name = "Line",
       .field = &TMain::Line,
       .bounds = {0, 0, 1, 100},
       .visible = false},
  };
  int i = 0;
  for (const TestButton& b : kTestButtons) {
    const Bounds place = {4 + (i % 8) * 60, kFrameTop - 30 + (i / 8) * 10, 56, 0};
    rows.push_back(Hidden(Button(b.name, b.field, "", place, "")));
    ++i;
  }
  return rows;
}

}  // namespace morvane::mainwindow
