// Class transformations: the ladder of each class realises the prototype's gain at the
// mapped frequency, its resonators sit where the mapping puts them, and the Butterworth
// values are the closed forms 1/(w0 RL) g and RL/w0 g.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "tests/passive/ladder_fixture.h"
#include "tests/support/near_l.h"

using morvane::test::RelL;

namespace {

using Fixture = ladder::Fixture;

constexpr long double pi = 3.14159265358979323846L;

// The prototype frequency of w by the class mapping (its magnitude).
long double Mapped(char cls, long double w, long double w0, long double b) {
  switch (cls) {
    case 'l': return w / w0;
    case 'h': return w0 / w;
    case 'p': return AbsL((w * w - w0 * w0) / (b * w));
    default: return AbsL(b * w / (w0 * w0 - w * w));
  }
}

class ClassFixture : public Fixture {
 protected:
  // The design at 50/50 ohms: low and high pass at 1 kHz, the band classes with edges 1
  // and 2 kHz.
  void Design(int type, long double ripple, long double ratio, char cls) {
    Build(type, 3, ripple, 50.0, 50.0, cls, 0.3, ratio);
    const long double w1 = 2 * pi * 1000, w2 = 2 * pi * 2000;
    passBandFrequency = cls == 'l' || cls == 'h' ? static_cast<double>(w1) : static_cast<double>(sqrtl(w1 * w2));
    passBandWidth = cls == 'l' || cls == 'h' ? 0.0 : static_cast<double>(w2 - w1);
    lowerBandEdge = static_cast<double>(w1);
    upperBandEdge = static_cast<double>(w2);
  }
};

TEST_F(ClassFixture, EveryClassRealisesThePrototypeAtTheMappedFrequency) {
  static circuit prototype;
  for (int type : {butterworth, elliptic}) {
    const long double ripple = type == elliptic ? 0.5L : 0.0L;
    Build(type, 3, ripple, 1.0, 1.0, 'l', 0.3, 1.5L);
    Synthesize();
    prototype = A();
    for (char cls : {'l', 'h', 'p', 's'}) {
      Design(type, ripple, 1.5L, cls);
      Synthesize();
      ASSERT_EQ(ladderSynthesisOk, 1) << cls;
      const long double w0 = passBandFrequency, b = passBandWidth;
      for (int i = 0; i < 40; ++i) {
        const long double w = 2 * pi * powl(10.0L, 2.0L + 2.0L * i / 39.0L);
        const long double want = ladder::TransducerGain(prototype, Mapped(cls, w, w0, cls == 'p' || cls == 's' ? b : 0));
        for (const circuit* c : {&A(), &B()})
          EXPECT_NEAR(static_cast<double>(ladder::TransducerGain(*c, w)), static_cast<double>(want), 1e-9)
              << type << " " << cls << " at " << double(w / (2 * pi)) << " Hz";
      }
      // Pairs and arms of the band classes resonate at the centre or at a mapped zero.
      if (cls == 'p' || cls == 's')
        for (int k = 1; k < A().elementCount; ++k)
          if (A().group[k] == 1) {
            EXPECT_PRED3(RelL, A().value[k] * A().value[k + 1], 1.0L / (w0 * w0), 1e-12L) << k;
          }
    }
  }
}

TEST_F(ClassFixture, ButterworthValuesOfEachClass) {
  struct Case {
    char cls;
    std::vector<int> kinds;
    std::vector<long double> values;  // elements 1..n
  };
  const long double mH = 1e-3L, uF = 1e-6L;
  const Case cases[] = {
      {'l', {1, 0, 1}, {7.957747e-3L, 6.366198 * uF, 7.957747 * mH}},
      {'h', {0, 1, 0}, {3.183099 * uF, 3.978874 * mH, 3.183099 * uF}},
      {'p', {0, 1, 1, 0, 0, 1}, {1.591549 * uF, 7.957747 * mH, 1.989437 * mH, 6.366198 * uF, 1.591549 * uF, 7.957747 * mH}},
  };
  for (const Case& c : cases) {
    Design(butterworth, 0.0L, 2.0L, c.cls);
    Synthesize();
    ASSERT_EQ(A().elementCount, static_cast<int>(c.values.size())) << c.cls;
    for (size_t k = 1; k <= c.values.size(); ++k) {
      EXPECT_EQ(A().kind[k], c.kinds[k - 1]) << c.cls << " " << k;
      EXPECT_PRED3(RelL, A().value[k], c.values[k - 1], 1e-6L) << c.cls << " " << k;
    }
  }
  // Band stop: series tanks and a shunt series arm of 3.978874 mH with 3.183099 uF.
  Design(butterworth, 0.0L, 2.0L, 's');
  Synthesize();
  ASSERT_EQ(A().elementCount, 3);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(A().kind[k], 3) << k;
  EXPECT_EQ(A().position[2], 0);
  EXPECT_PRED3(RelL, A().resonatorL[2], 3.978874e-3L, 1e-6L);
  EXPECT_PRED3(RelL, A().resonatorC[2], 3.183099e-6L, 1e-6L);
}

// A band pass for lines ("Tx Line") takes its band from the edges warped by the alias
// frequency: edges 1 and 2 GHz, alias 4 GHz give the upper edge 1 GHz tan(pi/4)/tan(pi/8),
// B = 2 pi 1.4142136 GHz and w0 = 2 pi 1.5537740 GHz.
TEST_F(ClassFixture, LineBandPassTakesTheWarpedBand) {
  Design(butterworth, 0.0L, 2.0L, 'p');
  const long double w1 = 2 * pi * 1e9L, w2 = 2 * pi * 2e9L;
  lowerBandEdge = static_cast<double>(w1);
  upperBandEdge = static_cast<double>(w2);
  passBandFrequency = static_cast<double>(sqrtl(w1 * w2));
  passBandWidth = static_cast<double>(w2 - w1);
  lineAliasFrequency = 2 * pi * 4e9L;
  LadderInputs inputs = NetworkInputs();
  inputs.transmissionLine = true;
  Synthesize(inputs);
  lineAliasFrequency = 0.0L;
  ASSERT_EQ(ladderSynthesisOk, 1);
  const long double wu = w1 * tanl(pi / 4) / tanl(pi / 8);
  const long double b = wu - w1, w0 = sqrtl(wu * w1);
  EXPECT_PRED3(RelL, b / (2 * pi), 1.4142136e9L, 1e-7L);
  EXPECT_PRED3(RelL, w0 / (2 * pi), 1.5537740e9L, 1e-7L);
  ASSERT_EQ(A().elementCount, 6);
  // Elements 1 to 6: series C and L (g1 = 1), shunt L and C (g2 = 2), series C and L.
  const long double g[3] = {1.0L, 2.0L, 1.0L};
  for (int k = 1; k <= 3; ++k) {
    const bool series = k != 2;
    const long double L = series ? g[k - 1] * 50.0L / b : b * 50.0L / (w0 * w0 * g[k - 1]);
    const int coil = series ? 2 * k : 2 * k - 1, capacitor = series ? 2 * k - 1 : 2 * k;
    EXPECT_EQ(A().kind[coil], 1) << k;
    EXPECT_EQ(A().kind[capacitor], 0) << k;
    EXPECT_PRED3(RelL, A().value[coil], L, 1e-12L) << k;
    EXPECT_PRED3(RelL, A().value[coil] * A().value[capacitor], 1.0L / (w0 * w0), 1e-12L) << k;
  }
}

TEST_F(ClassFixture, EllipticArmsSplitAtTheMappedZeros) {
  struct Case {
    char cls;
    long double f1, f2;  // Hz
  };
  for (const Case& c : {Case{'p', 2481.1831874005975L, 806.0670450114137L}, Case{'s', 1743.8567357459915L, 1146.8832037652653L}}) {
    Design(elliptic, 0.5L, 1.5L, c.cls);
    Synthesize();
    std::vector<long double> found;
    for (int k = 1; k <= A().elementCount; ++k)
      if (A().kind[k] == 3 && A().position[k] == 0)
        found.push_back(1.0L / (2 * pi * sqrtl(A().resonatorL[k] * A().resonatorC[k])));
    bool f1 = false, f2 = false;
    for (long double f : found) {
      f1 = f1 || RelL(f, c.f1, 1e-9L);
      f2 = f2 || RelL(f, c.f2, 1e-9L);
    }
    EXPECT_TRUE(f1 && f2) << c.cls;
  }
}

}  // namespace

