// The passive panel: terminations, element Q, source and first-element options, zero
// sequencing, and the ideal response buttons.
#include "mainwindow/rows.h"

namespace morvane::mainwindow {

// The rows come back with each parent ahead of its children: the panel, the response box and its
// four buttons, then the controls listed here. Keep a new control behind the row of the group it
// names as parent.
std::vector<ControlRow> PassiveRows() {
  constexpr const char* box = "Passive";
  // Serves both as the name of the parameter group and as the parent given by the controls inside
  // it, so the two cannot drift apart when it is renamed.
  constexpr const char* parm = "PasCirParm";
  // Places are relative to the parent. In the panel, the response box ends at 62, the two buttons
  // follow at 64, and the parameter group runs from 84 to 296. Inside that group the check boxes
  // step by 18 from 74 to 146, and the sequencing group ends at 166 + 34 = 200 of 212, which is
  // the room left for another row. Each definition button has exactly the bounds of its resistance
  // edit, so a move of one needs the same move of the other, and just one of the two may be
  // visible. The source options are separate check boxes, not a radio group, so their start values
  // are set one by one.
  return ImplementationPanel(
      box, &TMain::Passive, "Passive Design",
      {"GroupBox2",
       &TMain::GroupBox2,
       "Ideal Filter Response",
       {"FreqS", &TMain::FreqS, "TimeS", &TMain::TimeS, "Splane", &TMain::Splane, "sdomain",
        &TMain::sdomain}},
      {
          Button("ReflS", &TMain::ReflS, box, leftButton(64), "Reflection Coefficient",
                 &TMain::ReflSClick),
          Button("DrawCircuit", &TMain::DrawCircuit, box, rightButton(64), "Circuits",
                 &TMain::DrawCircuitClick),
          Group(parm, &TMain::PasCirParm, box, {4, 84, kInnerWidth, 212}, "Circuit Parmaters"),
          // A complex termination replaces each resistance edit by its definition button.
          Label("GenResistortxt", &TMain::GenResistortxt, parm, {6, 18, 120, 0}, "Source Res"),
          Edit("GenResistor", &TMain::GenResistor, parm, {134, 16, 122, 0}, "1",
               &TMain::GenResistorChange),
          Hidden(Button("CirCompSrc", &TMain::CirCompSrc, parm, {134, 16, 122, 0}, "Define Source",
                        &TMain::CirCompSrcClick)),
          Label("LoadResistortxt", &TMain::LoadResistortxt, parm, {6, 37, 120, 0}, "Load Res"),
          Edit("LoadResistor", &TMain::LoadResistor, parm, {134, 35, 122, 0}, "1",
               &TMain::LoadResistorChange),
          Hidden(Button("CirCompLoad", &TMain::CirCompLoad, parm, {134, 35, 122, 0}, "Define Load",
                        &TMain::CirCompLoadClick)),
          Label("Lqdeftxt", &TMain::Lqdeftxt, parm, leftLabel(54), "Def Ind Q"),
          Edit("Lqdef", &TMain::Lqdef, parm, leftEdit(54), "Inf", &TMain::LqdefChange),
          Label("Cqdeftxt", &TMain::Cqdeftxt, parm, rightLabel(54), "Def Cap Q"),
          Edit("Cqdef", &TMain::Cqdef, parm, rightEdit(54), "Inf", &TMain::CqdefChange),
          Check("Voltage", &TMain::Voltage, parm, leftCheck(74), "Voltage Source", true,
                &TMain::VoltageClick),
          Check("Current", &TMain::Current, parm, rightCheck(74), "Current Source", false,
                &TMain::CurrentClick),
          Check("Fshunt", &TMain::Fshunt, parm, leftCheck(92), "1st Ele Shunt", true,
                &TMain::FshuntClick),
          Check("Fseries", &TMain::Fseries, parm, rightCheck(92), "1st Ele Series", true,
                &TMain::FseriesClick),
          Check("MinInd", &TMain::MinInd, parm, leftCheck(110), "Min Inductors", false,
                &TMain::MinIndClick),
          Check("Qcomp", &TMain::Qcomp, parm, rightCheck(110), "Q Comp", false, &TMain::QcompClick),
          Check("ZigZag", &TMain::ZigZag, parm, leftCheck(128), "Zig Zag", false,
                &TMain::ZigZagClick),
          Check("ZigRes", &TMain::ZigRes, parm, rightCheck(128), "Set ZigZag Res", false,
                &TMain::ZigResClick),
          Check("GenBias", &TMain::GenBias, parm, leftCheck(146), "Incl Source Bias", false,
                &TMain::GenBiasClick),
          Check("ComplexCir", &TMain::ComplexCir, parm, rightCheck(146), "ComplexTerminate", false,
                &TMain::ComplexCirClick),
          Radio("Zquen", &TMain::Zquen, parm, {6, 166, 250, 34}, "Zeros Sequencing",
                {"Left", "Right"}, 2, 0, &TMain::ZquenClick),
      });
}

}  // namespace morvane::mainwindow
