// The realisation from the ladder: Richards' equivalence of every stub with its element at
// the reference frequency (closed forms), Combine Stubs and Use Segments, the clean-ups, the
// record's reset values, and what a degenerate input leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "lines/lineanalysis.h"
#include "lines/medium.h"
#include "lines/realise.h"
#include "lines/stubpairs.h"
#include "tests/lines/line_fixture.h"


namespace {

constexpr long double wr = 2.0L * pi * 100e6L;

circuit OneElement(int kind, int position, long double value) {
  circuit c = lines::LowPassLadder({1.0L}, false, 50.0L, wr);
  analysis::Put(c, 1, position, kind, value);
  return c;
}

// A record made on zeroed storage: the bytes of two such records compare, padding included.
std::unique_ptr<transline> ZeroedRecord() {
  void* storage = ::operator new(sizeof(transline));
  std::memset(storage, 0, sizeof(transline));
  return std::unique_ptr<transline>(new (storage) transline);
}

}  // namespace

TEST(LineRecord, ResetValues) {
  auto t = std::make_unique<transline>();
  EXPECT_EQ(t->positionCount, 0);
  EXPECT_EQ(t->sourceKind, 'V');
  EXPECT_EQ(t->sourceOhms, 1.0);
  EXPECT_EQ(t->balancedSourceOhms, 1.0);
  EXPECT_EQ(t->loadOhms, 1.0);
  EXPECT_EQ(t->firstPosition, 4);
  EXPECT_EQ(t->source.last, -1);
  EXPECT_EQ(t->load.last, -1);
  EXPECT_EQ(t->referenceFrequency, 1.0);
  EXPECT_EQ(t->medium.relPermittivity, 9.8);
  EXPECT_EQ(t->medium.height, 0.00127);
  EXPECT_EQ(t->medium.thickness, 2.54e-6);
  EXPECT_EQ(t->medium.lineKind, 0);
  for (int j = 0; j < transline::variantCount; ++j)
    for (int k = 0; k < transline::slotCount; ++k) {
      const tstub& s = t->stubs[j][k];
      ASSERT_TRUE(s.present == 0 && s.position == 1 && s.length == 1.0L && s.z0 == 1.0L &&
                  s.velocity == 299792458.0L && s.velocityPercent == 100.0L)
          << j << " " << k;
    }
  EXPECT_EQ(t->segments[5].length, 0.0L);
  EXPECT_EQ(t->segments[5].z0, 1.0L);
  // A cleared stub keeps the length it had before the medium.
  tstub s;
  s.idealLength = 0.25L;
  s.length = 3.0L;
  s.clear();
  EXPECT_EQ(s.length, 1.0L);
  EXPECT_EQ(s.idealLength, 0.25L);
}

TEST(Realisation, EveryStubEqualsItsElementAtTheReferenceFrequency) {
  const long double er = 2.2L;
  for (long double theta : {pi / 8, pi / 4, 3 * pi / 8}) {
    for (int kind : {0, 1}) {
      const long double value = kind == 0 ? 1e-9L : 1e-6L;
      LineRealisation o = lines::Ideal(pi * wr / (2 * theta));
      o.velocity = speedOfLight / sqrtl(er);
      o.velocityPercent = 100.0L / sqrtl(er);
      const auto t = lines::Realised(OneElement(kind, 0, value), o);
      ASSERT_EQ(t->valid, 1);
      ASSERT_EQ(t->positionCount, 1);
      const tstub& s = t->stubs[1][1];
      ASSERT_TRUE(s.present);
      EXPECT_EQ(s.shorted, kind == 1);
      const complexl lumped = kind == 0 ? 1.0L / complexl(0.0L, wr * value) : complexl(0.0L, wr * value);
      EXPECT_LT(lines::Rel(LineStubImpedance(s, wr), lumped), 1e-12L) << theta << " " << kind;
      // A quarter wave at the alias frequency.
      EXPECT_LT(fabsl(s.length / (pi * o.velocity / (2 * o.aliasFrequency)) - 1), 1e-15L);
      EXPECT_LT(fabsl(s.quarterWaveFrequency / o.aliasFrequency - 1), 1e-15L);
      EXPECT_EQ(s.positionIndex, 1);
      EXPECT_EQ(s.variantIndex, 1);
      EXPECT_EQ(s.width, 0.0L);  // an ideal line has no strip
    }
  }
}

