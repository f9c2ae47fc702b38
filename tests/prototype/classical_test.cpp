// The classical families and the conversion as functions of their inputs: with every design
// value, prototype object and control set to nonsense, each gives its reference result
// (scipy's prototypes, mpmath's closed forms and elliptic nome, tests/prototype/data) from
// explicit inputs alone, leaves all of that state as it was and shows nothing; its
// refusals come back in the result; and the Build wrappers write the result back.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "numeric/mathl.h"
#include "poly/evaluate.h"
#include "poly/rootl.h"
#include "prototype/chebyshev2.h"
#include "prototype/conversion.h"
#include "prototype/elliptic.h"
#include "prototype/hourglass.h"
#include "tests/prototype/fixture.h"
#include "tests/prototype/reference.h"
#include "tests/support/near_l.h"

using morvane::test::NearL;
using morvane::test::RelL;

namespace {

const protoref::Table& Ref() { return protoref::Read(MORVANE_TEST_DATA); }
const protoref::Table& StopBand() { return protoref::ReadFile(MORVANE_TEST_DATA, "stopband.txt"); }
std::vector<complexl> RootsOf(const protoref::Table& t, const std::string& name) {
  return protoref::Roots(protoref::One(t, name));
}

using ClassicalTest = PrototypeFixture;

// Every design value, prototype object and control a family could read, set to values no
// reference design has; reading the controls is a failure.
class JunkStateTest : public PrototypeFixture {
 protected:
  void SetUp() override {
    // The base set-up has to run first, so that the nonsense below replaces whatever values it
    // leaves.
    PrototypeFixture::SetUp();
    filterType = 6;
    filterOrder = 13;
    filterOrderHi = 3;
    passBandFrequency = 7.0;
    passBandWidth = 0.01;
    lowerBandEdge = 3.0;
    upperBandEdge = 2.0;
    // The class flags contradict each other on purpose: low pass is off while high pass, band stop
    // and diplexer are all on. A family that looked at them instead of its inputs would go astray.
    lowPassClass = 0;
    highPassClass = bandStopClass = diplexer1Class = 1;
    passBandRipple = -9.0L;
    passBandAtten = -11.0;
    rippleFactor = 17.0L;
    standardCutOff = 0;
    stopBandRatio = stopBandRatioEntered = stopBandRatioFound = 0.3L;
    stopBandByAtten = stopBandSearchActive = evenOrderModification = zigZagRetry = 1;
    stopBandAtten = 3.0;
    protoref::SetStopBandZeros({0.5L, 7.0L, -2.0L, 9.0L, 1.1L});
    cutOffScale = 0.01L;
    evenOrderShift = 0.7L;
    evenOrderMapConstant = 123.0L;
    classicalProto = poly2l(polyl(3.0L, 1.0L, 4.0L), polyl(1.0L, 5.0L, 9.0L) * polyl(2.0L, 1.0L));
    classicalProto.design.frequencyScale = 6.0;
    protoFunction = classicalProto;
    preciseProto = ConvertPoly2lToPoly2p(classicalProto);
    preciseProtoGain = precise(0.25L);
    // A call is recorded as a failure but still gets an answer, with every switch on, so the test
    // runs on and a family that used the answer would also be likely to miss its reference.
    SetDesignControlReader([] {
      ADD_FAILURE() << "the controls were read";
      DesignControlState junk;
      junk.zigZag = junk.evenPass = junk.evenStop = {true, true};
      return junk;
    });
    // The snapshot comes after the last design value is set, or Untouched would report the
    // nonsense itself as a change. Copying raw bytes keeps any padding identical too, which the
    // memcmp in Untouched relies on; the assertion guards that use of memcpy.
    static_assert(std::is_trivially_copyable_v<DesignValues>);
    std::memcpy(&kept, &designValues, sizeof kept);
    keptFunction = classicalProto;
  }
  // Nothing written, nothing shown.
  ::testing::AssertionResult Untouched() const {
    if (std::memcmp(&kept, &designValues, sizeof kept) != 0) return ::testing::AssertionFailure() << "a design value changed";
    // SetUp made protoFunction a copy of classicalProto, so one kept function serves for both. The
    // gain of 0.25 is exact in binary and can be compared without a tolerance.
    if (!(classicalProto.numerator == keptFunction.numerator) || !(classicalProto.denominator == keptFunction.denominator) ||
        classicalProto.design.frequencyScale != keptFunction.design.frequencyScale ||
        !(protoFunction.numerator == keptFunction.numerator) || ToLongDouble(preciseProtoGain) != 0.25L) {
      return ::testing::AssertionFailure() << "a prototype object changed";
    }
    if (!morvane::ErrorBoxReports().empty()) return ::testing::AssertionFailure() << "a notice was shown";
    return ::testing::AssertionSuccess();
  }
  // Byte image of designValues as SetUp left it; it is meant for memcmp, not for reading single
  // values.
  DesignValues kept;
  poly2l keptFunction;
};

// The stop-band inputs: low pass, the ratio given, standard cut-off.
ClassicalInputs StopBandInputs(int type, int order, long double ratio, long double rippleDb) {
  ClassicalInputs in;
  in.filterType = type;
  in.filterOrder = order;
  // The ripple is handed over as a negative number of decibels: 1 dB is stored as -1.
  in.passBandRipple = -rippleDb;
  // Only type 6 derives its factor from the ripple, as sqrt(10^(dB/10) - 1): 1 dB gives
  // sqrt(1.2589 - 1) = 0.5088, and 0 dB gives 0. The other types get 1 whatever the ripple.
  in.rippleFactor = type == 6 ? SqrtL(Pow10L(rippleDb / 10.0L) - 1.0L) : 1.0L;
  in.stopBandRatio = ratio;
  return in;
}

::testing::AssertionResult RootsMatch(const polyl& p, const std::vector<complexl>& want, long double tolerance) {
  return protoref::RootsMatch(FindRootsScaled(p), want, tolerance);
}

// The roots of p on the upper imaginary axis and at the origin, ascending.
std::vector<long double> UpperRoots(const polyl& p) {
  const rootl r = FindRootsScaled(p);
  std::vector<long double> out;
  for (int i = 1; i <= r.count; ++i) {
    // Keeping im >= 0 takes one root of each conjugate pair and also the roots at the origin. For
    // s (s^2 + 0.25)(s^2 + 1) the result is 0, 0.5, 1. The real part is not looked at.
    if (r.root[i].im >= 0.0L) out.push_back(r.root[i].im);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(JunkStateTest, EveryFamilyIsAFunctionOfItsInputsAlone) {
  struct Case {
    const char* name;
    std::function<ClassicalInputs()> inputs;
    std::function<ClassicalResult(const ClassicalInputs&)> build;
    // Checks of K and of H = the conversion of K.
    std::function<::testing::AssertionResult(const poly2l& k, const poly2l& h)> check;
  };
  const Case cases[] = {
      {"Butterworth n = 4, zeros 1.5, 2, 3",
       [] {
         ClassicalInputs in = LowPassInputs(2, 4);
         ZerosOf(in, {1.5L, 2.0L, 3.0L});
         return in;
       },
       ButterworthPrototypeFunction,
       [](const poly2l& k, const poly2l& h) {
         // The magnitude of K is compared at s = j, that is at frequency 1, which pins the
         // constant factor that a comparison of roots alone would not see.
         if (!RelL(Abs(k.valueAt(complexJ)), protoref::One(Ref(), "butterzk n4")[0], 1e-18L)) {
           return ::testing::AssertionFailure() << "|K(j)|";
         }
         return protoref::PolesMatch(h.denominator, RootsOf(Ref(), "butterzpoles n4"), 1e-12L);
       }},
      {"Chebyshev I n = 5, 1 dB, zeros 3, 2",
       [] {
         ClassicalInputs in = LowPassInputs(3, 5, 1.0L);
         ZerosOf(in, {3.0L, 2.0L});
         return in;
       },
       ChebyshevIPrototypeFunction,
       [](const poly2l& k, const poly2l& h) {
         // The reference row lists the lowest power first, hence fromAscending. Coefficients are
         // compared here rather than roots, so a wrong scale of the denominator fails as well.
         auto d = protoref::CoefficientsNear(
             k.denominator, polyl::fromAscending(std::span<const long double>(protoref::One(Ref(), "gchebden n5z32"))), 1e-18L);
         if (!d) return d;
         return protoref::PolesMatch(h.denominator, RootsOf(Ref(), "gchebpoles n5z32"), 1e-12L);
       }},
      {"Chebyshev II n = 5, ratio 1.5", [] { return StopBandInputs(4, 5, 1.5L, 0.0L); }, ChebyshevIIPrototypeFunction,
       [](const poly2l& k, const poly2l& h) {
         // The roots of K's denominator are held against the reference zeros and those of H's
         // denominator against the reference poles. A mismatch in the first is returned at once,
         // so its message is the one shown.
         auto z = RootsMatch(k.denominator, RootsOf(StopBand(), "cheb2z 5_1.5"), 1e-12L);
         if (!z) return z;
         return RootsMatch(h.denominator, RootsOf(StopBand(), "cheb2p 5_1.5"), 1e-12L);
       }},
      {"elliptic n = 5, ratio 2, 1 dB", [] { return StopBandInputs(6, 5, 2.0L, 1.0L); },
       [](const ClassicalInputs& in) { return EllipticPrototypeFunction(in, param{}); },
       [](const poly2l& k, const poly2l& h) {
         auto z = RootsMatch(k.denominator, RootsOf(StopBand(), "ellipz 5_2_1"), 1e-10L);
         if (!z) return z;
         return RootsMatch(h.denominator, RootsOf(StopBand(), "ellipp 5_2_1"), 1e-10L);
       }},
      {"Hourglass n = 5, ratio 2", [] { return StopBandInputs(5, 5, 2.0L, 0.0L); }, HourglassPrototypeFunction,
       [](const poly2l& k, const poly2l& h) {
         // The first two numbers of the row are not reflection zeros for this comparison: got[0]
         // is paired with want[2], got[1] with want[3]. The sizes are checked first because the
         // loop indexes want by the length of got.
         const std::vector<long double> want = protoref::One(StopBand(), "hourrr 5_2");
         const std::vector<long double> got = UpperRoots(k.numerator);
         if (got.size() != want.size() - 2) return ::testing::AssertionFailure() << got.size() << " reflection zeros";
         for (size_t i = 0; i < got.size(); ++i) {
           if (!NearL(got[i], want[i + 2], 1e-10L)) return ::testing::AssertionFailure() << "reflection zero " << i;
         }
         return RootsMatch(h.denominator, RootsOf(StopBand(), "hourp 5_2"), 1e-10L);
       }},
  };
  for (const Case& c : cases) {
    // The inputs are made once, so the family and the conversion after it work from the same
    // values.
    const ClassicalInputs in = c.inputs();
    const ClassicalResult r = c.build(in);
    // Fatal, because converting an invalid function would only add misleading failures.
    ASSERT_TRUE(r.function.valid) << c.name;
    EXPECT_TRUE(r.refusals.empty()) << c.name;
    const ConversionResult converted = ClassicalConversionFunction(r.function, in);
    EXPECT_TRUE(c.check(r.function, converted.prototype)) << c.name;
    // Checked after both the build and the conversion, and inside the loop, so that a write by
    // either is reported under the case that made it.
    EXPECT_TRUE(Untouched()) << c.name;
  }
}

// The ratio from the attenuation comes back as the ratio in use, solved, and as the one
// the stop-band frequency follows; the state stays as it was.
TEST_F(JunkStateTest, TheEllipticRatioFromTheAttenuationComesBackInTheResult) {
  // The ratio of 1.5 is only what the inputs start with; the 40 dB set below is what the solved
  // ratio has to satisfy.
  ClassicalInputs in = StopBandInputs(6, 4, 1.5L, 1.0L);
  in.stopBandByAtten = true;
  in.stopBandAtten = 40.0;
  const ClassicalResult r = EllipticPrototypeFunction(in, param{});
  const long double want = protoref::One(StopBand(), "ratio 4_1_40")[0];
  // The optional holds a bool, so presence and value are tested separately: an optional that holds
  // false would still pass a mere presence test.
  ASSERT_TRUE(r.stopBandRatioSolved.has_value());
  EXPECT_TRUE(*r.stopBandRatioSolved);
  ASSERT_TRUE(r.solvedRatio && r.stopBandRatio && r.stopBandFrequencyRatio);
  EXPECT_TRUE(RelL(*r.solvedRatio, want, 1e-12L));
  // With the ratio given by its attenuation the function's own edge becomes the ratio.
  EXPECT_EQ(*r.stopBandRatio, *r.evenOrderMapConstant);
  // This equality and the reference comparison after it together tie the stop-band frequency to
  // the expected ratio as well.
  EXPECT_EQ(*r.stopBandFrequencyRatio, *r.stopBandRatio);
  EXPECT_TRUE(RelL(*r.stopBandRatio, want, 1e-12L));
  EXPECT_TRUE(Untouched());
}

// Each refusal comes back in the result, in the box's words, with the function invalid;
// nothing is shown until a wrapper shows it, and then in the same words.
TEST_F(ClassicalTest, RefusalsComeBackInTheResultAndTheWrappersShowThem) {
  // valid is the expected state of the function after the refusal, and a null line2 means that the
  // message has no second line.
  struct Case {
    const char* name;
    std::function<ClassicalInputs()> inputs;
    std::function<ClassicalResult(const ClassicalInputs&)> build;
    std::function<void()> wrapper;
    const char* line1;
    const char* line2;
    bool valid;
  };
  auto asymmetric = [](ClassicalInputs in, std::initializer_list<long double> zeros) {
    in.filterOrderHi = 2;
    in.bandPassClass = true;
    in.lowPassClass = false;
    in.passBandWidth = 0.5;
    // The lower edge solves l (l + 0.5) = 1, so the band has its geometric centre at 1: the edges
    // are about 0.7808 and 1.2808. The zeros 0.8 and 0.7 therefore lie below the centre, and 1.5,
    // 2 and 3 above it.
    in.lowerBandEdge = (std::sqrt(4.25) - 0.5) / 2.0;
    in.upperBandEdge = in.lowerBandEdge + 0.5;
    ZerosOf(in, zeros);
    return in;
  };
  const Case cases[] = {
      {"Butterworth order 0", [] { return LowPassInputs(2, 0); }, ButterworthPrototypeFunction, BuildButterworthPrototype,
       "Buttorworth Filter Minimum Order Is 1.", nullptr, false},
      {"Butterworth zeros below the centre", [&] { return asymmetric(LowPassInputs(2, 4), {0.8L, 0.7L}); },
       ButterworthPrototypeFunction, BuildButterworthPrototype, "Number of Zeros Less Than Center Frequency",
       "Cannot Exceed Half the High Order.", false},
      {"Chebyshev I ripple 0", [] { return LowPassInputs(3, 4, 0.0L); }, ChebyshevIPrototypeFunction,
       BuildChebyshevIPrototype, "Passband Ripple Cannot be Zero", nullptr, false},
      {"Chebyshev I order 0", [] { return LowPassInputs(3, 0, 1.0L); }, ChebyshevIPrototypeFunction,
       BuildChebyshevIPrototype, "Chebyshev Type I Filter Minimum Order Is 1.", nullptr, false},
      {"Chebyshev I zeros above the centre", [&] { return asymmetric(LowPassInputs(3, 4, 1.0L), {1.5L, 2.0L, 3.0L}); },
       ChebyshevIPrototypeFunction, BuildChebyshevIPrototype, "Number of Zeros Greater Than Center Frequency",
       "Cannot Exceed Half the Low Order.", false},
      {"elliptic ripple 0", [] { return StopBandInputs(6, 4, 1.5L, 0.0L); },
       [](const ClassicalInputs& in) { return EllipticPrototypeFunction(in, param{}); },
       [this] { BuildEllipticPrototype(controls); },
       "Passband Ripple Cannot be Zero", nullptr, false},
      // The asymmetric Chebyshev II starts from a Chebyshev I function: its refusal of a
      // ripple of 0 is handed on, and the Chebyshev II design goes on to a valid function.
      {"asymmetric Chebyshev II ripple 0", [&] { return asymmetric(StopBandInputs(4, 4, 1.5L, 0.0L), {}); },
       ChebyshevIIPrototypeFunction, [this] { BuildChebyshevIIPrototype(controls); }, "Passband Ripple Cannot be Zero",
       nullptr, true},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh fixture: the wrapper of the case before has left a report, and the
    // checks below expect none before the wrapper and exactly one after it.
    SetUp();
    const ClassicalInputs in = c.inputs();
    const ClassicalResult r = c.build(in);
    EXPECT_EQ(r.function.valid != 0, c.valid) << c.name;
    ASSERT_EQ(r.refusals.size(), 1u) << c.name;
    EXPECT_EQ(r.refusals[0].heading, "ERROR!") << c.name;
    EXPECT_EQ(r.refusals[0].line1, c.line1) << c.name;
    // Comparing optionals keeps a message without a second line apart from one whose second line
    // is empty.
    EXPECT_EQ(r.refusals[0].line2, c.line2 ? std::optional<std::string>(c.line2) : std::nullopt) << c.name;
    EXPECT_TRUE(morvane::ErrorBoxReports().empty()) << c.name;
    // The wrappers take no ClassicalInputs, so the same inputs are stored in the design values
    // first; otherwise the two refusals would not answer the same question.
    UseInputs(in);
    stopBandRatio = in.stopBandRatio;
    c.wrapper();
    ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u) << c.name;
    EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, c.line1) << c.name;
    EXPECT_EQ(morvane::ErrorBoxReports()[0].line2, r.refusals[0].line2) << c.name;
    // The wrapper has to leave the same validity as the function gave, including the last case,
    // where a notice is shown and the prototype is still valid.
    EXPECT_EQ(classicalProto.valid != 0, c.valid) << c.name;
  }
}

// What each wrapper leaves behind is what its function returned for the design values:
// the characteristic function and every value the build writes.
TEST_F(ClassicalTest, WrappersWriteBackWhatTheFunctionsReturn) {
  // design stores the inputs in the design values and controls, function evaluates them without
  // writing, and wrapper runs the build whose effects are then compared.
  struct Case {
    const char* name;
    std::function<void(DesignControlState&)> design;
    std::function<ClassicalResult()> function;
    std::function<void()> wrapper;
  };
  const Case cases[] = {
      {"Chebyshev I with a cut-off of 2 dB",
       [](DesignControlState&) {
         UseInputs(LowPassInputs(3, 5, 1.0L));
         // The cut-off of 2 dB differs from the 1 dB ripple, so the build cannot simply take the
         // ripple edge as its cut-off.
         standardCutOff = 0;
         passBandAtten = -2.0;
       },
       [] { return ChebyshevIPrototypeFunction(CurrentClassicalInputs()); }, BuildChebyshevIPrototype},
      {"Chebyshev II by its attenuation",
       [](DesignControlState&) {
         UseInputs(StopBandInputs(4, 5, 1.5L, 0.0L));
         stopBandRatio = 1.5L;
         // The search flag is raised beforehand, so that its return to 0, checked at the end, is a
         // visible write.
         stopBandByAtten = stopBandSearchActive = 1;
         stopBandAtten = 50.0;
       },
       [this] { return ChebyshevIIPrototypeFunction(CurrentClassicalInputs(controls)); },
       [this] { BuildChebyshevIIPrototype(controls); }},
      {"elliptic by its attenuation, ratio 0.8",
       [](DesignControlState&) {
         UseInputs(StopBandInputs(6, 4, 0.8L, 1.0L));
         stopBandRatio = 0.8L;
         stopBandByAtten = 1;
         stopBandAtten = 40.0;
       },
       [this] { return EllipticPrototypeFunction(CurrentClassicalInputs(controls), classicalProto.design); },
       [this] { BuildEllipticPrototype(controls); }},
      {"Hourglass zig-zag in multi-precision",
       [](DesignControlState& shown) {
         shown.zigZag = {true, true};
         UseInputs(StopBandInputs(5, 9, 1.5L, 0.0L));
         stopBandRatio = 1.5L;
         // These lines follow UseInputs because the inputs it stores describe a low pass, and they
         // turn the design into a band pass.
         bandPassClass = 1;
         lowPassClass = 0;
         passBandWidth = 0.1;
       },
       [this] { return HourglassPrototypeFunction(CurrentClassicalInputs(controls)); },
       [this] { BuildHourglassPrototype(controls); }},
  };
  for (const Case& c : cases) {
    SetUp();
    c.design(controls);
    // The function has to run before the wrapper. The wrapper overwrites values that are also
    // inputs, such as the stop-band ratio, and the other order would feed its results back in.
    const ClassicalResult r = c.function();
    ASSERT_TRUE(r.function.valid) << c.name;
    c.wrapper();
    // Exact equality is right here: both sides come from the same calculation on the same inputs,
    // so not even the last bit may differ.
    EXPECT_EQ(classicalProto.numerator, r.function.numerator) << c.name;
    EXPECT_EQ(classicalProto.denominator, r.function.denominator) << c.name;
    EXPECT_EQ(classicalProto.design.frequencyScale, r.function.design.frequencyScale) << c.name;
    // Compared in every case: when the result holds no constant, the wrapper must leave 0. The
    // optional values below are compared only when the result holds them.
    EXPECT_EQ(evenOrderMapConstant, r.evenOrderMapConstant.value_or(0.0L)) << c.name;
    if (r.rippleFactor) {
      EXPECT_EQ(rippleFactor, *r.rippleFactor) << c.name;
    }
    if (r.cutOffScale) {
      EXPECT_EQ(cutOffScale, *r.cutOffScale) << c.name;
    }
    if (r.stopBandRatio) {
      EXPECT_EQ(stopBandRatio, *r.stopBandRatio) << c.name;
    }
    // One solved ratio is written to two places, the found and the entered value, and both must
    // agree with it.
    if (r.solvedRatio) {
      EXPECT_EQ(stopBandRatioFound, *r.solvedRatio) << c.name;
      EXPECT_EQ(stopBandRatioEntered, *r.solvedRatio) << c.name;
    }
    if (r.stopBandRatioSolved) {
      EXPECT_EQ(stopBandRatioSolved != 0, *r.stopBandRatioSolved) << c.name;
    }
    if (r.stopBandFrequencyRatio) {
      EXPECT_TRUE(RelL(stopBandFrequency, *r.stopBandFrequencyRatio, 1e-15L)) << c.name;
    }
    if (r.stopBandSearchEnded) {
      EXPECT_EQ(stopBandSearchActive, 0) << c.name;
    }
    if (r.preciseGain) {
      EXPECT_EQ(ToLongDouble(preciseProtoGain), ToLongDouble(*r.preciseGain)) << c.name;
    }
    // Both sides are brought to long double first, so agreement is required at that precision and
    // not in the digits beyond it.
    if (r.preciseFunction) {
      EXPECT_EQ(ToPolyl(preciseProto.numerator), ToPolyl(r.preciseFunction->numerator)) << c.name;
    }
  }
}

}  // namespace
