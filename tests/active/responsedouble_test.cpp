// The double sweep of the circuits the double kernel takes as nodal stages, closed forms in
// z and parallel sums (the single-amplifier, GIC, switched-capacitor and parallel
// implementations), held to the extended analysis on the built 20th-order elliptic band
// passes and band stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "active/actcir.h"
#include "active/responseat.h"
#include "numeric/capacity.h"
#include "numeric/constants.h"
#include "tests/active/active_fixture.h"
#include "tests/support/opamp_model.h"

namespace {

bool SameBits(long double a, long double b) {
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

bool Finite(const complexl& h) { return std::isfinite(h.re) && std::isfinite(h.im); }


// A frequency record's pairs (each point and its delay's partner at 1.0001 times it), from
// 100 Hz to `span` times that (10 kHz).
std::vector<long double> RecordPairs(int steps, long double span = 100.0L) {
  std::vector<long double> w;
  for (int i = 0; i <= steps; ++i) {
    const long double x = twoPi * 100.0L * std::pow(span, static_cast<long double>(i) / steps);
    w.push_back(x);
    w.push_back(1.0001L * x);
  }
  return w;
}

class ResponseDouble : public active::Fixture {
 protected:
  // The 20th-order elliptic band pass or band stop (0.5 dB, stop-band ratio 1.5, centre
  // 1 kHz, width 200 Hz) built in implementation `code` (switched ones sampled at 50 kHz),
  // ideal or with modelled op-amps.
  std::unique_ptr<Actcir> Built(int code, bool bandStop, bool modelled, bool withRout = true) {
    SetUp();
    working::Type(6, 10, 0.5L, 1.5L);
    working::Class(0, 0, bandStop ? 0 : 1, bandStop ? 1 : 0);
    const long double w0 = twoPi * 1000.0L, half = 0.1L;
    working::Band(w0 * (sqrtl(1.0L + half * half) - half), w0 * (sqrtl(1.0L + half * half) + half));
    ActiveBuildOptions o = active::PlainOptions();
    auto c = std::make_unique<Actcir>();
    StageOutcome r;
    if (code >= 10) {
      SwitchedDesign(0);
      o = active::PlainOptions();  // the mode and the transformation of the switched design
      o.miniCapValue = 1e-12L;
      o.switchedParallelForm = code == 11;
      r = BuildActiveCircuit(*c, 1e-12L, 1.0L, code, o);
    } else {
      r = Build(*c, code, o);
    }
    EXPECT_TRUE(r.built()) << code << " stage " << r.stage << " " << r.reason;
    if (!r.built()) return nullptr;
    c->realOpAmps = modelled;
    for (int k = 0; k <= c->count + 1 && k < Actcir::stageSlots; ++k) ModelOpAmp(c->stage[k], withRout);
    return c;
  }
};

struct Case {
  int code;
  const char* name;
};
constexpr Case cases[] = {{2, "positive SAB"}, {3, "negative SAB"},      {4, "parallel"},
                          {5, "GIC"},          {10, "switched cascade"}, {11, "switched parallel"},
                          {12, "switched ladder"}};

TEST_F(ResponseDouble, BuiltCircuitsAgreeWithTheExtendedAnalysis) {
  // At a record's pairs, against the extended sweep: above -200 dB each value within 1e-12
  // in magnitude and 1e-9 rad in phase. The cascades and the modelled parallel forms take
  // all but a fiftieth of the points in double: the modelled switched parallel form's sum
  // cancels its branches a thousand- to a hundred-thousandfold, which its branches' errors
  // (their solutions refined in double-double) bear, where a bound set by the op-amps'
  // unknowns sent a fifth of its points on. The ideal switched parallel form and the ideal
  // parallel band pass cancel past what the extended analysis holds of its branches, and
  // those points go to the extended analysis.
  const std::vector<long double> w = RecordPairs(300);
  for (const Case& cs : cases) {
    for (bool bandStop : {false, true}) {
      for (bool modelled : {false, true}) {
        const std::string label = std::string(cs.name) + (bandStop ? " band stop" : " band pass") +
                                  (modelled ? " modelled" : " ideal");
        SCOPED_TRACE(label);
        const auto c = Built(cs.code, bandStop, modelled);
        if (!c) continue;
        std::vector<complexl> swept(w.size()), extended(w.size());
        const int inExtended = ActiveResponseSweepDouble(*c, w, swept, false, true);
        ActiveResponseSweep(*c, w, extended, false);
        for (std::size_t i = 0; i < w.size(); ++i) {
          if (!(Abs(extended[i]) > 1e-10L)) continue;
          EXPECT_LT(AbsL(Abs(swept[i]) / Abs(extended[i]) - 1.0L), 1e-12L) << static_cast<double>(w[i]);
          EXPECT_LT(AbsL(Arg(swept[i] / extended[i])), 1e-9L) << static_cast<double>(w[i]);
        }
        // The modelled GIC band stop is closed by a gain stage after its last notch stage:
        // the current that stage draws carries its own running bound, where a bound of
        // 2^-40 of its input terms sent about half the points to the extended analysis (the
        // notch stage is that sensitive to its load at an output resistance of 100 ohm).
        if (modelled || (cs.code != 4 && cs.code != 11)) {
          EXPECT_LE(inExtended, static_cast<int>(w.size()) / 50);
        }
        if (std::getenv("MORVANE_PRINT_EXTENDED")) std::printf("%s: %d of %zu\n", label.c_str(), inExtended, w.size());
      }
    }
  }
}

TEST_F(ResponseDouble, ModelledParallelBranchesDriveTheirSummingResistors) {
  // The modelled parallel form without R Out: each op-amp's output is the conductance K
  // (1e6 S), whose closed-loop impedance R0 feels once the loop gain has fallen; from 100 Hz
  // to 1 MHz the unloaded branches' sum was 4.8e-9 off the loaded analysis.
  const std::vector<long double> w = RecordPairs(300, 1e4L);
  for (bool bandStop : {false, true}) {
    SCOPED_TRACE(bandStop ? "band stop" : "band pass");
    const auto c = Built(4, bandStop, true, false);
    ASSERT_TRUE(c);
    std::vector<complexl> swept(w.size()), extended(w.size());
    ActiveResponseSweepDouble(*c, w, swept, false, true);
    ActiveResponseSweep(*c, w, extended, false);
    for (std::size_t i = 0; i < w.size(); ++i) {
      if (!(Abs(extended[i]) > 1e-10L)) continue;
      EXPECT_LT(AbsL(Abs(swept[i]) / Abs(extended[i]) - 1.0L), 1e-12L) << static_cast<double>(w[i]);
      EXPECT_LT(AbsL(Arg(swept[i] / extended[i])), 1e-9L) << static_cast<double>(w[i]);
    }
  }
}

TEST_F(ResponseDouble, ModelledPositiveSabWithoutOutputResistance) {
  // The positive SAB stages of 6th-order elliptic low, band and high passes and a band stop
  // at 1 kHz, with the panel's model (1 MHz, a 1 Hz pole, no R In, C In or R Out) and with
  // the benchmarks' model less its R Out: each output is the conductance 1e10 / Rc (1e6 S
  // beside elements of 1e-4 S), from 100 Hz to 1 MHz the kernel within 1e-12 in magnitude
  // and 1e-9 rad in phase of the extended analysis above -200 dB.
  struct Shape {
    const char* name;
    designflag low, high, pass, stop;
  };
  const Shape shapes[] = {{"low pass", 1, 0, 0, 0}, {"band pass", 0, 0, 1, 0}, {"high pass", 0, 1, 0, 0},
                          {"band stop", 0, 0, 0, 1}};
  const std::vector<long double> w = RecordPairs(300, 1e4L);
  for (const Shape& shape : shapes) {
    for (bool panelModel : {true, false}) {
      const std::string label = std::string(shape.name) + (panelModel ? ", the panel's model" : ", R In and C In");
      SCOPED_TRACE(label);
      SetUp();
      working::Type(6, shape.pass || shape.stop ? 3 : 6, 0.5L, 1.5L);
      working::Class(shape.low, shape.high, shape.pass, shape.stop);
      const long double w0 = twoPi * 1000.0L, half = 0.1L;
      if (shape.pass || shape.stop)
        working::Band(w0 * (sqrtl(1.0L + half * half) - half), w0 * (sqrtl(1.0L + half * half) + half));
      else
        passBandFrequency = userPassBandFrequency = static_cast<double>(w0);
      auto c = std::make_unique<Actcir>();
      const StageOutcome r = Build(*c, 2, active::PlainOptions());
      ASSERT_TRUE(r.built()) << r.stage << " " << r.reason;
      c->realOpAmps = true;
      for (actstage& st : c->stage) {
        ModelOpAmp(st, false);
        if (panelModel) st.bw = 1.0L, st.rinSet = st.cinSet = false;
      }
      std::vector<complexl> swept(w.size()), extended(w.size());
      const int inExtended = ActiveResponseSweepDouble(*c, w, swept, false, true);
      ActiveResponseSweep(*c, w, extended, false);
      long double worstMagnitude = 0.0L, worstPhase = 0.0L;
      for (std::size_t i = 0; i < w.size(); ++i) {
        if (!(Abs(extended[i]) > 1e-10L)) continue;
        const long double magnitude = AbsL(Abs(swept[i]) / Abs(extended[i]) - 1.0L);
        const long double phase = AbsL(Arg(swept[i] / extended[i]));
        worstMagnitude = std::max(worstMagnitude, magnitude);
        worstPhase = std::max(worstPhase, phase);
        EXPECT_LT(magnitude, 1e-12L) << static_cast<double>(w[i] / twoPi);
        EXPECT_LT(phase, 1e-9L) << static_cast<double>(w[i] / twoPi);
      }
      if (std::getenv("MORVANE_PRINT_EXTENDED"))
        std::printf("%s: %.3Lg, %.3Lg rad, %d of %zu in extended\n", label.c_str(), worstMagnitude, worstPhase,
                    inExtended, w.size());
    }
  }
}

TEST_F(ResponseDouble, SwitchedFormsAgreeAboveTheSampleRate) {
  // A response's frequency range may reach past the switch rate (50 kHz here): from 100 Hz
  // to 1 MHz the kernel and the extended analysis of every switched form, ideal and
  // modelled, within 1e-12 in magnitude and 1e-9 rad in phase above -200 dB. At 1 MHz
  // (z within 1e-14 of 1) the modelled parallel band pass was 0.00554 in the extended
  // analysis and 0.0035599 in the kernel, which an 80-digit solve of its equations confirms
  // (the next test); the record's period was 1e50 in these fixtures before, and the two
  // disagreed at a point z = exp(j w 1e50) that rounding placed anywhere.
  const std::vector<long double> w = RecordPairs(400, 1e4L);
  for (int code : {10, 11, 12}) {
    for (bool bandStop : {false, true}) {
      for (bool modelled : {false, true}) {
        const std::string label = std::to_string(code) + (bandStop ? " band stop" : " band pass") +
                                  (modelled ? " modelled" : " ideal");
        SCOPED_TRACE(label);
        const auto c = Built(code, bandStop, modelled);
        ASSERT_TRUE(c);
        std::vector<complexl> swept(w.size()), extended(w.size());
        ActiveResponseSweepDouble(*c, w, swept, false, true);
        ActiveResponseSweep(*c, w, extended, false);
        for (std::size_t i = 0; i < w.size(); ++i) {
          if (!(Abs(extended[i]) > 1e-10L)) continue;
          EXPECT_LT(AbsL(Abs(swept[i]) / Abs(extended[i]) - 1.0L), 1e-12L) << static_cast<double>(w[i] / twoPi);
          EXPECT_LT(AbsL(Arg(swept[i] / extended[i])), 1e-9L) << static_cast<double>(w[i] / twoPi);
        }
      }
    }
  }
}

TEST_F(ResponseDouble, ModelledSwitchedParallelFormIsItsZDomainEquations) {
  // The modelled switched parallel band pass below and above the switch rate, at 20 times
  // it (z = 1 but for the period's rounding) and beside it, against its branches' and
  // summer's node equations solved by mpmath at 80 digits (switched_parallel_exact.py, on
  // the element values of this build): the kernel and the extended analysis within 1e-12.
  // Near z = 1 the extended elimination, pivoting on the largest entry, gave a branch as
  // 1e-9 where it is 0.029.
  struct Row {
    long double hz;
    complexl exact;
  };
  const Row rows[] = {
      {1000L, {1.074575346811875597586256L, -0.1091998393818411043554545L}},
      {10000L, {0.00006460176211701416846593611L, -0.00007114803880193138946251373L}},
      {1000000L, {0.003558407357444215811391991L, 0.0001029436387622836550228379L}},
      {1000000.001L, {0.003558406667664997780739328L, 0.0001029473783204975152630861L}},
      {1000100L, {0.003487287144662665737292769L, 0.0005143839308636146797238017L}},
      {1000190L, {0.003402893110067357523822255L, 0.0009430549138510867094922875L}},
      {1730000L, {0.00008672766948669187024870943L, 0.00007814270258811773503154814L}},
  };
  const auto c = Built(11, false, true);
  ASSERT_TRUE(c);
  std::vector<long double> w;
  for (const Row& row : rows) w.push_back(twoPi * row.hz);
  std::vector<complexl> swept(w.size());
  ActiveResponseSweepDouble(*c, w, swept, false, false);
  for (std::size_t i = 0; i < w.size(); ++i) {
    const complexl exact = rows[i].exact;
    EXPECT_LT(Abs(swept[i] - exact), 1e-12L * Abs(exact)) << static_cast<double>(rows[i].hz);
    EXPECT_LT(Abs(ActiveResponseAt(*c, w[i], false) - exact), 1e-12L * Abs(exact)) << static_cast<double>(rows[i].hz);
  }
}

TEST_F(ResponseDouble, NonFiniteElementGivesTheExtendedNonFiniteValueAtEveryPoint) {
  // one element of the middle stage or of the last (a closing gain stage or the summer,
  // whose drawn current and its bound load the stage before) NaN or infinite: a NaN gives a
  // non-finite value at every point, the extended sweep's to the bit; an infinite resistor
  // is an open one, and its values keep to the extended ones
  morvane::CapacityTrapOff quiet;
  const long double bad[] = {std::numeric_limits<long double>::quiet_NaN(),
                             std::numeric_limits<long double>::infinity()};
  const std::vector<long double> w = RecordPairs(20);
  for (const Case& cs : cases) {
    for (bool modelled : {false, true}) {
      const auto built = Built(cs.code, false, modelled);
      if (!built) continue;
      const int last = built->count + (built->finalGain && built->outputStage > built->count ? 1 : 0);
      for (const auto& [at, value, capacitor] : {std::tuple{built->count / 2 + 1, bad[0], false},
                                                 {built->count / 2 + 1, bad[0], true},
                                                 {built->count / 2 + 1, bad[1], false},
                                                 {built->count / 2 + 1, bad[1], true},
                                                 {last, bad[0], false},
                                                 {last, bad[1], false}}) {
        {
          SCOPED_TRACE(std::string(cs.name) + (modelled ? " modelled" : " ideal") + " stage " + std::to_string(at) +
                       (capacitor ? " C " : " R ") + std::to_string(static_cast<double>(value)));
          auto copy = std::make_unique<Actcir>(*built);
          actstage& st = copy->stage[at];
          int slot = 1;
          while (slot < actstage::slots && !(capacitor ? st.hasC[slot] : st.hasR[slot])) ++slot;
          if (at == last && slot == actstage::slots) continue;  // a last stage with no resistor (a biquad's R0 alone)
          ASSERT_LT(slot, actstage::slots);
          (capacitor ? st.C[slot] : st.R[slot]) = value;
          std::vector<complexl> swept(w.size()), extended(w.size());
          ActiveResponseSweepDouble(*copy, w, swept, false, true);
          ActiveResponseSweep(*copy, w, extended, false);
          for (std::size_t i = 0; i < w.size(); ++i) {
            if (Finite(extended[i])) {
              EXPECT_LE(Abs(swept[i] - extended[i]), 1e-12L * Abs(extended[i])) << static_cast<double>(w[i]);
            } else {
              EXPECT_TRUE(SameBits(swept[i].re, extended[i].re) && SameBits(swept[i].im, extended[i].im))
                  << static_cast<double>(w[i]);
            }
            // (the ideal summer's own elements do not all enter its factor)
            if (std::isnan(value) && at != last) {
              EXPECT_FALSE(Finite(extended[i])) << static_cast<double>(w[i]);
            }
          }
        }
      }
    }
  }
}

TEST(ResponseDoubleZ, SwitchedFirstOrderStagesKeepTheirDigitsInDouble) {
  // The modelled first-order sweep fixtures in the z domain (T = 10 us; R3 the switched
  // capacitance -4e-12, R2 of the opposite-zero stage 3e-12 z), their node equations solved
  // by mpmath at 40 digits (switched_first_order_exact.py): the gain 1e6 beside admittances
  // of 1e-4 and less costs the extended elimination eight or nine digits; the closed form of
  // the double kernel keeps them.
  struct Row {
    int type;
    std::vector<std::pair<int, long double>> R, C;
    long double w;
    complexl exact;
  };
  const Row rows[] = {
      {3, {{1, 8778.88L}, {3, 4e-12L}, {4, 6149.63L}}, {{2, 8.19637e-09L}, {4, 3.7968e-09L}}, 0.0L,
       {0.9999899755019709630244956L, 0.0L}},
      {3, {{1, 8778.88L}, {3, 4e-12L}, {4, 6149.63L}}, {{2, 8.19637e-09L}, {4, 3.7968e-09L}}, 10000.0L,
       {0.9999870717334405710406115L, -0.001598693876438829277873571L}},
      {5, {{1, 26096.2L}, {2, 3e-12L}, {3, 4e-12L}, {4, 15914.4L}}, {{2, 2.29601e-09L}, {4, 9.55675e-08L}}, 0.0L,
       {0.9999899218128295540573307L, 0.0L}},
      {5, {{1, 26096.2L}, {2, 3e-12L}, {3, 4e-12L}, {4, 15914.4L}}, {{2, 2.29601e-09L}, {4, 9.55675e-08L}},
       10000.0L, {0.9999870799950157226402617L, -0.00159749452033494961036752L}},
  };
  for (const Row& row : rows) {
    auto c = std::make_unique<Actcir>();
    c->count = c->outputStage = 1;
    c->realOpAmps = true;
    c->switched = true;
    c->design.samplePeriod = 1e-5;
    actstage& st = c->stage[1];
    ModelOpAmp(st);
    st.type = row.type;
    st.rcon = 1000.0L;
    for (const auto& [slot, value] : row.R) {
      st.hasR[slot] = true;
      st.R[slot] = value;
      st.swR[slot] = slot % 3 - 1;
    }
    for (const auto& [slot, value] : row.C) {
      st.hasC[slot] = true;
      st.C[slot] = value;
    }
    const std::vector<long double> w = {row.w};
    std::vector<complexl> swept(1);
    EXPECT_EQ(ActiveResponseSweepDouble(*c, w, swept, false), 0);
    EXPECT_LT(Abs(swept[0] - row.exact), 1e-15L * Abs(row.exact)) << row.type << " at " << static_cast<double>(row.w);
    EXPECT_LT(Abs(ActiveResponseAt(*c, row.w, false) - row.exact), 1e-7L * Abs(row.exact));
  }
}

}  // namespace
