// The transmission-line panel: two pages in one frame, the main line parameters and the real
// (lossy) parameters with their three parameter boxes and the physical parameters.
#include "mainwindow/rows.h"

namespace morvane::mainwindow {

namespace {

// Rows of the label and edit pairs inside a parameter box.
constexpr int kParamRow[3] = {16, 34, 52};

}  // namespace

// The order of the rows decides what is seen at the start. Both pages have the same bounds in
// GroupBox1 and neither is hidden, so the one created last, the main page, covers the other. The
// inductor, capacitor and line boxes share one place in the same way, and the line box comes last
// to agree with the selector, which starts at index 0, "Line". Reordering the rows, or changing
// that index alone, would show a box that does not match the selection.
std::vector<ControlRow> TransmissionLineRows() {
  // Places add up through the nesting. The Line Ro edit is at 16 in its box, the box at 46 in the
  // real page, the page at 2 in GroupBox1 and that at 84 in the panel, so its top is 148 below the
  // panel's. Moving one frame moves everything inside it.
  constexpr const char* box = "Trans";
  // The main page is full. The units and sequencing groups end at 92 + 30 = 122, where the check
  // boxes begin, and these step by 17 down to 190. The last line gives its height of 16
  // explicitly, so that it ends at 206 inside the page's 208. The two alias edits share one place,
  // so only one of them may be visible; the definition buttons share theirs with the resistance
  // edits.
  constexpr const char* other = "TBoxother";
  // On the real page the selector ends at 44, the three parameter boxes run from 46 to 116, the
  // physical group from 116 to 188, and the buttons start at 189. With no slack between them, a
  // fourth line in a parameter box means moving everything below it.
  constexpr const char* lossy = "TBoxlossy";
  // The physical controls are hidden because the type starts at index 0, "RGLC"; a start at
  // stripline or microstrip would need them visible. Each caption is split over two labels of
  // height 13, at 42 and 55, which end at 68 inside the group's 72. When shown, both labels and
  // the edit of a value have to be switched together.
  constexpr const char* phys = "PhysBox";
  // GroupBox1 has an empty caption because the pages filling it bring their own. Each page carries
  // the button that leads to the other, Lossy on the main page and Lossless on the real one, so
  // neither can be dropped without stranding the user. Both circuit buttons run the same handler.
  // The older edits at the end belong to the panel itself, not to a page, and at 270 they lie
  // across the lower part of GroupBox1, which ends at 296, so making them visible would put them
  // over the pages.
  return ImplementationPanel(
      box, &TMain::Trans, "Transmission Line Design",
      {"GroupBox8",
       &TMain::GroupBox8,
       "Ideal Filter Response",
       {"Tfreq", &TMain::Tfreq, "Ttime", &TMain::Ttime, "Button6", &TMain::Button6, "Ttransfer",
        &TMain::Ttransfer}},
      {
          Button("Trefl", &TMain::Trefl, box, leftButton(64), "Reflection Coefficient",
                 &TMain::TreflClick),
          Button("DrawTrans", &TMain::DrawTrans, box, rightButton(64), "Circuits",
                 &TMain::DrawTransClick),
          Group("GroupBox1", &TMain::GroupBox1, box, {4, 84, kInnerWidth, 212}, ""),
          // The real-parameter page first, so that the main page starts in front of it.
          Page(Group(lossy, &TMain::TBoxlossy, "GroupBox1", {2, 2, 254, 208}, "Real Parameters")),
          Radio("TxParSel", &TMain::TxParSel, lossy, {4, 14, 246, 30}, "Select Parameter",
                {"Line", "Cap", "Ind"}, 3, 0, &TMain::TxParSelClick),
          // Three boxes in one place, the line box in front.
          Page(Group("TxIndBox", &TMain::TxIndBox, lossy, {4, 46, 246, 70}, "Inductor Parameters")),
          Label("ETlqtxt", &TMain::ETlqtxt, "TxIndBox", {8, kParamRow[0] + 2, 80, 0}, "Def Ind Q"),
          Edit("ETlq", &TMain::ETlq, "TxIndBox", {100, kParamRow[0], 64, 0}, "Inf",
               &TMain::ETlqChange),
          Label("ETlstxt", &TMain::ETlstxt, "TxIndBox", {8, kParamRow[1] + 2, 80, 0}, "Def Ind Rs"),
          Edit("ETls", &TMain::ETls, "TxIndBox", {100, kParamRow[1], 64, 0}, "0",
               &TMain::ETlsChange),
          Label("ETlptxt", &TMain::ETlptxt, "TxIndBox", {8, kParamRow[2] + 2, 80, 0}, "Def Ind Rp"),
          Edit("ETlp", &TMain::ETlp, "TxIndBox", {100, kParamRow[2], 64, 0}, "Inf",
               &TMain::ETlpChange),
          Page(
              Group("TxCapBox", &TMain::TxCapBox, lossy, {4, 46, 246, 70}, "Capacitor Parameters")),
          Label("ETcqtxt", &TMain::ETcqtxt, "TxCapBox", {8, kParamRow[0] + 2, 80, 0}, "Def Cap Q"),
          Edit("ETcq", &TMain::ETcq, "TxCapBox", {100, kParamRow[0], 64, 0}, "Inf",
               &TMain::ETcqChange),
          Label("ETcstxt", &TMain::ETcstxt, "TxCapBox", {8, kParamRow[1] + 2, 80, 0}, "Def Cap Rs"),
          Edit("ETcs", &TMain::ETcs, "TxCapBox", {100, kParamRow[1], 64, 0}, "0",
               &TMain::ETcsChange),
          Label("ETcptxt", &TMain::ETcptxt, "TxCapBox", {8, kParamRow[2] + 2, 80, 0}, "Def Cap Rp"),
          Edit("ETcp", &TMain::ETcp, "TxCapBox", {100, kParamRow[2], 64, 0}, "Inf",
               &TMain::ETcpChange),
          Page(Group("TxLineBox", &TMain::TxLineBox, lossy, {4, 46, 246, 70}, "Line Parameters")),
          Label("ETRotxt", &TMain::ETRotxt, "TxLineBox", {8, kParamRow[0] + 2, 80, 0}, "Line Ro"),
          Edit("ETRo", &TMain::ETRo, "TxLineBox", {100, kParamRow[0], 64, 0}, "0",
               &TMain::ETRoChange),
          Label("ETGotxt", &TMain::ETGotxt, "TxLineBox", {8, kParamRow[1] + 2, 80, 0}, "Line Go"),
          Edit("ETGo", &TMain::ETGo, "TxLineBox", {100, kParamRow[1], 64, 0}, "0",
               &TMain::ETGoChange),
          Group(phys, &TMain::PhysBox, lossy, {4, 116, 246, 72}, "Physical Parameters"),
          Radio("PhysType", &TMain::PhysType, phys, {4, 12, 238, 28}, "PhysType",
                {"RGLC", "Stripline", "Microstrip"}, 3, 0, &TMain::PhysTypeClick),
          // Shown for stripline and microstrip only.
          Hidden(
              Label("Strip_Thicktxt", &TMain::Strip_Thicktxt, phys, {4, 42, 60, 13}, "Conductor")),
          Hidden(Label("Strip_Thicktxt2", &TMain::Strip_Thicktxt2, phys, {4, 55, 60, 13},
                       "Thickness")),
          Hidden(Edit("Strip_Thick", &TMain::Strip_Thick, phys, {66, 46, 56, 0}, "2.54 uM",
                      &TMain::Strip_ThickChange)),
          Hidden(Label("Dial_Heighttxt", &TMain::Dial_Heighttxt, phys, {128, 42, 60, 13},
                       "Dielectric")),
          Hidden(
              Label("Dial_Heighttxt2", &TMain::Dial_Heighttxt2, phys, {128, 55, 60, 13}, "Height")),
          Hidden(Edit("Diel_Height", &TMain::Diel_Height, phys, {188, 46, 54, 0}, "1.27 mM",
                      &TMain::Diel_HeightChange)),
          Button("Lossless", &TMain::Lossless, lossy, {4, 189, 122, 0}, "Main Paramters",
                 &TMain::LosslessClick),
          Button("DrawTrans2", &TMain::DrawTrans2, lossy, {128, 189, 122, 0}, "Circuits",
                 &TMain::DrawTransClick),
          // The main page.
          Page(Group(other, &TMain::TBoxother, "GroupBox1", {2, 2, 254, 208}, "Line Parmaters")),
          Label("Trgtxt", &TMain::Trgtxt, other, {6, 18, 120, 0}, "Source Res"),
          Edit("ETRg", &TMain::ETRg, other, {128, 16, 120, 0}, "1", &TMain::ETRgChange),
          Hidden(Button("TrnCompSrc", &TMain::TrnCompSrc, other, {128, 16, 120, 0}, "Define Source",
                        &TMain::TrnCompSrcClick)),
          Label("Trltxt", &TMain::Trltxt, other, {6, 37, 120, 0}, "Load Res"),
          Edit("ETRl", &TMain::ETRl, other, {128, 35, 120, 0}, "1", &TMain::ETRlChange),
          Hidden(Button("TrnCompLoad", &TMain::TrnCompLoad, other, {128, 35, 120, 0}, "Define Load",
                        &TMain::TrnCompLoadClick)),
          Label("ETVotxt", &TMain::ETVotxt, other, leftLabel(54), "Default Er"),
          Edit("ETVo", &TMain::ETVo, other, {68, 54, 54, 0}, "1", &TMain::ETVoChange),
          Label("ETnulltxt", &TMain::ETnulltxt, other, {128, 56, 62, 0}, "Alias Freq"),
          Edit("ETnull", &TMain::ETnull, other, {192, 54, 56, 0}, "5", &TMain::ETnullChange),
          // The alias ratio the refresh writes; typing into it is not taken.
          Hidden(Edit("DTnull", &TMain::DTnull, other, {192, 54, 56, 0}, "5")),
          Label("ETSotxt", &TMain::ETSotxt, other, {6, 75, 150, 0}, "Default Segment Lengths"),
          Edit("ETSo", &TMain::ETSo, other, {158, 73, 56, 0}, "0", &TMain::ETSoChange),
          Radio("ETunits", &TMain::ETunits, other, {4, 92, 130, 30}, "Units", {"Mr", "Ft", "In"}, 3,
                0, &TMain::ETunitsClick),
          Radio("Tquen", &TMain::Tquen, other, {136, 92, 116, 30}, "Zeros Sequencing",
                {"Left", "Right"}, 2, 0, &TMain::TquenClick),
          Check("ETvolt", &TMain::ETvolt, other, {6, 122, 120, 0}, "V Src", true,
                &TMain::ETvoltClick),
          Check("ETcur", &TMain::ETcur, other, {128, 122, 120, 0}, "I Src", false,
                &TMain::ETcurClick),
          Check("Tshunt", &TMain::Tshunt, other, {6, 139, 120, 0}, "1st Shu", true,
                &TMain::TshuntClick),
          Check("Tseries", &TMain::Tseries, other, {128, 139, 120, 0}, "1st Ser", true,
                &TMain::TseriesClick),
          Check("ETcomb", &TMain::ETcomb, other, {6, 156, 120, 0}, "Combine Stubs", false,
                &TMain::ETcombClick),
          Check("ETsegs", &TMain::ETsegs, other, {128, 156, 120, 0}, "Use Segments", false,
                &TMain::ETsegsClick),
          Check("ETtheta", &TMain::ETtheta, other, {6, 173, 120, 0}, "Ratio Geometry", false,
                &TMain::ETthetaClick),
          Check("Trn_Gen_Bias", &TMain::Trn_Gen_Bias, other, {128, 173, 120, 0}, "Incl Source Bias",
                false, &TMain::Trn_Gen_BiasClick),
          Check("ComplexTrn", &TMain::ComplexTrn, other, {6, 190, 120, 16}, "Complex Terminate",
                false, &TMain::ComplexTrnClick),
          Button("Lossy", &TMain::Lossy, other, {128, 190, 120, 16}, "Real Paramters",
                 &TMain::LossyClick),
          // Older copies of the physical edits: never shown, their labels neither.
          Hidden(Label("TSY_Thicktxt", &TMain::TSY_Thicktxt, box, {4, 270, 40, 0}, "")),
          Hidden(Edit("TSY_Thick", &TMain::TSY_Thick, box, {50, 270, 60, 0}, "2.54 uM",
                      &TMain::TSY_ThickChange)),
          Hidden(Label("TSY_Heighttxt", &TMain::TSY_Heighttxt, box, {120, 270, 40, 0}, "")),
          Hidden(Edit("TSY_Height", &TMain::TSY_Height, box, {166, 270, 60, 0}, "1.27 mM",
                      &TMain::TSY_HeightChange)),
      });
}

}  // namespace morvane::mainwindow
