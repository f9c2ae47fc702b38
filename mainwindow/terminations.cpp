// Complex source and load terminations: the grids read into tables, the magnitude the design
// takes as the termination's resistance, and the handlers of the termination box and of the
// two complex-termination boxes of the passive and line panels.
#include "mainwindow/terminations.h"

#include <numbers>

#include "app/designchange.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/startup.h"
#include "gui/printers.h"
#include "mainwindow/commands.h"
#include "mainwindow/filterhandlers.h"
#include "mainwindow/main.h"

namespace {

constexpr long double kTwoPi = 2.0L * std::numbers::pi_v<long double>;

using Handler = void (TMain::*)(TObject*);

// One termination's controls, the value it sets and the handlers it runs.
struct Termination {
  TCheckBox* TMain::*complexBox;
  TButton* TMain::*button;
  const char* caption;
  TStringGrid* TMain::*grid;
  TRadioGroup* TMain::*zdef;
  TRadioGroup* TMain::*xdef;
  TCheckBox* TMain::*compensate;
  TEdit* TMain::*order;
  TEdit* TMain::*panelEdit;
  TEdit* TMain::*boxEdit;
  Handler panelChange;
  Handler boxEditChange;
  Handler buttonClick;
  bool source;
  bool line;
};

enum TerminationIndex { PassiveSource, PassiveLoad, LineSource, LineLoad };

const Termination kTerminations[4] = {
    {&TMain::ComplexCir, &TMain::CirCompSrc, "Passive Circuit Source Impedance", &TMain::ZgridCirRS,
     &TMain::ZdefCirRS, &TMain::XdefCirRS, &TMain::ZCirRScomp, &TMain::ZorCirRS,
     &TMain::GenResistor, &TMain::GenResistorz, &TMain::GenResistorChange,
     &TMain::GenResistorzChange, &TMain::CirCompSrcClick, true, false},
    {&TMain::ComplexCir, &TMain::CirCompLoad, "Passive Circuit Load Impedance", &TMain::ZgridCirRL,
     &TMain::ZdefCirRL, &TMain::XdefCirRL, &TMain::ZCirRLcomp, &TMain::ZorCirRL,
     &TMain::LoadResistor, &TMain::LoadResistorz, &TMain::LoadResistorChange,
     &TMain::LoadResistorzChange, &TMain::CirCompLoadClick, false, false},
    {&TMain::ComplexTrn, &TMain::TrnCompSrc, "Transmission Line Source Impedance", &TMain::ZgridTrnRS,
     &TMain::ZdefTrnRS, &TMain::XdefTrnRS, &TMain::ZTrnRScomp, &TMain::ZorTrnRS, &TMain::ETRg,
     &TMain::ETRgz, &TMain::ETRgChange, &TMain::ETRgzChange, &TMain::TrnCompSrcClick, true, true},
    {&TMain::ComplexTrn, &TMain::TrnCompLoad, "Transmission Line Load Impedance", &TMain::ZgridTrnRL,
     &TMain::ZdefTrnRL, &TMain::XdefTrnRL, &TMain::ZTrnRLcomp, &TMain::ZorTrnRL, &TMain::ETRl,
     &TMain::ETRlz, &TMain::ETRlChange, &TMain::ETRlzChange, &TMain::TrnCompLoadClick, false, true},
};

// The resistance the design uses for a termination.
void store(TerminationIndex t, long double v) {
  switch (t) {
    case PassiveSource: sourceResistance = double(v); break;
    case PassiveLoad: loadResistance = double(v); break;
    case LineSource: lineSourceResistance = v; break;
    case LineLoad: lineLoadResistance = v; break;
  }
}

bool isReal(TMain& m, const Termination& t) {
  return (m.*t.zdef)->ItemIndex() == zDefinitionReal;
}

long double magnitude(TMain& m, const Termination& t) {
  return TerminationMagnitudeAt(*(m.*t.grid), *(m.*t.zdef), *(m.*t.xdef), passBandFrequency);
}

void invalidateFamily(const Termination& t) {
  if (t.line) InvalidateTxLineResults();
  else InvalidatePassiveResults();
}

void redrawFamily(const Termination& t) {
  if (t.line) RedrawTxLineCircuits();
  else RedrawPassiveCircuits();
}

void liveUpdate() {
  if (realTimeUpdates) RefreshOpenWindows(false);
}

// Runs a handler with the control guard off, as a user edit would; the guard back as found.
void runUnguarded(TMain& m, Handler h) {
  HeldFlag open(suppressControlEvents, 0);
  (m.*h)(&m);
}

// Switching a panel's complex terminations on or off.
void switchComplex(TMain& m, TerminationIndex source, TerminationIndex load) {
  if (suppressControlEvents) return;
  const Termination& any = kTerminations[source];
  const bool on = (m.*any.complexBox)->Checked();
  if (!on) m.Zbox->Hide();
  for (TerminationIndex i : {source, load}) {
    const Termination& t = kTerminations[i];
    if (on && !isReal(m, t)) store(i, magnitude(m, t));
    else if (on) (m.*t.boxEditChange)(&m);
    else (m.*t.panelChange)(&m);
  }
  DesignChanged();
  RefreshLayout(m);
  redrawFamily(any);
}

// Opens the box for a termination, switches it to this one, or closes it on a second click.
void openBox(TMain& m, TerminationIndex index) {
  const Termination& t = kTerminations[index];
  TStringGrid* grid = m.*t.grid;
  if (m.Zbox->Visible() && grid->Visible() && !terminationBoxReshow) {
    m.Zbox->Hide();
    return;
  }
  m.Zbox->BringToFront();
  m.Zbox->Show();
  m.Zbox->setCaption(t.caption);
  grid->BringToFront();
  for (const Termination& o : kTerminations) {
    const bool mine = &o == &t;
    for (TControl* c : {static_cast<TControl*>(m.*o.grid), static_cast<TControl*>(m.*o.zdef),
                        static_cast<TControl*>(m.*o.compensate), static_cast<TControl*>(m.*o.order)})
      c->setVisible(mine);
  }
  m.Zorder->Show();
  TEdit* boxEdit = m.*t.boxEdit;
  if (!boxEdit->Visible()) boxEdit->setText((m.*t.panelEdit)->Text());
  const bool real = isReal(m, t);
  for (const Termination& o : kTerminations) (m.*o.boxEdit)->setVisible(&o == &t && real);
  m.Sourceztxt->setVisible(t.source && real);
  m.Loadztxt->setVisible(!t.source && real);
  boxEdit->setHeight(controlHeight - 1);
  (m.*t.order)->setHeight(controlHeight - 1);
  RefreshLayout(m);
  liveUpdate();
}

// A new "Z Definition": the box shown again for it, the plain resistance, then the table's
// magnitude when the table is in use.
void changeDefinition(TMain& m, TerminationIndex index) {
  if (suppressControlEvents) return;
  const Termination& t = kTerminations[index];
  if (index == LineLoad) InvalidateTxLineResults();
  else InvalidatePassiveResults();
  RefreshLayout(m);
  {
    HeldFlag reshow(terminationBoxReshow, 1);
    (m.*t.buttonClick)(&m);
  }
  runUnguarded(m, t.panelChange);
  if ((m.*t.grid)->Visible() && !isReal(m, t)) store(index, magnitude(m, t));
  liveUpdate();
}

void gridKeyUp(TMain& m, TerminationIndex index) {
  if (suppressControlEvents) return;
  const Termination& t = kTerminations[index];
  invalidateFamily(t);
  store(index, isReal(m, t) ? ParseEngValue((m.*t.panelEdit)->Text()) : magnitude(m, t));
  liveUpdate();
}

// A click in a table puts the plain resistance back until the next key release there.
void gridClick(TMain& m, TerminationIndex index) {
  const Termination& t = kTerminations[index];
  invalidateFamily(t);
  const designflag live = realTimeUpdates;
  {
    HeldFlag open(suppressControlEvents, 0);
    HeldFlag quiet(realTimeUpdates, 0);
    (m.*t.panelChange)(&m);
  }
  if (live) RefreshOpenWindows(false);
}

// What is typed in the box's resistance edit goes to the panel's edit and its handler.
void boxEditChange(TMain& m, TerminationIndex index) {
  const Termination& t = kTerminations[index];
  TEdit* edit = m.*t.boxEdit;
  if (edit->Visible()) {
    HeldFlag open(suppressControlEvents, 0);
    (m.*t.panelEdit)->setText(edit->Text());
  }
  liveUpdate();
}

// Rows of a grid print while their first cell is a number other than 0 or begins with "0".
bool printedRow(const std::string& first) {
  return ParseEngValue(first) != 0.0L || first.starts_with("0");
}

}  // namespace