TEST(Realisation, CombineStubsMakesOneQuarterWaveStubOfAResonator) {
  // Shunt C 1 nF and L 1 uH paralleled: group +1 then -1, resonating at w0.
  circuit c = lines::LowPassLadder({1.0L, 1.0L, 1.0L}, true, 50.0L, wr);
  const long double cv = 1e-9L, lv = 1e-6L, w0 = 1.0L / sqrtl(cv * lv);
  analysis::Put(c, 2, 0, 0, cv);
  analysis::Put(c, 3, 0, 1, lv);
  c.group[2] = 1;
  c.group[3] = -1;
  c.qFrequency[2] = c.qFrequency[3] = w0;
  LineRealisation o = lines::Ideal(4 * wr);
  o.combineStubs = true;
  const auto t = lines::Realised(c, o);
  ASSERT_EQ(t->positionCount, 2);
  const tstub& s = t->stubs[1][2];
  EXPECT_TRUE(s.wholeResonator);
  EXPECT_TRUE(s.shorted);  // a shunt tank: a shorted quarter wave
  EXPECT_LT(fabsl(s.length / (pi * speedOfLight / (2 * w0)) - 1), 1e-15L);
  EXPECT_LT(fabsl(s.z0 / (pi / 4 * w0 * lv) - 1), 1e-15L);
  EXPECT_EQ(s.capacitanceValue, cv);
  EXPECT_EQ(s.inductanceValue, lv);
  EXPECT_EQ(t->group[2], 0);
  // Resonant there: the shorted quarter wave is open.
  EXPECT_GT(Abs(LineStubImpedance(s, w0)), 1e15L);
}

TEST(Realisation, UseSegmentsMovesASeriesInductorIntoTheLine) {
  // Shunt C, series L, shunt C with no default segment: the inductor's position goes and
  // its segment, z0 = L wr / sin(theta), a quarter wave long at wa, takes the place of the
  // segment before it.
  const long double theta = pi / 6, wa = pi * wr / (2 * theta);
  circuit c = lines::LowPassLadder({1.0L, 1.0L, 1.0L}, false, 50.0L, wr);
  const long double lv = 80e-9L;
  c.value[2] = lv;
  c.design.lineSegments = true;
  const auto t = lines::Realised(c, lines::Ideal(wa));
  ASSERT_EQ(t->positionCount, 2);
  const tseg& s = t->segments[1];
  EXPECT_TRUE(s.seriesElement);
  EXPECT_EQ(s.seriesValue, lv);
  EXPECT_LT(fabsl(s.z0 / (lv * wr / sinl(theta)) - 1), 1e-15L);
  EXPECT_LT(fabsl(s.length / (pi * speedOfLight / (2 * wa)) - 1), 1e-15L);
  EXPECT_EQ(t->segments[0].length, 0.0L);
  EXPECT_EQ(t->segments[2].length, 0.0L);
  EXPECT_FALSE(t->stubs[1][1].shorted);
  EXPECT_FALSE(t->stubs[1][2].shorted);
  // The segment's per-metre values: L'/C' = z0^2 and L' C' = n^2 / c^2.
  const long double n = 100.0L / s.velocityPercent;
  EXPECT_LT(fabsl(s.lPerMetre / s.cPerMetre / (s.z0 * s.z0) - 1), 1e-15L);
  EXPECT_LT(fabsl(s.lPerMetre * s.cPerMetre * speedOfLight * speedOfLight / (n * n) - 1), 1e-15L);
  // Its series reactance at wr is the inductor's: B of the line's ABCD is j z0 sin(theta).
  EXPECT_LT(fabsl(s.z0 * sinl(theta) / (wr * lv) - 1), 1e-15L);
}

