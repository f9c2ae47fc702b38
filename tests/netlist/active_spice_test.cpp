// ngspice's AC result of active decks against the program's own response of the same
// record (ActiveResponseAt), at ngspice's sweep points (200 a decade over 100 Hz to
// 10 kHz), with ideal op-amps and with the modelled ones (A0 1e5, 10 Hz, R In 1 Mohm,
// C In 1 pF, R Out 100 ohm in every stage): within 0.001 dB and 0.01 degree above -60 dB
// of the peak, within 1e-6 of the peak below. The records come from the build of a 6th
// order elliptic band pass at 1 kHz in each implementation, a Leap Frog low-pass ladder of
// order 5 and a band-pass ladder of order 4, and hand-filled records for what the build
// does not reach (the other taps, input blocks, the GIC attenuator, the parallel form,
// the first-order stages of codes 3 to 6).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "active/synthesize.h"
#include "tests/netlist/active_netlist_fixture.h"
#include "tests/support/nodal.h"

using namespace actnet;

namespace {

void Set(actstage& s, char kind, int slot, long double value) {
  if (kind == 'R') {
    s.hasR[slot] = true;
    s.R[slot] = value;
  } else {
    s.hasC[slot] = true;
    s.C[slot] = value;
  }
}

// A Tow-Thomas band pass of w0 = 1/(R C) at amplifier 2's output, Q = R4 / R.
void TowThomas(actstage& s, long double r, long double c, long double q) {
  s.reset();
  s.type = 1;
  s.rcon = r;
  for (int k : {1, 6, 7, 8, 9}) Set(s, 'R', k, r);
  Set(s, 'R', 4, q * r);
  Set(s, 'C', 4, c);
  Set(s, 'C', 5, c);
}

// A parallel form: a Tow-Thomas band pass and an inverting first-order low pass summed
// with the direct path, into an inverting (code 4) or non-inverting (code 3) summer.
std::unique_ptr<Actcir> ParallelForm(bool finalGain, int summerType) {
  auto c = std::make_unique<Actcir>();
  c->clear();
  c->topology = static_cast<int>(ImplementationCode::Parallel);
  c->count = 2;
  c->outputStage = 3;
  c->finalGain = finalGain;
  c->design.digits = 15;
  c->design.referenceFrequency = 6283.0;
  Set(c->stage[0], 'R', 0, 20e3L);
  TowThomas(c->stage[1], 10e3L, 10e-9L, 3.0L);
  Set(c->stage[1], 'R', 0, 10e3L);
  actstage& f = c->stage[2];
  f.reset();
  f.type = 4;
  f.rcon = 1e4L;
  Set(f, 'R', 1, 10e3L);
  Set(f, 'R', 2, 22e3L);
  Set(f, 'C', 2, 10e-9L);
  Set(f, 'R', 0, 15e3L);
  actstage& sum = c->stage[3];
  sum.reset();
  sum.type = summerType;
  sum.rcon = 1e4L;
  if (summerType == 4) {
    Set(sum, 'R', 2, 12e3L);
  } else {
    Set(sum, 'R', 2, 30e3L);
    Set(sum, 'R', 3, 10e3L);
    Set(sum, 'R', 4, 20e3L);
  }
  return c;
}

// A cascade of the first-order stages: non-inverting (code 3), inverting with its
// non-inverting divider (4), the opposite-zero stage (5), the passive section (6) and a
// closing follower (3 without feedback, with the output dummy).
std::unique_ptr<Actcir> FirstOrderChain() {
  auto c = std::make_unique<Actcir>();
  c->clear();
  c->topology = static_cast<int>(ImplementationCode::Thomas1);
  c->count = c->outputStage = 5;
  c->design.digits = 15;
  c->design.referenceFrequency = 6283.0;
  for (int k = 1; k <= 5; ++k) {
    c->stage[k].reset();
    c->stage[k].rcon = 1e4L;
  }
  actstage& a = c->stage[1];
  a.type = 3;
  Set(a, 'R', 1, 10e3L);
  Set(a, 'C', 2, 15e-9L);
  Set(a, 'R', 3, 10e3L);
  Set(a, 'R', 4, 20e3L);
  actstage& b = c->stage[2];
  b.type = 4;
  Set(b, 'R', 1, 10e3L);
  Set(b, 'R', 2, 33e3L);
  Set(b, 'C', 2, 4.7e-9L);
  Set(b, 'R', 7, 10e3L);
  Set(b, 'R', 8, 47e3L);
  actstage& z = c->stage[3];
  z.type = 5;
  Set(z, 'R', 1, 10e3L);
  Set(z, 'C', 2, 22e-9L);
  Set(z, 'R', 3, 10e3L);
  Set(z, 'R', 4, 10e3L);
  actstage& d = c->stage[4];
  d.type = 6;
  Set(d, 'R', 1, 4.7e3L);
  Set(d, 'C', 2, 10e-9L);
  actstage& e = c->stage[5];
  e.type = 3;
  Set(e, 'R', 1, 0.0L);
  return c;
}

struct Row {
  const char* label;
  std::function<std::unique_ptr<Actcir>(Designs&)> record;
  double idealDb = 1e-6;  // the tolerances in dB
  double modelledDb = 1e-9;
  double modelledDegrees = 0.01;
};

class ActiveSpice : public Designs {
 public:
  std::unique_ptr<Actcir> EllipticIn(int code, const std::function<void(actstage&)>& variant = nullptr) {
    SetUp();
    EllipticBandPass();
    auto c = Built(code);
    if (variant)
      for (int k = 1; k <= c->count; ++k) variant(c->stage[k]);
    return c;
  }
  std::unique_ptr<Actcir> LeapFrogLowPass() {
    SetUp();
    LowPass(3, 5, 0.5L);
    return Built(7);
  }
  // The band-pass ladder's build refuses its design for now, but leaves every stage's
  // values: the deck must still give the record's own response.
  std::unique_ptr<Actcir> LeapFrogBandPass() {
    SetUp();
    BandPass(2, 4);
    auto c = std::make_unique<Actcir>();
    SynthesizeActiveStages(*c, 1e4L, 1.0L, 7, active::PlainOptions());
    EXPECT_TRUE(c->ladderBandPass);
    EXPECT_EQ(c->count - c->ladderExtra, 4);
    c->outputStage = c->count;
    c->design.digits = 15;
    return c;
  }
};

TEST_F(ActiveSpice, EveryStageCodeAndFormGivesTheProgramsResponse) {
  const std::vector<Row> rows = {
      {"thomas 1", [](Designs& d) { return static_cast<ActiveSpice&>(d).EllipticIn(0); }},
      {"thomas 1, amplifier 1 output",
       [](Designs& d) { return static_cast<ActiveSpice&>(d).EllipticIn(0, [](actstage& s) { s.polarity = 1; }); }},
      {"thomas 2", [](Designs& d) { return static_cast<ActiveSpice&>(d).EllipticIn(1); }},
      {"thomas 2, the other tap",
       [](Designs& d) {
         return static_cast<ActiveSpice&>(d).EllipticIn(1, [](actstage& s) { s.lowpassT2 = s.lowpassT2 == 0 ? 1 : 0; });
       }},
      {"thomas 1 with input divider",
       [](Designs& d) {
         auto c = static_cast<ActiveSpice&>(d).EllipticIn(0);
         Set(c->stage[2], 'R', 22, 4.7e3L);
         Set(c->stage[2], 'R', 23, 10e3L);
         Set(c->stage[2], 'C', 23, 1e-9L);
         return c;
       }},
      {"gic", [](Designs& d) { return static_cast<ActiveSpice&>(d).EllipticIn(5); }},
      {"gic with attenuator",
       [](Designs& d) {
         auto c = static_cast<ActiveSpice&>(d).EllipticIn(5);
         Set(c->stage[2], 'R', 9, 10e3L);
         Set(c->stage[2], 'R', 10, 22e3L);
         Set(c->stage[2], 'R', 21, 47e3L);
         return c;
       }},
      // the build takes amplifier 1's output for these sections
      {"akerberg", [](Designs& d) { return static_cast<ActiveSpice&>(d).EllipticIn(6); }},
      {"akerberg, amplifier 2 output",
       [](Designs& d) { return static_cast<ActiveSpice&>(d).EllipticIn(6, [](actstage& s) { s.polarity = 0; }); }},
      {"akerberg, amplifier 3 output",
       [](Designs& d) { return static_cast<ActiveSpice&>(d).EllipticIn(6, [](actstage& s) { s.polarity = 2; }); }},
      {"akerberg with input divider",
       [](Designs& d) {
         auto c = static_cast<ActiveSpice&>(d).EllipticIn(6);
         Set(c->stage[1], 'R', 22, 4.7e3L);
         Set(c->stage[1], 'R', 23, 10e3L);
         return c;
       }},
      // A modelled ladder is one nodal system: each op-amp output drives the stages either
      // side of it through R Out (taken as sources, stage by stage, the ladders were 5.3e-5
      // and 5.9e-4 dB off their decks; now 1.9e-13 and 5.4e-13).
      {"leap frog low pass 5", [](Designs& d) { return static_cast<ActiveSpice&>(d).LeapFrogLowPass(); }, 1e-6, 1e-9,
       1e-8},
      {"leap frog band pass 4", [](Designs& d) { return static_cast<ActiveSpice&>(d).LeapFrogBandPass(); }, 1e-6, 1e-9,
       1e-8},
      // A modelled stage of the parallel form drives its summing resistor through its output
      // impedance (the analysis once took its output as a source: 7.5e-4 dB; now 2.3e-12).
      {"parallel, inverting summer", [](Designs&) { return ParallelForm(true, 4); }},
      {"parallel, non-inverting summer", [](Designs&) { return ParallelForm(true, 3); }},
      {"parallel without final gain", [](Designs&) { return ParallelForm(false, 4); }},
      // The closing follower's DC path to ground was Rc^2 (1e8 ohm), a load the analysis
      // leaves out: 2.5e-9 dB modelled.
      {"first-order stages 3 to 6", [](Designs&) { return FirstOrderChain(); }},
  };
  for (const Row& row : rows) {
    for (const bool modelled : {false, true}) {
      std::unique_ptr<Actcir> c = row.record(*this);
      ASSERT_GT(c->count, 0) << row.label;
      if (modelled) ModelOpAmps(*c);
      Agreement a;
      EXPECT_TRUE(AgreesWithSpice(*c, KiloHertzRanges(), a, modelled ? row.modelledDb : row.idealDb,
                                  modelled ? row.modelledDegrees : 0.01))
          << row.label << (modelled ? ", modelled op-amps" : ", ideal op-amps");
      std::printf("%-34s %-8s worst %.2g dB, %.2g deg, %.2g of the peak below -60 dB\n", row.label,
                  modelled ? "modelled" : "ideal", a.worstDb, a.worstDegrees, a.worstBelow);
    }
  }
}

// The saved modelled decks solved exactly (the long-double nodal solve of the deck's own
// text, its op-amp subcircuits expanded) against the analysis of the same record, within
// 1e-12 of the value (of the peak below -60 dB) from 100 Hz to 10 kHz. A truth that owes
// nothing to ngspice: the ladders met it only once the ladder was solved as one system
// (1e-5 off before, at R Out 100 ohms), and the positive SAB band pass with the panel's
// model only once the stage solve weighed its pivots by their rows (1.5e-8 off before: the
// output conductance of 1e10 / Rc that stands for no R Out, 1e6 S beside 1e-3 S, took
// every pivot). The first-order chain met it once a follower's zero R1 was the short the
// deck writes (its input current through the 1e6 S of a short cancelled: 2.6e-10 off),
// and a ladder's Z in once it came from the whole ladder (stage 1 alone: 9.6e-4 and 2.1e-3).
TEST_F(ActiveSpice, ModelledDecksSolveExactlyAsTheAnalysis) {
  // the panel's own model: a gain-bandwidth of 1 MHz, a 1 Hz pole, no R In, C In or R Out
  const auto factoryModel = [](Actcir& c) {
    ModelOpAmps(c, false);
    for (actstage& s : c.stage) s.bw = 1.0L, s.rinSet = s.cinSet = false;
  };
  struct Case {
    const char* label;
    std::function<std::unique_ptr<Actcir>()> record;
    long double bound = 1e-12L;
    // the input impedance ("Z in") against the deck's source current too
    bool impedance = false;
  };
  const std::vector<Case> cases = {
      {"positive sab", [&] { auto c = EllipticIn(2); factoryModel(*c); return c; }},
      {"positive sab, R Out 1 ohm",
       [&] {
         auto c = EllipticIn(2);
         factoryModel(*c);
         for (actstage& s : c->stage) s.routSet = true, s.rout = 1.0L;
         return c;
       }},
      {"gic", [&] { auto c = EllipticIn(5); factoryModel(*c); return c; }},
      {"leap frog low pass 5, R Out 100", [&] { auto c = LeapFrogLowPass(); ModelOpAmps(*c); return c; }, 1e-12L,
       true},
      {"leap frog low pass 5, the panel's model", [&] { auto c = LeapFrogLowPass(); factoryModel(*c); return c; },
       1e-12L, true},
      {"leap frog band pass 4, R Out 100", [&] { auto c = LeapFrogBandPass(); ModelOpAmps(*c); return c; }, 1e-12L,
       true},
      {"first-order stages 3 to 6, R Out 100", [&] { auto c = FirstOrderChain(); ModelOpAmps(*c); return c; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    const std::unique_ptr<Actcir> c = k.record();
    const NetlistLines deck = DeckOf(*c);
    const morvane::test::NodalDeck nodal(deck.text());
    ASSERT_TRUE(nodal.readable) << nodal.unread;
    std::string node;
    for (const std::string& line : deck.lines)
      if (line.rfind(".PLOT AC VDB(", 0) == 0) node = line.substr(13, line.find(')') - 13);
    std::vector<long double> hertz;
    std::vector<complexl> program;
    long double peak = 0.0L;
    for (int i = 0; i <= 40; ++i) {
      hertz.push_back(100.0L * powl(10.0L, i / 20.0L));
      program.push_back(ActiveResponseAt(*c, turn * hertz.back(), false));
      peak = std::max(peak, Abs(program.back()));
    }
    long double worst = 0.0L;
    for (size_t i = 0; i < hertz.size(); ++i) {
      const std::complex<long double> v = nodal.voltage(node, hertz[i]);
      const long double size = Abs(program[i]);
      const long double off = Abs(complexl(v.real(), v.imag()) - program[i]) / std::max(size, 1e-3L * peak);
      worst = std::max(worst, off);
      EXPECT_LE(off, k.bound) << static_cast<double>(hertz[i]) << " Hz";
    }
    std::printf("%-34s the exact deck within %.2Lg of the analysis\n", k.label, worst);
    if (!k.impedance) continue;
    // Z in is the source's voltage over the current it drives into the circuit, the
    // opposite of the branch current into its + node
    long double worstImpedance = 0.0L;
    for (const long double f : hertz) {
      const std::complex<long double> i = nodal.sourceCurrent("V1", f);
      const complexl want = complexl(-1.0L, 0.0L) / complexl(i.real(), i.imag());
      const complexl got = ActiveResponseAt(*c, turn * f, true);
      const long double off = Abs(got - want) / Abs(want);
      worstImpedance = std::max(worstImpedance, off);
      EXPECT_LE(off, k.bound) << "Z in at " << static_cast<double>(f) << " Hz: " << static_cast<double>(Abs(got))
                              << " ohm, the deck's " << static_cast<double>(Abs(want));
    }
    std::printf("%-34s Z in within %.2Lg of the exact deck's\n", k.label, worstImpedance);
  }
}

}  // namespace