bool ReadTerminationGrid(const TStringGrid& grid, int zDefinition, int jxDefinition,
                         terminationtable& table) {
  table.last = -1;
  const bool hertz = Main != nullptr ? Main->RadHz->ItemIndex() == 1 : hertzUnits != 0;
  // Data rows 1 .. RowCount - 1; the first empty frequency cell ends the table.
  for (int row = 1; row < grid.RowCount(); ++row) {
    const std::string f = grid.Cells(0, row);
    if (f.empty()) break;
    long double w = ParseEngValue(f);
    if (hertz) w *= kTwoPi;
    const complexl z = TerminationRowImpedance(zDefinition, jxDefinition, w,
                                               ParseEngValue(grid.Cells(1, row)),
                                               ParseEngValue(grid.Cells(2, row)));
    if (!AddTerminationRow(table, w, z)) break;
  }
  SortTerminationTable(table);
  if (zDefinition == zDefinitionReal) table.last = -1;
  return true;
}

long double TerminationMagnitudeAt(const TStringGrid& grid, const TRadioGroup& zDefinition,
                                   const TRadioGroup& jxDefinition, double w) {
  terminationtable scratch;
  ReadTerminationGrid(grid, zDefinition.ItemIndex(), jxDefinition.ItemIndex(), scratch);
  if (scratch.last < 0) return 0.0L;
  return Abs(TerminationImpedanceAt(scratch, w));
}

