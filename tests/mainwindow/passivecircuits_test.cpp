// The passive Circuits command's synthesis run on the real main window: the design the
// window holds and the controls of its circuit panels reach the circuit slots.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "gui/buttons.h"
#include "gui/lists.h"
#include "mainwindow/passivecircuits.h"
#include "tests/mainwindow/command_fixture.h"

namespace {

class PassiveCircuits : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    for (auto& array : circuitSlots)
      for (circuit& c : array) c.clear();
  }
  static void fill(TStringGrid* g, std::initializer_list<std::array<const char*, 3>> rows) {
    for (int r = 1; r < g->RowCount(); ++r)
      for (int c = 0; c < 3; ++c) g->setCells(c, r, "");
    int r = 1;
    for (const auto& row : rows) {
      for (int c = 0; c < 3; ++c) g->setCells(c, r, row[c]);
      ++r;
    }
  }
};

// 4 (Rs/RL)|V_L/E|^2 ('V') or 4 (RL/Rs)|I_L/I_S|^2 ('I') of a ladder of series and shunt L
// and C, by the chain from the load.
double TransducerGain(const circuit& c, double w) {
  using cd = std::complex<double>;
  const cd s(0.0, w);
  cd v(1.0, 0.0), i(1.0 / double(c.loadOhms), 0.0);
  for (int k = c.elementCount; k >= 1; --k) {
    const double x = double(c.value[k]);
    const bool series = c.position[k] == 1;
    const cd z = c.kind[k] == 1 ? (series ? s * x : 1.0 / (s * x)) : (series ? 1.0 / (s * x) : s * x);
    if (series) v += i * z;
    else i += v * z;
  }
  const double rs = double(c.sourceOhms), rl = double(c.loadOhms);
  if (c.sourceKind == 'I') return 4.0 * rl / rs * std::norm((1.0 / rl) / (v / rs + i));
  return 4.0 * rs / rl * std::norm(1.0 / (v + i * rs));
}

TEST_F(PassiveCircuits, TheCircuitsButtonBuildsTheWindowsDesign) {
  // The window's third-order Butterworth at 1 rad/s, from 25 ohms into 50: the gain is
  // 4 Rs RL / (Rs + RL)^2 / (1 + w^6).
  ASSERT_EQ(filterType, 2);
  ASSERT_EQ(filterOrder, 3);
  type(m->GenResistor, "25");
  type(m->LoadResistor, "50");
  ASSERT_EQ(sourceResistance, 25.0);
  m->DrawCircuit->userClick();
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
  for (int j = 1; j <= 4; ++j) {
    const circuit& c = circuitSlots[0][j];
    ASSERT_TRUE(c.valid) << j;
    EXPECT_EQ(c.sourceKind, j <= 2 ? 'V' : 'I') << j;
    ASSERT_EQ(c.elementCount, 3) << j;
    for (double w : {0.1, 0.5, 1.0, 1.7, 4.0})
      EXPECT_NEAR(TransducerGain(c, w), 5000.0 / 5625.0 / (1.0 + std::pow(w, 6.0)), 1e-12) << j << " at " << w;
  }
}

TEST_F(PassiveCircuits, TheCircuitPanelsControlsReachTheLadders) {
  // A load table of two rows in real and imaginary parts, taken by ticking the complex box.
  fill(m->ZgridCirRL, {{{"1", "40", "10"}}, {{"3", "60", "-20"}}});
  quietly([&] {
    m->ZdefCirRL->setItemIndex(zDefinitionCartesian);
    m->XdefCirRL->setItemIndex(jxDefinitionReactance);
    m->ZigRes->setChecked(true);
  });
  m->ComplexCir->userClick();
  ASSERT_TRUE(m->ComplexCir->Checked());
  m->DrawCircuit->userClick();
  for (int j = 1; j <= 2; ++j) {
    const circuit& c = circuitSlots[0][j];
    ASSERT_TRUE(c.valid) << j;
    EXPECT_EQ(c.zigZagResonators, 1) << j;
    EXPECT_EQ(c.loadZDefinition, zDefinitionCartesian) << j;
    ASSERT_EQ(c.load.last, 1) << j;
    EXPECT_EQ(c.load.frequency[0], 1.0L);
    EXPECT_EQ(c.load.realPart[0], 40.0L);
    EXPECT_EQ(c.load.imaginaryPart[0], 10.0L);
    EXPECT_EQ(c.load.frequency[1], 3.0L);
    EXPECT_EQ(c.load.imaginaryPart[1], -20.0L);
  }
  // A disabled box counts as unticked; the implementation list and the line panel.
  quietly([&] { m->ZigRes->setEnabled(false); });
  EXPECT_FALSE(ReadLadderInputs(*m, CurrentDesignControls()).zigZagResonators);
  EXPECT_FALSE(ReadLadderInputs(*m, CurrentDesignControls()).transmissionLine);
  quietly([&] { m->FilImp->setItemIndex(1); });
  EXPECT_TRUE(ReadLadderInputs(*m, CurrentDesignControls()).transmissionLine);
  fill(m->ZgridTrnRS, {{{"2", "75", "0"}}});
  quietly([&] { m->ZdefTrnRS->setItemIndex(zDefinitionCartesian); });
  lineRequest = 1;
  const LadderInputs line = ReadLadderInputs(*m, CurrentDesignControls());
  lineRequest = 0;
  EXPECT_FALSE(line.complexTerminations);  // "ComplexTrn" is not ticked
  ASSERT_EQ(line.sourceTable.last, 0);
  EXPECT_EQ(line.sourceTable.realPart[0], 75.0L);
}

}  // namespace
