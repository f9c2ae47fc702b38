// The complex-termination box: one set of controls per termination (passive source and load,
// line source and load), all four in the same places; the box shows one set at a time.
#include "mainwindow/rows.h"

namespace morvane::mainwindow {

namespace {

using KeyUp = void (TMain::*)(TObject*, WORD&, TShiftState);

// Each control is a name, the TMain member its row is tied to and, apart from the JX group, the
// handlers the row gets. The compiler accepts any member of the right type, so it will not notice
// a field or handler taken from another termination.
struct TerminationSet {
  const char* grid;
  TStringGrid* TMain::*gridField;
  KeyUp gridKeyUp;
  Click gridClick;
  const char* zdef;
  TRadioGroup* TMain::*zdefField;
  Click zdefClick;
  const char* xdef;
  TRadioGroup* TMain::*xdefField;
  const char* comp;
  TCheckBox* TMain::*compField;
  Click compClick;
  const char* order;
  TEdit* TMain::*orderField;
  Click orderChange;
  const char* resistance;  // shown for a real termination
  TEdit* TMain::*resistanceField;
  Click resistanceChange;
};

// Passive source must stay first: TerminationRows leaves only the first entry's controls visible,
// and the shared controls it adds start in the matching state. Entries are positional, so swapping
// two members of one type, such as ZdefCirRS and XdefCirRS, still compiles.
const TerminationSet kSets[] = {
    {"ZgridCirRS", &TMain::ZgridCirRS, &TMain::ZgridCirRSKeyUp, &TMain::ZgridCirRSClick,
     "ZdefCirRS", &TMain::ZdefCirRS, &TMain::ZdefCirRSClick, "XdefCirRS", &TMain::XdefCirRS,
     "ZCirRScomp", &TMain::ZCirRScomp, &TMain::ZCirRScompClick, "ZorCirRS", &TMain::ZorCirRS,
     &TMain::ZorCirRSChange, "GenResistorz", &TMain::GenResistorz, &TMain::GenResistorzChange},
    {"ZgridCirRL", &TMain::ZgridCirRL, &TMain::ZgridCirRLKeyUp, &TMain::ZgridCirRLClick,
     "ZdefCirRL", &TMain::ZdefCirRL, &TMain::ZdefCirRLClick, "XdefCirRL", &TMain::XdefCirRL,
     "ZCirRLcomp", &TMain::ZCirRLcomp, &TMain::ZCirRLcompClick, "ZorCirRL", &TMain::ZorCirRL,
     &TMain::ZorCirRLChange, "LoadResistorz", &TMain::LoadResistorz, &TMain::LoadResistorzChange},
    {"ZgridTrnRS", &TMain::ZgridTrnRS, &TMain::ZgridTrnRSKeyUp, &TMain::ZgridTrnRSClick,
     "ZdefTrnRS", &TMain::ZdefTrnRS, &TMain::ZdefTrnRSClick, "XdefTrnRS", &TMain::XdefTrnRS,
     "ZTrnRScomp", &TMain::ZTrnRScomp, &TMain::ZTrnRScompClick, "ZorTrnRS", &TMain::ZorTrnRS,
     &TMain::ZorTrnRSChange, "ETRgz", &TMain::ETRgz, &TMain::ETRgzChange},
    {"ZgridTrnRL", &TMain::ZgridTrnRL, &TMain::ZgridTrnRLKeyUp, &TMain::ZgridTrnRLClick,
     "ZdefTrnRL", &TMain::ZdefTrnRL, &TMain::ZdefTrnRLClick, "XdefTrnRL", &TMain::XdefTrnRL,
     "ZTrnRLcomp", &TMain::ZTrnRLcomp, &TMain::ZTrnRLcompClick, "ZorTrnRL", &TMain::ZorTrnRL,
     &TMain::ZorTrnRLChange, "ETRlz", &TMain::ETRlz, &TMain::ETRlzChange},
};

}  // namespace

// Builds the box, then six rows for each of the four sets, then seven shared rows: 1 + 4 * 6 + 7 =
// 32. The box itself starts hidden, whatever its children's own flags say.
std::vector<ControlRow> TerminationRows() {
  constexpr const char* box = "Zbox";
  std::vector<ControlRow> rows = {
      // Placed and sized over the selection groups by the creation.
      Hidden(Group(box, &TMain::Zbox, "", {4, 6, 652, 266}, "Circut Load Impedance")),
  };
  bool first = true;
  for (const TerminationSet& s : kSets) {
    // The set's gridClick goes to the cell selection event, so it runs when a cell is selected.
    ControlRow grid{.kind = K::StringGrid,
                    .name = s.grid,
                    .field = s.gridField,
                    .parent = box,
                    .bounds = {17, 24, 296, 174},
                    .onKeyUp = s.gridKeyUp,
                    .onSelectCell = s.gridClick};
    // Bounds are the same for each set, so two visible sets would cover each other. The JX group
    // has no handler of its own in TerminationSet: all four share XdefCirRLClick, and a change to
    // that handler reaches every termination.
    ControlRow set[] = {
        grid,
        Radio(s.zdef, s.zdefField, box, {320, 22, 90, 70}, "Z Definition",
              {"Polar", "Cartesian", "Parallel", "Real"}, 1, 1, s.zdefClick),
        Radio(s.xdef, s.xdefField, box, {414, 22, 70, 59}, "JX Def", {"Reac", "Ind", "Cap"}, 1, 0,
              &TMain::XdefCirRLClick),
        Check(s.comp, s.compField, box, {320, 120, 160, 0}, "Impedance Compensate", false,
              s.compClick),
        Edit(s.order, s.orderField, box, {320, 142, 25, 0}, "2", s.orderChange),
        Hidden(
            Edit(s.resistance, s.resistanceField, box, {320, 98, 52, 0}, "", s.resistanceChange)),
    };
    for (ControlRow& r : set) {
      // Visibility is only ever taken away here. Setting it to `first` instead would reveal the
      // first set's resistance edit, which must start hidden because it lies over the "Element
      // Tune" box.
      if (!first) r.visible = false;
      rows.push_back(r);
    }
    first = false;
  }
  // These exist once, outside the sets. The two tune boxes share one place, and so do the two
  // resistance labels, so at most one of each pair should show. The labels start at 374, just
  // right of the resistance edits, which end at 320 + 52 = 372.
  const std::vector<ControlRow> more = {
      Check("ZtuneCir", &TMain::ZtuneCir, box, {320, 96, 100, 0}, "Element Tune", true,
            &TMain::ZtuneCirClick),
      Hidden(Check("ZtuneTrn", &TMain::ZtuneTrn, box, {320, 96, 100, 0}, "Element Tune", true,
                   &TMain::ZtuneTrnClick)),
      Hidden(Label("Sourceztxt", &TMain::Sourceztxt, box, {374, 100, 60, 0}, "Source Res")),
      Hidden(Label("Loadztxt", &TMain::Loadztxt, box, {374, 100, 60, 0}, "Load Res")),
      Label("Zorder", &TMain::Zorder, box, {350, 144, 100, 0}, "Compensation Order"),
      Button("Zprint", &TMain::Zprint, box, {376, 176, 41, 0}, "Print", &TMain::ZprintClick),
      Button("Zclose", &TMain::Zclose, box, {424, 176, 41, 0}, "Close", &TMain::ZcloseClick),
  };
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

}  // namespace morvane::mainwindow