double TerminationGridMagnitude(TStringGrid& grid, int zDefinition, int jxDefinition, double w) {
  terminationtable scratch;
  ReadTerminationGrid(grid, zDefinition, jxDefinition, scratch);
  return scratch.last < 0 ? 0.0 : double(Abs(TerminationImpedanceAt(scratch, w)));
}

// ---- the two complex-termination boxes and the four buttons ----

void TMain::ComplexCirClick(TObject*) { switchComplex(*this, PassiveSource, PassiveLoad); }
void TMain::ComplexTrnClick(TObject*) { switchComplex(*this, LineSource, LineLoad); }
void TMain::CirCompSrcClick(TObject*) { openBox(*this, PassiveSource); }
void TMain::CirCompLoadClick(TObject*) { openBox(*this, PassiveLoad); }
void TMain::TrnCompSrcClick(TObject*) { openBox(*this, LineSource); }
void TMain::TrnCompLoadClick(TObject*) { openBox(*this, LineLoad); }

// ---- the box ----

void TMain::ZdefCirRSClick(TObject*) { changeDefinition(*this, PassiveSource); }
void TMain::ZdefCirRLClick(TObject*) { changeDefinition(*this, PassiveLoad); }
void TMain::ZdefTrnRSClick(TObject*) { changeDefinition(*this, LineSource); }
void TMain::ZdefTrnRLClick(TObject*) { changeDefinition(*this, LineLoad); }

void TMain::ZgridCirRSKeyUp(TObject*, WORD&, TShiftState) { gridKeyUp(*this, PassiveSource); }
void TMain::ZgridCirRLKeyUp(TObject*, WORD&, TShiftState) { gridKeyUp(*this, PassiveLoad); }
void TMain::ZgridTrnRSKeyUp(TObject*, WORD&, TShiftState) { gridKeyUp(*this, LineSource); }
void TMain::ZgridTrnRLKeyUp(TObject*, WORD&, TShiftState) { gridKeyUp(*this, LineLoad); }
void TMain::ZgridCirRSClick(TObject*) { gridClick(*this, PassiveSource); }
void TMain::ZgridCirRLClick(TObject*) { gridClick(*this, PassiveLoad); }
void TMain::ZgridTrnRSClick(TObject*) { gridClick(*this, LineSource); }
void TMain::ZgridTrnRLClick(TObject*) { gridClick(*this, LineLoad); }