TEST(Realisation, ASeriesSegmentAsLongAsTheDefaultOneIsKept) {
  // The inductor's segment is a quarter wave at wa, and so is every default segment: the
  // clean-ups must still keep the inductor and the last capacitor. The realisation with a
  // default length one part in 1e12 longer has the same shape and response.
  const long double wa = 4 * wr, la = pi * speedOfLight / (2 * wa);
  circuit c = lines::LowPassLadder({1.0L, 1.0L, 1.0L}, false, 50.0L, wr);
  c.value[2] = 80e-9L;
  c.design.lineSegments = true;
  const auto t = lines::Realised(c, lines::Ideal(wa, 50.0L, la));
  const auto apart = lines::Realised(c, lines::Ideal(wa, 50.0L, la * (1 + 1e-12L)));
  ASSERT_EQ(apart->positionCount, 2);
  ASSERT_EQ(t->positionCount, 2);
  int series = 0;
  for (int k = 0; k <= 2; ++k) series += t->segments[k].seriesElement;
  EXPECT_EQ(series, 1);
  EXPECT_TRUE(t->stubs[1][2].present);
  for (long double w : {0.3L * wr, wr, 1.7L * wr})
    EXPECT_LT(lines::Rel(LineCircuitResponseAt(*t, *t, *t, w), LineCircuitResponseAt(*apart, *apart, *apart, w)),
              1e-9L)
        << w;
}

TEST(Realisation, DegenerateInputsLeaveASoundRecord) {
  // A circuit that is not valid: only the mark changes.
  auto t = std::make_unique<transline>();
  t->positionCount = 7;
  t->valid = 1;
  circuit c = OneElement(0, 0, 1e-9L);
  c.valid = 0;
  RealiseTransline(*t, c, lines::Ideal(4 * wr));
  EXPECT_EQ(t->valid, 0);
  EXPECT_EQ(t->positionCount, 7);
  // No elements: no positions, valid.
  circuit empty = OneElement(0, 0, 1e-9L);
  empty.elementCount = 0;
  RealiseTransline(*t, empty, lines::Ideal(4 * wr));
  EXPECT_EQ(t->valid, 1);
  EXPECT_EQ(t->positionCount, 0);
  // A zero alias frequency: infinite lengths, a sound count, a response that ends.
  RealiseTransline(*t, lines::LowPassLadder(analysis::Butterworth(5), true, 50.0L, wr), lines::Ideal(0.0L));
  EXPECT_EQ(t->valid, 1);
  EXPECT_EQ(t->positionCount, 5);
  EXPECT_TRUE(std::isinf(t->stubs[1][1].length));
  (void)LineCircuitResponseAt(*t, *t, *t, wr);
}