namespace {

// The ladder's element values and terminations, compared bit for bit.
bool SameLadder(const circuit& a, const circuit& b) {
  if (a.elementCount != b.elementCount || a.sourceOhms != b.sourceOhms || a.loadOhms != b.loadOhms) return false;
  for (int k = 1; k <= a.elementCount; ++k)
    if (a.kind[k] != b.kind[k] || a.position[k] != b.position[k] || a.value[k] != b.value[k] ||
        a.resonatorL[k] != b.resonatorL[k] || a.resonatorC[k] != b.resonatorC[k])
      return false;
  return true;
}

// The synthesis takes its panel options from its inputs alone: each option given the other
// way changes the ladders of its case, and a control reader that holds the opposite of every
// option (installed once the network functions are built) leaves them bit for bit as they
// were.
TEST_F(ClassFixture, TheLadderTakesItsPanelOptionsFromItsInputsAlone) {
  struct Case {
    const char* name;
    std::function<void()> design;
    bool line;
    void (*flip)(LadderInputs&);
  };
  const Case cases[] = {
      {"line band pass: the band warped unless the line is segmented",
       [this] {
         Design(butterworth, 0.0L, 2.0L, 'p');
         lineAliasFrequency = 2 * pi * 8000.0L;
       },
       true, [](LadderInputs& in) { in.lineSegments = true; }},
      {"even-order elliptic from a source above its load: the ladder ends at the source its DC loss allows",
       [this] { Build(elliptic, 6, 0.5L, 100.0, 50.0, 'l', 0.3, 1.5L); },
       false, [](LadderInputs& in) { in.evenPassModification = true; }},
  };
  DesignControlState contrary;
  for (const Case& c : cases) {
    c.design();
    ASSERT_TRUE(reflectionFunction.valid) << c.name;
    LadderInputs inputs = NetworkInputs();
    inputs.transmissionLine = c.line;
    Synthesize(inputs);
    ASSERT_EQ(ladderSynthesisOk, 1) << c.name;
    const auto a = std::make_unique<circuit>(A());
    const auto b = std::make_unique<circuit>(B());

    LadderInputs flipped = inputs;
    c.flip(flipped);
    Synthesize(flipped);
    EXPECT_FALSE(SameLadder(A(), *a) && SameLadder(B(), *b)) << c.name << ": the option changes nothing";

    contrary = controls;
    contrary.zigZag = {true, true};
    contrary.evenPass = {true, true};
    contrary.lineSegments = {true, true};
    contrary.sPlaneWindowExists = contrary.sPlaneProto.checked = true;
    SetDesignControlReader([&contrary] { return contrary; });
    Synthesize(inputs);
    SetDesignControlReader([this] { return controls; });
    ASSERT_EQ(ladderSynthesisOk, 1) << c.name;
    EXPECT_TRUE(SameLadder(A(), *a)) << c.name;
    EXPECT_TRUE(SameLadder(B(), *b)) << c.name;
    lineAliasFrequency = 0.0L;
  }
}

}  // namespace
