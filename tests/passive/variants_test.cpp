// Circuit variants on small fixtures: the balanced forms, the reversal and rescaling (which
// keep a synthesised ladder's transducer gain), and the merge's limits.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "passive/analysis.h"
#include "passive/variants.h"
#include "tests/passive/ladder_fixture.h"
#include "tests/support/near_l.h"

using morvane::test::NearL;
using morvane::test::RelL;

namespace {

// Work records: a circuit is about 40 KB.
circuit in, out, back;

// A series-shunt-series ladder of three elements at 50 ohms.
void Tee(char kindOfSource = 'V') {
  in.clear();
  in.valid = 1;
  in.elementCount = 3;
  in.sourceOhms = in.loadOhms = 50.0L;
  in.sourceKind = kindOfSource;
  const unsigned char kinds[] = {0, 1, 0, 1}, positions[] = {0, 1, 0, 1};
  const long double values[] = {0, 10e-3L, 1e-6L, 1e-6L};
  for (int k = 1; k <= 3; ++k) {
    in.kind[k] = kinds[k];
    in.position[k] = positions[k];
    in.value[k] = values[k];
  }
  in.lossResistance[1] = 2.0L;
  in.lossResistance[2] = 100.0L;
  in.lossResistance[3] = 8.0L;
  in.kind[3] = 0;  // series capacitor of 1 uF
}

TEST(Variants, BalancedFormSplitsSeriesArmsAndTheVoltageSource) {
  Tee('V');
  BuildBalancedCircuit(in, out);
  EXPECT_EQ(out.balanced, 1);
  EXPECT_EQ(out.sourceOhms, 25.0L);
  EXPECT_EQ(out.balancedSourceResistance, 25.0L);
  EXPECT_EQ(out.loadOhms, 50.0L);
  // 10 mH with 2 ohms: 5 mH with 1 ohm in each leg.
  EXPECT_EQ(out.value[1], 5e-3L);
  EXPECT_EQ(out.twin.value[1], 5e-3L);
  EXPECT_EQ(out.lossResistance[1], 1.0L);
  EXPECT_EQ(out.twin.lossResistance[1], 1.0L);
  EXPECT_EQ(out.balancedPresent[1], 1);
  // A shunt capacitor keeps its value and has no twin.
  EXPECT_EQ(out.value[2], 1e-6L);
  EXPECT_EQ(out.balancedPresent[2], 0);
  // A series capacitor of 1 uF: 2 uF in each leg with half the loss.
  EXPECT_EQ(out.value[3], 2e-6L);
  EXPECT_EQ(out.twin.value[3], 2e-6L);
  EXPECT_EQ(out.lossResistance[3], 4.0L);
  Tee('I');
  BuildBalancedCircuit(in, out);
  EXPECT_EQ(out.sourceOhms, 50.0L);
  EXPECT_EQ(out.balancedSourceResistance, 0.0L);
}

TEST(Variants, ACoupledInductorBeforeACapacitorBecomesASplitSection) {
  Tee('V');
  // Elements 1 and 3 a coupled pair; 1 a series inductor L, 2 a shunt capacitor C.
  in.kind[3] = 1;
  in.coupling[1] = 3;
  in.coupling[3] = -1;
  in.equalizerMember[2] = 1;  // no member after the build
  BuildBalancedCircuit(in, out);
  EXPECT_EQ(out.kind[1], 0);
  EXPECT_EQ(out.position[1], 0);
  EXPECT_EQ(out.value[1], 0.5e-6L);
  EXPECT_EQ(out.kind[2], 1);
  EXPECT_EQ(out.position[2], 1);
  EXPECT_EQ(out.value[2], 20e-3L);
  EXPECT_EQ(out.twin.value[2], 20e-3L);
  EXPECT_EQ(out.balancedPresent[2], 1);
  EXPECT_EQ(out.value[3], 0.5e-6L);
  for (int k = 0; k <= 3; ++k) EXPECT_EQ(out.equalizerMember[k], 0) << k;
  EXPECT_EQ(out.sectionCount, 1);
}

TEST(Variants, BalanceOneWithoutSectionsIsTheBalancedFormButForItsFlag) {
  Tee('V');
  BuildBalancedCircuit(in, out);
  BuildBalance2Circuit(in, out, back);
  EXPECT_EQ(back.balancedAuxFlag, 1);
  back.balancedAuxFlag = 0;
  EXPECT_EQ(std::memcmp(&back, &out, sizeof out), 0);
}

TEST(Variants, ReversalMirrorsElementsMarksAndSections) {
  in.clear();
  in.elementCount = 5;
  for (int k = 1; k <= 5; ++k) {
    in.value[k] = k;
    in.kind[k] = k % 2;
  }
  in.group[1] = 1;
  in.group[2] = -1;
  in.coupling[3] = 5;
  in.coupling[5] = -3;
  in.sectionPart[1] = 1;
  in.pairValueA[1] = 7.0L;
  in.equalizerMember[1] = 1;
  in.pairValueA[4] = 44.0L;
  in.pairValueA[5] = 55.0L;
  ReverseCircuit(in, out);
  EXPECT_EQ(out.value[1], 5.0L);
  EXPECT_EQ(out.value[5], 1.0L);
  EXPECT_EQ(out.group[5], -1);
  EXPECT_EQ(out.group[4], 1);
  EXPECT_EQ(out.coupling[1], 3);
  EXPECT_EQ(out.coupling[3], -5);
  EXPECT_EQ(out.pairValueA[3], 7.0L);
  EXPECT_EQ(out.sectionPart[3], 1);
  EXPECT_EQ(out.equalizerMember[3], 1);
  EXPECT_EQ(out.pairValueA[4], 44.0L);  // the last two slots keep their copies
  EXPECT_EQ(out.pairValueA[5], 55.0L);
  EXPECT_EQ(out.reversed, 1);
}

TEST(Variants, ReversalExchangesTheTerminations) {
  // A balanced circuit with 25 + 25 ohms at the source and 100 ohms of load.
  Tee('V');
  in.balanced = 1;
  in.sourceOhms = in.balancedSourceResistance = 25.0L;
  in.loadOhms = 100.0L;
  ReverseCircuit(in, out);
  EXPECT_EQ(out.loadOhms, 50.0L);
  EXPECT_EQ(out.sourceOhms, 50.0L);
  EXPECT_EQ(out.balancedSourceResistance, 50.0L);
  ReverseCircuit(out, back);
  EXPECT_EQ(back.loadOhms, 100.0L);
  EXPECT_EQ(back.sourceOhms, 25.0L);
  EXPECT_EQ(back.balancedSourceResistance, 25.0L);
  // A load table of four rows moves to the source with its definitions.
  Tee('V');
  for (int r = 0; r < 4; ++r) AddTerminationRow(in.load, 100.0L * (r + 1), complexl(50.0L + r, -r));
  in.loadZDefinition = 2;
  in.loadJXDefinition = 1;
  ReverseCircuit(in, out);
  EXPECT_EQ(out.source.last, 3);
  EXPECT_EQ(out.load.last, -1);
  EXPECT_EQ(out.source.realPart[2], 52.0L);
  EXPECT_EQ(out.sourceZDefinition, 2);
  EXPECT_EQ(out.sourceJXDefinition, 1);
}

TEST(Variants, RescalingMultipliesEveryImpedance) {
  Tee('V');
  in.kind[2] = 3;
  in.resonatorL[2] = 1e-3L;
  in.resonatorC[2] = 12e-9L;
  ScaleCircuitImpedance(in, 600.0L);
  EXPECT_PRED3(RelL, in.value[1], 120e-3L, 1e-18L);
  EXPECT_PRED3(RelL, in.lossResistance[1], 24.0L, 1e-18L);
  EXPECT_PRED3(RelL, in.resonatorL[2], 12e-3L, 1e-18L);
  EXPECT_PRED3(RelL, in.resonatorC[2], 1e-9L, 1e-18L);
  EXPECT_PRED3(RelL, in.value[3], 1e-6L / 12.0L, 1e-18L);
  EXPECT_EQ(in.sourceOhms, 600.0L);
  EXPECT_EQ(in.loadOhms, 600.0L);
  // Without a load there is no scale.
  in.loadOhms = 0.0L;
  out = in;
  ScaleCircuitImpedance(in, 50.0L);
  EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
}

TEST(Variants, MergeLimits) {
  Tee('V');
  static circuit records[8];
  circuit* r[8];
  for (int j = 0; j < 8; ++j) {
    records[j].clear();
    records[j].valid = 1;
    records[j].elementCount = 2;
    r[j] = &records[j];
  }
  records[3].elementCount = 50;
  MergeCircuits(in, r, 0);
  EXPECT_EQ(records[0].elementCount, 2);
  in.elementCount = 12;
  MergeCircuits(in, r, 1);
  EXPECT_EQ(records[0].elementCount, 14);
  EXPECT_EQ(records[0].value[3], in.value[1]);
  EXPECT_EQ(records[3].elementCount, 50);  // a tail of 12 would reach 62
  records[0].valid = 0;
  MergeCircuits(in, r, 1);
  EXPECT_EQ(records[1].elementCount, 14);
}

using Fixture = ladder::Fixture;

TEST_F(Fixture, ReversedAndRescaledLaddersKeepTheirGain) {
  Build(butterworth, 3, 0.0L, 25.0, 50.0);
  Synthesize();
  ASSERT_EQ(ladderSynthesisOk, 1) << (morvane::ErrorBoxReports().empty() ? "" : morvane::ErrorBoxReports().back().line1);
  ReverseCircuit(A(), out);
  back = out;
  ScaleCircuitImpedance(back, 600.0L);
  for (int i = 0; i < 20; ++i) {
    const long double w = powl(10.0L, -1.0L + 2.0L * i / 19.0L);
    const long double g = ladder::TransducerGain(A(), w);
    EXPECT_PRED3(NearL, ladder::TransducerGain(out, w), g, 1e-12L) << double(w);
    EXPECT_PRED3(NearL, ladder::TransducerGain(back, w), g, 1e-12L) << double(w);
  }
}


// The Butterworth low pass of order 3 between 1 ohm with one all-pass section of each root
// (the real root's, the coil forms coupled and not, the capacitor form), lossless, in its
// plain, "Balance" and "Balance 1" forms: all-pass sections leave |H| = 1/(2 sqrt(1 + w^6)).
// Checked at every frequency where two of the record's coils and capacitors resonate (a
// lattice's series arm with its cross arm among them: the real root's section at w = 1;
// the coil form's shunt arm against its series coils; the "Balance 1" capacitor form's
// series capacitors against its bridge coils in the common mode of the two legs), and
// beside each.
TEST_F(Fixture, AllPassSectionsKeepTheMagnitudeWhereTheirArmsResonate) {
  for (const complexl root : {complexl(1.0L, 0.0L), complexl(0.8L, 0.3L), complexl(0.5L, 0.889L),
                              complexl(0.4L, 0.9L)}) {
    Build(butterworth, 3, 0.0L, 1.0, 1.0);
    equalizerZeros = rootl(1);
    equalizerZeros.root[1] = root;
    Synthesize();
    equalizerZeros = rootl{};
    ASSERT_EQ(ladderSynthesisOk, 1);
    in = A();
    for (int k = 0; k < circuit::slotCount; ++k) {
      in.q[k] = in.resonatorLQ[k] = in.resonatorCQ[k] = in.pairValueC[k] = 0.0L;
      in.lossResistance[k] = in.resonatorLLoss[k] = in.resonatorCLoss[k] = in.pairValueB[k] = 0.0L;
      in.twin.q[k] = in.twin.resonatorLQ[k] = in.twin.resonatorCQ[k] = 0.0L;
    }
    BuildBalancedCircuit(in, out);
    BuildBalance2Circuit(in, out, back);
    // Every coil and capacitor value of the balanced form, both legs and tanks.
    std::vector<long double> coils, capacitors;
    const auto take = [&](int kind, long double v) {
      if (v > 0.0L && kind == 1) coils.push_back(v);
      if (v > 0.0L && kind == 0) capacitors.push_back(v);
    };
    for (int k = 1; k <= out.elementCount; ++k) {
      take(out.kind[k], out.value[k]);
      take(out.kind[k], out.twin.value[k]);
      take(1, out.resonatorL[k]);
      take(0, out.resonatorC[k]);
      take(1, out.twin.resonatorL[k]);
      take(0, out.twin.resonatorC[k]);
    }
    std::vector<long double> w = {1.0L};
    for (const long double l : coils)
      for (const long double c : capacitors) w.push_back(1.0L / sqrtl(l * c));
    for (const circuit* form : {&in, &out, &back})
      for (const long double w0 : w)
        for (const long double wk : {w0, w0 * (1.0L + 1e-12L), w0 * (1.0L - 1e-7L)}) {
          const long double h = Abs(CircuitResponseAt(*form, *form, *form, wk));
          EXPECT_PRED3(NearL, h, 0.5L / sqrtl(1.0L + powl(wk, 6)), 1e-12L)
              << "root " << double(root.re) << "+j" << double(root.im) << ", form "
              << (form == &in ? "plain" : form == &out ? "Balance" : "Balance 1") << ", w " << double(wk);
        }
  }
}

// "Balance 1" of a ladder with equaliser sections (a coupled inductor form with its
// capacitor bridge, a capacitor form with its inductor bridge), lossy elements: the two legs
// of each section's outer elements and bridge are in series, so their impedances add up to
// the plain element's; the middle arm is the plain one; the marks say which elements split.
TEST_F(Fixture, BalanceOneSplitsTheOuterElementsOfEachSectionBetweenTheLegs) {
  Build(butterworth, 3, 0.0L, 50.0, 50.0);
  defaultInductorQ = 80.0;
  defaultCapacitorQ = 300.0;
  equalizerZeros = rootl(2);
  equalizerZeros.root[1] = complexl(0.8L, 0.3L);
  equalizerZeros.root[2] = complexl(0.4L, 0.9L);
  Synthesize();
  defaultInductorQ = defaultCapacitorQ = 0.0;
  equalizerZeros = rootl{};
  ASSERT_EQ(ladderSynthesisOk, 1);
  const circuit& p = A();
  BuildBalancedCircuit(p, out);
  BuildBalance2Circuit(p, out, back);
  EXPECT_EQ(back.balancedAuxFlag, 1);
  const complexl s(0.0L, 0.7L), one(1.0L, 0.0L);
  // An inductor with its series loss, a capacitor with its parallel loss.
  auto element = [&](int kind, long double value, long double loss) {
    if (kind == 1) return s * value + complexl(loss, 0.0L);
    return one / (s * value + complexl(loss != 0.0L ? 1.0L / loss : 0.0L, 0.0L));
  };
  int sections = 0;
  for (int i = 1; i + 2 <= p.elementCount; ++i) {
    if (!p.equalizerMember[i]) continue;
    ++sections;
    for (int j : {i, i + 2}) {
      const complexl whole = element(p.kind[j], p.value[j], p.lossResistance[j]);
      const complexl legs = element(back.kind[j], back.value[j], back.lossResistance[j]) +
                            element(back.kind[j], back.twin.value[j], back.twin.lossResistance[j]);
      EXPECT_PRED3(RelL, legs.re, whole.re, 1e-15L) << "section at " << i << ", element " << j;
      EXPECT_PRED3(RelL, legs.im, whole.im, 1e-15L) << "section at " << i << ", element " << j;
      EXPECT_EQ(back.balancedPresent[j], 1);
      EXPECT_EQ(back.balancedAux[j], 1);
    }
    // The bridge: a capacitor (part 0) or an inductor (part 1).
    const int bridgeKind = p.sectionPart[i] == 0 ? 0 : 1;
    const complexl whole = element(bridgeKind, p.pairValueA[i], p.pairValueB[i]);
    const complexl legs = element(bridgeKind, back.pairValueA[i], back.pairValueB[i]) +
                          element(bridgeKind, back.twin.pairValueA[i], back.twin.pairValueB[i]);
    EXPECT_PRED3(RelL, legs.re, whole.re, 1e-15L) << "bridge at " << i;
    EXPECT_PRED3(RelL, legs.im, whole.im, 1e-15L) << "bridge at " << i;
    EXPECT_EQ(back.equalizerMember[i], 1);
    EXPECT_EQ(back.sectionPart[i], p.sectionPart[i]);
    // The middle arm stays whole, in the main leg.
    EXPECT_EQ(back.balancedPresent[i + 1], 0);
    EXPECT_EQ(back.resonatorL[i + 1], p.resonatorL[i + 1]);
    EXPECT_EQ(back.resonatorC[i + 1], p.resonatorC[i + 1]);
    EXPECT_EQ(back.qFrequency[i + 1], 1.0L / sqrtl(AbsL(p.resonatorL[i + 1] * p.resonatorC[i + 1])));
    EXPECT_EQ(back.coupling[i], p.coupling[i]);
    i += 2;
  }
  EXPECT_EQ(sections, 2);
  // The balanced form of the same ladder has no equaliser members.
  for (int k = 1; k <= out.elementCount; ++k) EXPECT_EQ(out.equalizerMember[k], 0) << k;
}

}  // namespace