void TMain::GenResistorzChange(TObject*) { boxEditChange(*this, PassiveSource); }
void TMain::LoadResistorzChange(TObject*) { boxEditChange(*this, PassiveLoad); }
void TMain::ETRgzChange(TObject*) { boxEditChange(*this, LineSource); }
void TMain::ETRlzChange(TObject*) { boxEditChange(*this, LineLoad); }

// The compensation, order and tuning entries are read by the synthesis; here they only
// mark the results of their family stale.
void TMain::ZCirRScompClick(TObject*) {
  InvalidatePassiveResults();
  RefreshLayout(*this);
  liveUpdate();
}
void TMain::ZCirRLcompClick(TObject* s) { ZCirRScompClick(s); }
void TMain::ZTrnRScompClick(TObject*) {
  InvalidateTxLineResults();
  RefreshLayout(*this);
  liveUpdate();
}
void TMain::ZTrnRLcompClick(TObject* s) { ZTrnRScompClick(s); }
void TMain::ZorCirRSChange(TObject*) {
  InvalidatePassiveResults();
  liveUpdate();
}
void TMain::ZorCirRLChange(TObject* s) { ZorCirRSChange(s); }
void TMain::ZtuneCirClick(TObject* s) { ZorCirRSChange(s); }
void TMain::ZorTrnRSChange(TObject*) {
  InvalidateTxLineResults();
  liveUpdate();
}
void TMain::ZorTrnRLChange(TObject* s) { ZorTrnRSChange(s); }
void TMain::ZtuneTrnClick(TObject* s) { ZorTrnRSChange(s); }

// All four "JX Def" groups. The group says how the table's second column reads, so the
// termination the table gives is evaluated again at once, as a key released in it does.
void TMain::XdefCirRLClick(TObject* sender) {
  // The clicked group's termination; from code, the box's current one (the last whose
  // "Z Definition" is shown).
  int index = -1;
  for (int i = 0; i < 4; ++i)
    if (sender == this->*kTerminations[i].xdef) index = i;
  if (index < 0)
    for (int i = 0; i < 4; ++i)
      if ((this->*kTerminations[i].zdef)->Visible()) index = i;
  InvalidatePassiveResults();
  if (index >= 0) {
    const Termination& t = kTerminations[index];
    invalidateFamily(t);
    if (!isReal(*this, t)) store(TerminationIndex(index), magnitude(*this, t));
  }
  RefreshLayout(*this);
  liveUpdate();
}

void TMain::ZcloseClick(TObject*) { Zbox->Hide(); }

// The shown table on portrait pages: the box caption, then each row of every column until
// the first row whose frequency is neither a number nor begins with "0". A row that would
// run past the page's foot starts a new page with the same caption.
void TMain::ZprintClick(TObject*) {
  if (!PrintDialog1->Execute()) return;
  const Termination* shownOne = nullptr;
  for (const Termination& t : kTerminations)
    if ((this->*t.zdef)->Visible()) shownOne = &t;
  if (shownOne == nullptr) return;
  TStringGrid* grid = this->*shownOne->grid;

  TPrinter* p = Printer();
  p->setOrientation(poPortrait);
  p->setTitle("Complex Grid");
  p->BeginDoc();
  TCanvas* c = p->Canvas();
  c->Font()->Assign(grid->Font());
  const int W = p->PageWidth();
  const int H = p->PageHeight();
  auto caption = [&] { c->TextOut(170 * W / 721, 50 * H / 1024, Zbox->Caption()); };
  caption();
  int line = 0;  // the row's position on its page
  for (int row = 0; row < grid->RowCount(); ++row) {
    if (row > 0 && !printedRow(grid->Cells(0, row))) break;
    int y = (20 * line + 100) * H / 1024;
    if (line > 0 && y + c->TextHeight("0") > H) {
      p->NewPage();
      caption();
      line = 0;
      y = 100 * H / 1024;
    }
    for (int col = 0; col < grid->ColCount(); ++col)
      c->TextOut((115 * col + 115) * W / 721, y, grid->Cells(col, row));
    ++line;
  }
  p->EndDoc();
}
