// What the user meets on typing a slip into an edit of a circuit panel (passive, line,
// active, switched-capacitor) and pressing its Circuits command: a text that is not a number
// is refused naming the edit, never taken as 0; a number that is not finite likewise; zeros
// and negative values get the box of the rule they break or build a circuit. A refused text
// changes no design value, neither when typed nor when the command refuses it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "app/designvalues.h"
#include "app/notice.h"
#include "circuitwindows/activewindow.h"
#include "circuitwindows/linewindow.h"
#include "circuitwindows/passivewindow.h"
#include "gui/buttons.h"
#include "gui/lists.h"
#include "mainwindow/activecircuits.h"
#include "mainwindow/main.h"
#include "mainwindow/panelentries.h"
#include "mainwindow/filterhandlers.h"
#include "tests/mainwindow/command_fixture.h"

namespace {

// Copies raw bytes, padding included, so that an unchanged design compares equal under memcmp. A
// member-wise copy need not preserve padding and could report a change that never happened.
std::unique_ptr<DesignValues> snapshot() {
  auto copy = std::make_unique<DesignValues>();
  std::memcpy(static_cast<void*>(copy.get()), &designValues, sizeof(DesignValues));
  return copy;
}
// Byte equality is stricter than comparing values: 0.0 and -0.0 count as different, while a NaN
// left untouched counts as the same.
bool sameDesign(const DesignValues& a) { return std::memcmp(&a, &designValues, sizeof(DesignValues)) == 0; }

// Microstrip, RealOpAmps and SwitchedRealOpAmps are the Line, Active and Switched panels with
// further options clicked. Each pair shares its command button and its circuit windows.
enum class Panel { Passive, Line, Microstrip, Active, RealOpAmps, Switched, SwitchedRealOpAmps };

class PanelRefusals : public CommandFixture {
 protected:
  void arrange(Panel p) {
    // Emptied before the panel is set up, so that a row does not start with circuits held over in
    // the slots.
    for (auto& array : circuitSlots)
      for (circuit& c : array) c.clear();
    switch (p) {
      case Panel::Passive:
        type(m->GenResistor, "50");
        type(m->LoadResistor, "50");
        break;
      case Panel::Line:
      case Panel::Microstrip:
        m->FilImp->userClickItem(m->FilImp->Items()->IndexOf("Tx Line"));
        m->FilType->userClickItem(2);  // Butterworth
        type(m->Order, "5");
        type(m->F1, "1000");
        type(m->ETRg, "50");
        type(m->ETRl, "50");
        // The alias frequency has to exceed the cut-off typed above. 4000 against 1000 satisfies
        // that rule, so rows for other line edits are not stopped by the alias box.
        type(m->ETnull, "4000");
        if (p == Panel::Microstrip) {
          // These two choices bring up the loss and substrate edits that the Microstrip rows type
          // into; the test asserts that each edit is visible before using it.
          m->Lossy->userClick();
          m->PhysType->userClickItem(2);
        }
        break;
      case Panel::Active:
      case Panel::RealOpAmps:
        m->FilImp->userClickItem(m->FilImp->Items()->IndexOf("Active"));
        m->ActType->userClickItem(m->ActType->Items()->IndexOf("Thomas 1"));
        if (p == Panel::RealOpAmps) m->Oideal->userClick();
        break;
      case Panel::Switched:
      case Panel::SwitchedRealOpAmps:
        m->FilImp->userClickItem(m->FilImp->Items()->IndexOf("Sw Cap"));
        if (p == Panel::SwitchedRealOpAmps) {
          m->SWideal->userClick();
          RefreshLayout(*m);  // the box itself leaves the layout as it was
        }
        break;
    }
  }
  TButton* command(Panel p) const {
    switch (p) {
      case Panel::Passive: return m->DrawCircuit;
      case Panel::Line:
      case Panel::Microstrip: return m->DrawTrans;
      case Panel::Active:
      case Panel::RealOpAmps: return m->DrawActive;
      case Panel::Switched:
      case Panel::SwitchedRealOpAmps: break;
    }
    return m->DrawSwitchClick;
  }
  bool circuitShown(Panel p) const {
    // Generic because the window arrays hold different window types. Empty slots are skipped, and
    // one visible window is enough.
    auto visible = [](const auto& windows) {
      for (const auto* w : windows)
        if (w != nullptr && w->Visible()) return true;
      return false;
    };
    switch (p) {
      case Panel::Passive: return visible(m->passiveWindows);
      case Panel::Line:
      case Panel::Microstrip: return visible(m->txLineWindows);
      case Panel::Active:
      case Panel::RealOpAmps: return visible(m->activeWindows);
      case Panel::Switched:
      case Panel::SwitchedRealOpAmps: break;
    }
    return visible(m->switchedCapWindows);
  }
};

struct Row {
  Panel panel;
  // A pointer to member, not a TEdit pointer, because the fixture is set up anew for each row: the
  // edit is looked up in the current m after that.
  TEdit* TMain::*edit;
  const char* text;
  std::string box;  // "" where a circuit is built
};

// Joins heading, first line and second line with bars, the same form the test gives a reported
// box. The label and the quoted text make up the second line, as in Source Res "abc".
std::string notANumber(const char* label, const char* text) {
  return std::string("ERROR!|Not a Number:|") + label + " \"" + text + "\"";
}
std::string notFinite(const char* label, const char* text) {
  return std::string("ERROR!|Not a Finite Number:|") + label + " \"" + text + "\"";
}

// The four texts that no edit of a circuit panel takes, with the edit's label.
void addSlips(std::vector<Row>& rows, Panel p, TEdit* TMain::*edit, const char* label) {
  // The empty text counts as not a number and is quoted as an empty pair of quotes. 1e9999 is well
  // formed but far beyond the double range, which ends near 1.8e308, so it gets the other box.
  rows.push_back({p, edit, "abc", notANumber(label, "abc")});
  rows.push_back({p, edit, "", notANumber(label, "")});
  rows.push_back({p, edit, "1e9999", notFinite(label, "1e9999")});
  rows.push_back({p, edit, "-1e9999", notFinite(label, "-1e9999")});
}

TEST_F(PanelRefusals, EveryEditRefusesWhatIsNotAFiniteNumberByNameAndChangesNothing) {
  const std::string none;
  struct Edit {
    Panel panel;
    TEdit* TMain::*edit;
    const char* label;
    std::string zero, negative;  // the boxes of "0" and "-50"
  };
  // The closing bar stands for an empty second line; without it the text would not equal the
  // joined report.
  auto below0 = [](const char* label) { return std::string("ERROR!|") + label + " Cannot be Less Than 0.|"; };
  const std::string zeroGain = "Default Gain|Cannot be Zero.|";
  const std::string prewarp = "ERROR!|Prewarping Requires a Sample Rate|Greater Than Twice The Pass Band Frequency";
  const std::string alias = "Error|Alias frequency must be greater|than the cutoff or center frequency";
  // A negative gain passes the panel's check: the build decides what it makes of it.
  const std::string buildDecides = "(the build's)";
  // Each entry expands to six rows: the four slips, "0" and "-50". Zero is often legal where a
  // negative value is not: a source resistance of 0 builds a circuit, a load resistance of 0 does
  // not. Alias Freq and Switch Rate expect the same box for both numbers, since 0 and -50 alike
  // fall below the frequency they must exceed.
  const Edit edits[] = {
      {Panel::Passive, &TMain::GenResistor, "Source Res", none, "ERROR!|Source Resistance Cannot be Less Than 0.|"},
      {Panel::Passive, &TMain::LoadResistor, "Load Res", "ERROR!|Load Resistance Cannot be 0.|",
       "ERROR!|Load Resistance Cannot be Less Than 0.|"},
      {Panel::Passive, &TMain::Lqdef, "Def Ind Q", none, below0("Def Ind Q")},
      {Panel::Passive, &TMain::Cqdef, "Def Cap Q", none, below0("Def Cap Q")},
      {Panel::Line, &TMain::ETRg, "Source Res", none, below0("Source Res")},
      {Panel::Line, &TMain::ETRl, "Load Res", "ERROR!|Load Resistance Is zero|Load Resistance Must be non-zero",
       below0("Load Res")},
      {Panel::Line, &TMain::ETVo, "Default Er", "ERROR!|Default Er Must be Greater Than 0.|",
       "ERROR!|Default Er Must be Greater Than 0.|"},
      {Panel::Line, &TMain::ETnull, "Alias Freq", alias, alias},
      {Panel::Line, &TMain::ETSo, "Default Segment Lengths", none, below0("Default Segment Lengths")},
      {Panel::Microstrip, &TMain::ETRo, "Line Ro", none, below0("Line Ro")},
      {Panel::Microstrip, &TMain::ETGo, "Line Go", none, below0("Line Go")},
      {Panel::Microstrip, &TMain::ETlq, "Def Ind Q", none, below0("Def Ind Q")},
      {Panel::Microstrip, &TMain::ETls, "Def Ind Rs", none, below0("Def Ind Rs")},
      {Panel::Microstrip, &TMain::ETlp, "Def Ind Rp", none, below0("Def Ind Rp")},
      {Panel::Microstrip, &TMain::ETcq, "Def Cap Q", none, below0("Def Cap Q")},
      {Panel::Microstrip, &TMain::ETcs, "Def Cap Rs", none, below0("Def Cap Rs")},
      {Panel::Microstrip, &TMain::ETcp, "Def Cap Rp", none, below0("Def Cap Rp")},
      {Panel::Microstrip, &TMain::Strip_Thick, "Conductor Thickness", none, below0("Conductor Thickness")},
      {Panel::Microstrip, &TMain::Diel_Height, "Dielectric Height",
       "Error|Invalid Substrate|Check Dielectric Height and Conductor Thickness", below0("Dielectric Height")},
      {Panel::Active, &TMain::Again, "Gain", zeroGain, buildDecides},
      {Panel::Active, &TMain::Arcon, "R Constant", "Default Resistive Constant|Cannot Zero.|", below0("R Constant")},
      {Panel::RealOpAmps, &TMain::Orout, "R Out", none, below0("R Out")},
      {Panel::RealOpAmps, &TMain::Orin, "R In", none, below0("R In")},
      {Panel::RealOpAmps, &TMain::Ocin, "C In", none, below0("C In")},
      {Panel::RealOpAmps, &TMain::Ogain, "Gain*BW", none, below0("Gain*BW")},
      {Panel::RealOpAmps, &TMain::Obw, "BW (Hz)", none, below0("BW (Hz)")},
      {Panel::RealOpAmps, &TMain::Oslew, "Slew Rate", none, below0("Slew Rate")},
      {Panel::RealOpAmps, &TMain::Oclip, "Clip Voltage", none, below0("Clip Voltage")},
      {Panel::Switched, &TMain::Sgain, "Gain", zeroGain, buildDecides},
      {Panel::Switched, &TMain::Sccon, "Mini Cap Val", "ERROR!|Mini Cap Val Must be Greater Than 0.|",
       "ERROR!|Mini Cap Val Must be Greater Than 0.|"},
      {Panel::Switched, &TMain::Srate, "Switch Rate", prewarp, prewarp},
      {Panel::SwitchedRealOpAmps, &TMain::SWrout, "R Out", none, below0("R Out")},
      {Panel::SwitchedRealOpAmps, &TMain::SWrin, "R In", none, below0("R In")},
      {Panel::SwitchedRealOpAmps, &TMain::SWcin, "C In", none, below0("C In")},
      {Panel::SwitchedRealOpAmps, &TMain::SWgain, "Gain*BW", none, below0("Gain*BW")},
      {Panel::SwitchedRealOpAmps, &TMain::SWslew, "Slew Rate", none, below0("Slew Rate")},
      {Panel::SwitchedRealOpAmps, &TMain::SWclip, "Clip Voltage", none, below0("Clip Voltage")},
  };
  std::vector<Row> rows;
  for (const Edit& e : edits) {
    addSlips(rows, e.panel, e.edit, e.label);
    rows.push_back({e.panel, e.edit, "0", e.zero});
    rows.push_back({e.panel, e.edit, "-50", e.negative});
  }
  for (const Row& row : rows) {
    // GoogleTest has already run SetUp before the body and runs TearDown after it, so this order
    // keeps the calls paired: each row closes the previous fixture and opens its own, and the last
    // one is closed by the framework.
    TearDown();
    SetUp();
    arrange(row.panel);
    TEdit* edit = m->*row.edit;
    SCOPED_TRACE(edit->Name() + " \"" + row.text + "\"");
    ASSERT_TRUE(edit->Visible());
    const auto beforeTyping = snapshot();
    type(edit, row.text);
    // The row carries no flag for a slip; the program's own reader classifies the text.
    const bool slip = ReadingOfPanelEntry(row.text, true) != PanelEntryReading::Number;
    // A slip is not stored: the design is as it was before the typing.
    if (slip) {
      EXPECT_TRUE(sameDesign(*beforeTyping)) << "typing stored the slip";
    }
    // Drops anything reported during setup or typing, so that the first report read below comes
    // from the command.
    morvane::ClearErrorBoxReports();
    command(row.panel)->userClick();
    const auto afterFirst = snapshot();
    const auto& reports = morvane::ErrorBoxReports();
    std::string got;
    if (!reports.empty())
      got = reports[0].heading + "|" + reports[0].line1 + "|" + reports[0].line2.value_or("");
    // This text is a marker and not a box to match. The one demand is that the first box, if there
    // is one, does not mention Gain; the remaining checks are skipped.
    if (row.box == buildDecides) {
      EXPECT_EQ(got.find("Gain"), std::string::npos) << got;
      continue;
    }
    EXPECT_EQ(got, row.box);
    EXPECT_LE(reports.size(), 1u) << (reports.size() > 1 ? reports[1].heading + "|" + reports[1].line1 : "");
    if (row.box.empty()) {
      EXPECT_TRUE(circuitShown(row.panel)) << "no circuit and no box";
      continue;
    }
    EXPECT_FALSE(circuitShown(row.panel)) << "a refused entry shows no circuit";
    command(row.panel)->userClick();
    // Compared with the state after the first press, because a number such as -50 may already have
    // changed the design when typed. A slip must also still match the state from before the
    // typing.
    EXPECT_TRUE(sameDesign(*afterFirst)) << "a second refusal changed the design";
    if (slip) {
      EXPECT_TRUE(sameDesign(*beforeTyping)) << "the refusal changed the design";
    }
  }
}

}  // namespace
