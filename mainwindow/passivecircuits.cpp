#include "mainwindow/passivecircuits.h"

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "mainwindow/handlerkit.h"
#include "mainwindow/terminations.h"
#include "synthesis/recompute.h"

namespace {

bool checkedAndEnabled(const TCheckBox* box) { return box != nullptr && box->Checked() && box->Enabled(); }
int itemOf(const TRadioGroup* group) { return group != nullptr ? group->ItemIndex() : 0; }

}  // namespace

LadderInputs ReadLadderInputs(TMain& m) {
  LadderInputs in;
  const bool line = lineRequest != 0;
  in.zigZagResonators = checkedAndEnabled(m.ZigRes);
  in.complexTerminations = checkedAndEnabled(line ? m.ComplexTrn : m.ComplexCir);
  TStringGrid* source = line ? m.ZgridTrnRS : m.ZgridCirRS;
  TStringGrid* load = line ? m.ZgridTrnRL : m.ZgridCirRL;
  in.sourceZDefinition = itemOf(line ? m.ZdefTrnRS : m.ZdefCirRS);
  in.loadZDefinition = itemOf(line ? m.ZdefTrnRL : m.ZdefCirRL);
  in.sourceJXDefinition = itemOf(line ? m.XdefTrnRS : m.XdefCirRS);
  in.loadJXDefinition = itemOf(line ? m.XdefTrnRL : m.XdefCirRL);
  if (source != nullptr) ReadTerminationGrid(*source, in.sourceZDefinition, in.sourceJXDefinition, in.sourceTable);
  if (load != nullptr) ReadTerminationGrid(*load, in.loadZDefinition, in.loadJXDefinition, in.loadTable);
  in.sourceCompensation = morvane::handlers::checkedAndShown(m.SourceCmp);
  in.combineStubs = m.ETcomb != nullptr && m.ETcomb->Checked();
  in.transmissionLine = morvane::handlers::selectedText(m.FilImp) == "Tx Line";
  return in;
}

void RunPassiveSynthesis(TMain& m) {
  if (diplexer1Class || diplexer2Class) return;
  circuitSlots[0][1].valid = circuitSlots[0][2].valid = 0;
  RecomputeTransferFunction();
  if (!workingFunction.valid) return;
  BuildPassiveCircuits(ReadLadderInputs(m));
  if (!ladderSynthesisOk) ladderSynthesisOk = 1;
}