TEST(Realisation, OwesNothingToWhatTheRecordHeld) {
  // A record that held another realisation and then had every byte of its stubs and
  // segments written over (as the painter and the netlist writer write theirs) realises a
  // ladder to the very bytes a fresh record does; only the lengths before the medium, which
  // a clear keeps, are given to both alike.
  const long double wa = 4 * wr;
  circuit segmented = lines::LowPassLadder({1.0L, 1.0L, 1.0L}, false, 50.0L, wr);
  segmented.value[2] = 80e-9L;
  segmented.design.lineSegments = true;
  LineRealisation combined = lines::Ideal(wa);
  combined.combineStubs = true;
  struct Case {
    const char* name;
    circuit c;
    LineRealisation o;
  } cases[] = {
      {"low pass", lines::LowPassLadder(analysis::Butterworth(5), true, 50.0L, wr), lines::Ideal(wa)},
      {"band pass", lines::ChebyshevBandPass(), lines::Ideal(wa)},
      {"band pass, combined stubs", lines::ChebyshevBandPass(), combined},
      {"series segment", segmented, lines::Ideal(wa)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto used = ZeroedRecord();
    RealiseTransline(*used, lines::LowPassLadder(analysis::Butterworth(11), false, 50.0L, wr), lines::Ideal(wa));
    int n = 0;
    for (auto& row : used->stubs)
      for (tstub& st : row) {
        std::memset(static_cast<void*>(&st), 0x5a, sizeof st);
        st.idealLength = 0.01L * ++n;
      }
    for (auto& row : used->junctionStubs)
      for (tstub& st : row) {
        std::memset(static_cast<void*>(&st), 0x5a, sizeof st);
        st.idealLength = 0.01L * ++n;
      }
    for (tseg* segs : {used->segments, used->balancedSegments})
      std::memset(static_cast<void*>(segs), 0x5a, transline::slotCount * sizeof(tseg));
    std::memset(static_cast<void*>(used->junctionSegments), 0x5a, sizeof used->junctionSegments);
    for (int* a : {used->coupling, used->equalizerMember, used->group, used->positionX})
      std::memset(a, 0x5a, transline::slotCount * sizeof(int));
    auto fresh = ZeroedRecord();
    for (int j = 0; j < transline::variantCount; ++j)
      for (int p = 0; p < transline::slotCount; ++p) fresh->stubs[j][p].idealLength = used->stubs[j][p].idealLength;
    for (int j = 0; j < 3; ++j)
      for (int p = 0; p < 3; ++p) fresh->junctionStubs[j][p].idealLength = used->junctionStubs[j][p].idealLength;
    RealiseTransline(*used, k.c, k.o);
    RealiseTransline(*fresh, k.c, k.o);
    ASSERT_EQ(used->valid, 1);
    std::memcpy(fresh->date, used->date, sizeof fresh->date);  // the clock may have moved on
    EXPECT_EQ(std::memcmp(static_cast<const void*>(used.get()), static_cast<const void*>(fresh.get()), sizeof(transline)),
              0);
  }
}

TEST(Realisation, ComesFromItsInputsAloneWhateverTheMainWindowSays) {
  // With no main window, a stripline realisation from its inputs alone; then the same inputs with a
  // control reader installed whose controls say the opposite of it ("Use Segments" on,
  // microstrip on another substrate): the realisation reads none of them, to the byte.
  circuit c = lines::LowPassLadder({1.0L, 1.0L, 1.0L}, false, 50.0L, wr);
  c.value[2] = 80e-9L;
  c.design.lineSegments = true;
  LineRealisation o = lines::Ideal(4 * wr);
  o.medium.lineKind = lineKindStripline;
  o.medium.relPermittivity = 2.2;
  o.medium.height = 1.5e-3;
  o.medium.thickness = 35e-6;
  auto alone = ZeroedRecord();
  RealiseTransline(*alone, c, o);
  ASSERT_EQ(alone->valid, 1);
  DesignControlState contrary;
  contrary.lineSegments = {true, true};
  contrary.physTypeItem = lineKindMicrostrip;
  contrary.dielectricHeightText = "3 mM";
  contrary.stripThicknessText = "1 uM";
  SetDesignControlReader([contrary] { return contrary; });
  auto read = ZeroedRecord();
  RealiseTransline(*read, c, o);
  ResetDesignReaders();
  std::memcpy(read->date, alone->date, sizeof read->date);  // the clock may have moved on
  EXPECT_EQ(std::memcmp(static_cast<const void*>(read.get()), static_cast<const void*>(alone.get()), sizeof(transline)),
            0);
  EXPECT_EQ(read->segments[1].lineKind, lineKindStripline);
}

TEST(Realisation, ReadsAndWritesNoDesignValue) {
  // From the start values of a new process, a microstrip realisation with segments; then
  // the same inputs with every line value of the design set to say otherwise (impedance,
  // speed, losses, alias frequency, segment length, "Combine Stubs", the line mode and
  // request): the realisation is the same to the byte, and no design value has moved.
  circuit c = lines::LowPassLadder({1.0L, 1.0L, 1.0L}, false, 50.0L, wr);
  c.value[2] = 80e-9L;
  c.design.lineSegments = true;
  LineRealisation o = lines::Ideal(4 * wr);
  o.medium.lineKind = lineKindMicrostrip;
  o.segmentsBox = true;
  ResetDesignValues();
  auto fresh = ZeroedRecord();
  RealiseTransline(*fresh, c, o);
  ASSERT_EQ(fresh->valid, 1);
  lineLoadResistance = lineLoadResistanceCopy = 75.0L;
  lineVelocity = 1e8L;
  lineVelocityPercent = 33.0L;
  lineResistancePerLength = 2.0L;
  lineConductancePerLength = 3.0L;
  lineAliasFrequency = 1e3L;
  segmentLength = segmentLengthNormalised = 9.0L;
  combineStubs = 1;
  txLineMode = lineRequest = 1;
  passiveMode = 0;
  InvalidateWidthTable();  // the table is made during the realisation below
  std::vector<unsigned char> before(sizeof(DesignValues));
  std::memcpy(before.data(), static_cast<const void*>(&designValues), sizeof(DesignValues));
  auto contrary = ZeroedRecord();
  RealiseTransline(*contrary, c, o);
  EXPECT_EQ(std::memcmp(before.data(), static_cast<const void*>(&designValues), sizeof(DesignValues)), 0);
  ResetDesignValues();
  std::memcpy(contrary->date, fresh->date, sizeof contrary->date);  // the clock may have moved on
  EXPECT_EQ(std::memcmp(static_cast<const void*>(contrary.get()), static_cast<const void*>(fresh.get()),
                        sizeof(transline)),
            0);
  EXPECT_GT(contrary->segments[1].width, 0.0L);
}

TEST(StubCombination, APairAtTheEndOfTheRecordIsLeftAsItIs) {
  // The equaliser or coupled position's two followers do not exist: nothing is taken.
  auto t = std::make_unique<transline>();
  auto s = std::make_unique<transline>();
  for (transline* r : {t.get(), s.get()}) {
    r->positionCount = 4;
    for (int k = 1; k <= 4; ++k) r->stubs[1][k].present = 1;
  }
  s->stubs[1][4].z0 = 77.0L;
  t->coupling[4] = 3;
  t->equalizerMember[3] = 1;
  CombineStubs(*t, *s);
  EXPECT_EQ(t->positionCount, 4);
  EXPECT_EQ(t->stubs[1][4].z0, 1.0L);
  // A realisation with neither changes nothing.
  t->coupling[4] = 0;
  t->equalizerMember[3] = 0;
  CombineStubs(*t, *s);
  EXPECT_EQ(t->positionCount, 4);
  // The same at the balanced merge.
  t->balanced = 1;
  t->coupling[3] = 1;
  MergeBalancedPairs(*t, false);
  EXPECT_EQ(t->positionCount, 4);
  EXPECT_EQ(t->pairMerged[3], 0);
}

TEST(StubCombination, BalancedMergeFoldsACoupledPairIntoOnePosition) {
  auto t = std::make_unique<transline>();
  t->balanced = 1;
  t->positionCount = 5;
  for (int k = 1; k <= 5; ++k) {
    t->stubs[1][k].present = t->stubs[2][k].present = t->stubs[5][k].present = t->stubs[6][k].present = 1;
    t->stubs[1][k].z0 = 10.0L * k;
    t->segments[k].z0 = 100.0L + k;
  }
  t->coupling[2] = 2;
  t->coupling[4] = -2;
  MergeBalancedPairs(*t, false);
  EXPECT_EQ(t->positionCount, 3);
  EXPECT_EQ(t->pairMerged[2], 1);
  EXPECT_EQ(t->balancedPresent[2], 1);
  for (int j = 1; j <= 8; ++j) {
    EXPECT_TRUE(t->stubs[j][2].merged) << j;
    EXPECT_TRUE(t->stubs[j][2].present) << j;
    EXPECT_EQ(t->stubs[j][2].position, j % 2) << j;
  }
  EXPECT_EQ(t->stubs[1][2].z0, 30.0L);  // the shunt element of the pair
  EXPECT_EQ(t->stubs[2][2].z0, 20.0L);  // the first coil
  EXPECT_EQ(t->stubs[6][2].z0, 40.0L);  // the second coil
  EXPECT_EQ(t->stubs[1][3].z0, 50.0L);  // position 5 moved down by two
  EXPECT_EQ(t->segments[3].z0, 105.0L);
}
