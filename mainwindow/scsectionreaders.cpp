/*
 * Turns the main window's switched-capacitor controls into plain choices, then hands them to the
 * PrepareSwitchedCapSections overload that takes choices instead of a window.
 */
#include "mainwindow/scsectionreaders.h"

#include "active/actcir.h"
#include "mainwindow/handlerkit.h"
#include "mainwindow/main.h"

SwitchedCapPanelChoices ReadSwitchedCapPanelChoices(TMain& m, int code) {
  SwitchedCapPanelChoices panel;
  panel.customDefinedInZ = m.CusDef != nullptr && morvane::handlers::selectedText(m.CusDef) == "Act Z";
  panel.splitStages = morvane::handlers::checkedAndShown(
      code >= implementationCode(ImplementationCode::SwitchedCascade) ? m.SHiLoStages : m.HiLoStages);
  // Without a SwitchType control the form counts as cascade, just as with its entry 0.
  panel.cascadeForm = m.SwitchType == nullptr || m.SwitchType->ItemIndex() == 0;
  return panel;
}

bool PrepareSwitchedCapSections(TMain& m, long double gain, int code, SwitchedCapSplit& split) {
  return PrepareSwitchedCapSections(ReadSwitchedCapPanelChoices(m, code), gain, code, split);
}
