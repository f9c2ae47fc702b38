// The filter attributes: order, band edges, stop band, ripple and attenuation, the equaliser,
// delay, Gaussian and raised-cosine options, the stop-band zeros, the parts lists and the
// implementation list.
//
// The box is a grid of rows r0..r7 and three columns: c0 (label, edit), c1 (label, edit, or a
// check box, or two half-width boxes) and c2 (groups and check boxes). Controls that share a
// cell are never needed together; the layout refresh shows the one the design needs, and the
// window is built showing those of the start design.
#include "mainwindow/rows.h"

namespace morvane::mainwindow {

namespace {

constexpr const char* kBox = "FilAttBox";
constexpr int kRow[8] = {14, 33, 52, 71, 90, 109, 128, 147};
// Radio groups of one, two and three rows: the caption, then 14 pixels a row (a radio
// button's circle), then the frame.
constexpr int kOneRowGroup = 30;
constexpr int kTwoRowGroup = 44;
constexpr int kThreeRowGroup = 58;

// Column c0: a label and its edit.
Bounds c0Label(int r) { return {4, kRow[r] + 2, 124, 0}; }
Bounds c0Edit(int r) { return {130, kRow[r], 52, 0}; }
// Column c1.
Bounds c1Label(int r) { return {188, kRow[r] + 2, 96, 0}; }
Bounds c1Edit(int r) { return {286, kRow[r], 48, 0}; }
Bounds c1Check(int r) { return {188, kRow[r], 174, 0}; }
Bounds c1LeftHalf(int r) { return {188, kRow[r], 86, 0}; }
Bounds c1RightHalf(int r) { return {276, kRow[r], 86, 0}; }
// Column c2.
Bounds c2Check(int r) { return {366, kRow[r], 170, 0}; }

const Items kRippleDefinitions = {"Per.", ".5%", "1%", "2%", "5%", "10%"};

}  // namespace

std::vector<ControlRow> FilterAttributeRows() {
  return {
      Group(kBox, &TMain::FilAttBox, "", {116, 6, 540, 208}, "Filter Attributes"),
      // c0 r0: order, or the tap counts of FIR designs.
      Label("Ordertxt", &TMain::Ordertxt, kBox, c0Label(0), "Order"),
      Edit("Order", &TMain::Order, kBox, c0Edit(0), "3", &TMain::OrderChange),
      Hidden(Edit("Ntaps", &TMain::Ntaps, kBox, c0Edit(0), "200", &TMain::NtapsChange)),
      Hidden(Edit("Nataps", &TMain::Nataps, kBox, c0Edit(0), "20", &TMain::NtapsChange)),
      // c0 r1..r3: band edges; the diplexer centres lie over F1 and F2, the Kaiser constant
      // over F3.
      Label("F1txt", &TMain::F1txt, kBox, c0Label(1), "Pass Band Freq"),
      Edit("F1", &TMain::F1, kBox, c0Edit(1), "1", &TMain::F1Change),
      Hidden(Edit("Dcen1", &TMain::Dcen1, kBox, c0Edit(1), ".5", &TMain::Dcen1Change)),
      Label("F2txt", &TMain::F2txt, kBox, c0Label(2), "Pass Band Width"),
      Edit("F2", &TMain::F2, kBox, c0Edit(2), "1", &TMain::F2Change),
      Hidden(Edit("Dcen2", &TMain::Dcen2, kBox, c0Edit(2), "2", &TMain::Dcen2Change)),
      Label("F3txt", &TMain::F3txt, kBox, c0Label(3), "Stop Band Ratio"),
      Edit("F3", &TMain::F3, kBox, c0Edit(3), "1.1", &TMain::F3Change),
      Hidden(Edit("F4", &TMain::F4, kBox, c0Edit(3), "5", &TMain::F4Change)),
      // c0 r4, r5: ripple (or the Remez ripple ratio), cut-off attenuation (or the FIR alpha).
      Label("Rippletxt", &TMain::Rippletxt, kBox, c0Label(4), "Pass Band Ripple (dB)"),
      Edit("Ripple", &TMain::Ripple, kBox, c0Edit(4), "1", &TMain::RippleChange),
      Hidden(Edit("RipRat", &TMain::RipRat, kBox, c0Edit(4), "15", &TMain::RipRatChange)),
      Hidden(Label("CutOffAttentxt", &TMain::CutOffAttentxt, kBox, c0Label(5), "Pass Band Atten")),
      Hidden(Edit("CutOffAtten", &TMain::CutOffAtten, kBox, c0Edit(5), "3.010",
                  &TMain::CutOffAttenChange)),
      Hidden(Label("AlpCostxt", &TMain::AlpCostxt, kBox, c0Label(5), "Alpha Ratio (0-1)")),
      Hidden(Edit("AlpCos", &TMain::AlpCos, kBox, c0Edit(5), "0.5", &TMain::AlpCosChange)),
      // c0 r6: the delay ripple period of Bessel and Delay designs.
      Hidden(Label("Ndeltxt", &TMain::Ndeltxt, kBox, c0Label(6), "Ripple Period")),
      Hidden(Edit("Ndel", &TMain::Ndel, kBox, c0Edit(6), "2", &TMain::NdelChange)),
      Hidden(Edit("Ndel2", &TMain::Ndel2, kBox, c0Edit(6), "2", &TMain::Ndel2Change)),
      // c0 r7.
      Button("Zeros", &TMain::Zeros, kBox, {4, kRow[7], 140, 0}, "Add Stop Band Zeros",
             &TMain::ZerosClick),
      Hidden(Check("DelTime", &TMain::DelTime, kBox, {22, kRow[7], 170, 0},
                   "Optimize for Time Response", false)),
      Hidden(Label("Deltxt1", &TMain::Deltxt1, kBox, {4, kRow[7] + 2, 16, 0}, "")),
      // c1 r0: the upper order of asymmetric designs.
      Hidden(Label("OrderHitxt", &TMain::OrderHitxt, kBox, c1Label(0), "Order Hi")),
      Hidden(Edit("OrderHi", &TMain::OrderHi, kBox, c1Edit(0), "3", &TMain::OrderHiChange)),
      // c1 r1, r2: diplexer widths, or the equaliser's order and level.
      Hidden(Label("BWdtxt", &TMain::BWdtxt, kBox, c1Label(1), "Band Stop Width")),
      Hidden(Edit("BWd", &TMain::BWd, kBox, c1Edit(1), "2", &TMain::BWdChange)),
      Hidden(Label("Dbw1txt", &TMain::Dbw1txt, kBox, c1Label(1), "Band Width 1")),
      Hidden(Edit("Dbw1", &TMain::Dbw1, kBox, c1Edit(1), ".5", &TMain::Dbw1Change)),
      Hidden(Label("Nequtxt", &TMain::Nequtxt, kBox, c1Label(1), "Order")),
      Hidden(Edit("Nequ", &TMain::Nequ, kBox, c1Edit(1), "2", &TMain::NequChange)),
      Hidden(Label("Dbw2txt", &TMain::Dbw2txt, kBox, c1Label(2), "Band Width 2")),
      Hidden(Edit("Dbw2", &TMain::Dbw2, kBox, c1Edit(2), "2", &TMain::Dbw2Change)),
      Hidden(Label("Equdbtxt", &TMain::Equdbtxt, kBox, {188, kRow[2] + 2, 64, 0}, "Equalize to")),
      Hidden(
          Edit("Equdb", &TMain::Equdb, kBox, {254, kRow[2], 44, 0}, "3.01", &TMain::EqudbChange)),
      Hidden(Label("Equdbtxt2", &TMain::Equdbtxt2, kBox, {300, kRow[2] + 2, 24, 0}, "dB")),
      // c1 r3.
      Check("StandardCut", &TMain::StandardCut, kBox, c1Check(3), "Standard Pass Band Atten", true,
            &TMain::StandardCutClick),
      Hidden(Check("DelEqui", &TMain::DelEqui, kBox, c1Check(3), "Equiripple Delay", true,
                   &TMain::DelEquiClick)),
      Hidden(Check("RootRaise", &TMain::RootRaise, kBox, c1Check(3), "Root Raised Cosine", false,
                   &TMain::RootRaiseClick)),
      // c1 r4.
      Check("Asymmetric", &TMain::Asymmetric, kBox, c1LeftHalf(4), "Asymmetric", false,
            &TMain::AsymmetricClick),
      Check("SetSource", &TMain::SetSource, kBox, c1RightHalf(4), "Set Src Res", false,
            &TMain::SetSourceClick),
      Hidden(Check("SourceCmp", &TMain::SourceCmp, kBox, c1RightHalf(4), "Comp Src", false,
                   &TMain::SourceCmpClick)),
      Hidden(Check("LinStop", &TMain::LinStop, kBox, c1Check(4), "Stop Band", false,
                   &TMain::LinStopClick)),
      Hidden(Check("DataTrans", &TMain::DataTrans, kBox, c1Check(4), "Data Transmission Filter 1",
                   false, &TMain::DataTransClick)),
      // c1 r5.
      Hidden(Check("Equw", &TMain::Equw, kBox, c1Check(5), "Passband", true, &TMain::EquwClick)),
      Hidden(Check("BesEqui", &TMain::BesEqui, kBox, c1Check(5), "Equiripple Delay", false,
                   &TMain::BesEquiClick)),
      Hidden(Check("DataTrans2", &TMain::DataTrans2, kBox, c1Check(5), "Data Transmission Filter",
                   false, &TMain::DataTrans2Click)),
      // c1-c2 r4-r5: the diplexer type.
      Hidden(Radio("DipType", &TMain::DipType, kBox, {188, kRow[4], 348, 36}, "Diplxer Type",
                   {"LO/HI/MID", "BP 1", "BP 2"}, 3, 0, &TMain::DipTypeClick)),
      // c1-c2 r6-r7: band definition with the Gaussian transition, or the cosine roll-off.
      Hidden(Radio("BWcorners", &TMain::BWcorners, kBox, {188, kRow[6], 110, kTwoRowGroup}, "Pass Band  Def",
                   {"Center Freq", "Corner Freqs"}, 1, 0, &TMain::BWcornersClick)),
      Hidden(Radio("GausTrans", &TMain::GausTrans, kBox, {300, kRow[6], 236, kTwoRowGroup}, "Transition",
                   {"None", "3 dB", "6 dB", "9 dB", "12 dB", "15 dB"}, 3, 0,
                   &TMain::GausTransClick)),
      Hidden(Radio("CosAlpha", &TMain::CosAlpha, kBox, {188, kRow[6], 348, kTwoRowGroup}, "Alpha(%)",
                   {"15", "40", "20", "45", "25", "50", "30", "75", "35", "100"}, 5, 1,
                   &TMain::CosAlphaClick)),
      Hidden(Check("DataTrans3", &TMain::DataTrans3, kBox, c1Check(7), "Data Transmission Filter 3",
                   false, &TMain::DataTrans3Click)),
      // c2 r0-r2: the stop-band definition (or the delay ripple definitions) and the parts lists.
      Radio("StopBand", &TMain::StopBand, kBox, {366, 12, 92, kThreeRowGroup}, "Stop Band",
            {"Ratio", "Freq", "Atten (dB)"}, 1, 0, &TMain::StopBandClick),
      Hidden(Radio("Equirip", &TMain::Equirip, kBox, {366, 12, 112, kThreeRowGroup}, "Ripple Def.",
                   kRippleDefinitions, 2, 0, &TMain::EquiripClick)),
      Hidden(Radio("Equirip2", &TMain::Equirip2, kBox, {366, 12, 112, kThreeRowGroup}, "Ripple Def.",
                   kRippleDefinitions, 2, 0, &TMain::Equirip2Click)),
      Button("Parts1But", &TMain::Parts1But, kBox, {480, kRow[0], 56, 0}, "Parts1",
             &TMain::Parts1ButClick),
      Button("Parts2But", &TMain::Parts2But, kBox, {480, kRow[1], 56, 0}, "Parts2",
             &TMain::Parts2ButClick),
      Button("Parts3But", &TMain::Parts3But, kBox, {480, kRow[2], 56, 0}, "Parts3",
             &TMain::Parts3ButClick),
      // c2 r3-r5: even-order modification and the delay equaliser.
      Hidden(Check("EvenOrder", &TMain::EvenOrder, kBox, c2Check(3), "Even Order Mod", false,
                   &TMain::EvenOrderClick)),
      Hidden(Check("EvenPass", &TMain::EvenPass, kBox, {366, kRow[4], 84, 0}, "Mod Pass", true,
                   &TMain::EvenPassClick)),
      Hidden(Check("EvenStop", &TMain::EvenStop, kBox, {452, kRow[4], 84, 0}, "Mod Stop", true,
                   &TMain::EvenStopClick)),
      Check("Equal", &TMain::Equal, kBox, c2Check(5), "Delay Equalize", false, &TMain::EqualClick),
      // Bottom: the implementation list, its right edge on the parts buttons' (the creation
      // sets its width and place again from theirs).
      Radio("FilImp", &TMain::FilImp, kBox, {145, 176, 391, kOneRowGroup}, "Implementation",
            {"Passive", "Tx Line", "Active", "Sw Cap", "Digital"}, 5, 0, &TMain::FilImpClick),
      Hidden(Button("FindOrder", &TMain::FindOrder, kBox, {4, 172, 80, 0}, "Find Order",
                    &TMain::FindOrderClick)),
      Hidden(Button("AutoTest", &TMain::AutoTest, kBox, {4, 190, 80, 0}, "")),
  };
}

}  // namespace morvane::mainwindow
