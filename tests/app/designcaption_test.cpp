// The design caption and the transformation block, read from the recording device: which
// lines a design gets, their texts (the numbers worked out by hand from closed forms, not by
// the program's formatter), where the heading, the two columns and the block sit, and how
// paper scales them.

#include "app/designcaption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/engnumbers.h"
#include "app/graphicsform.h"
#include "gui/gui.h"

namespace {

// Turns the angular frequencies of the designs into the expected hertz values, f = w / (2 pi).
constexpr double kPi = 3.14159265358979323846;

// One drawn text with the rectangle recorded for it. The tests take heights and widths from this
// cell, so their expected positions need no font metrics written down as numbers.
struct Text {
  std::string s;
  TRect cell;
  int height() const { return cell.Bottom - cell.Top; }
  int width() const { return cell.Right - cell.Left; }
};

// Keeps the text records and drops the other drawing operations. The order of drawing is kept, and
// the tests rely on it: the heading is texts[0] and the body starts at texts[1].
std::vector<Text> TextsOf(const TRecordingDevice* device) {
  std::vector<Text> out;
  for (const auto& r : device->records())
    if (r.op == TRecordingDevice::Op::Text) out.push_back({r.text, r.rect});
  return out;
}

// A fifth-order low-pass design at 1000 rad/s with a 3 dB pass band, no flags.
param LowPass(int type) {
  param d;
  // The number picks the name in the heading. In the cases below 0 gives Gaussian, 1 Linear Phase,
  // 2 Butterworth, 4 Chebyshev II, 6 Elliptic, 7 Custom, 8 Matched, 9 Delay and 10 Raised Cosine.
  d.filterType = type;
  d.filterOrder = 5;
  d.lowPass = true;
  d.referenceFrequency = 1000.0;
  // With more digits than the caption shows, this also checks the rounding to four digits: 3.0103
  // is written as 3.010 dB.
  d.passBandAtten = 3.0103;
  return d;
}

// The same fifth-order Butterworth design as a band pass. The kind of band is held in separate
// flags, so lowPass has to be cleared when bandPass is set; the reference frequency of 1000 rad/s
// then serves as the centre.
param BandPass() {
  param d = LowPass(2);
  d.lowPass = false;
  d.bandPass = true;
  return d;
}

// Runs the caption code against a recording window. The drawing functions take no canvas, so the
// fixture lends the handle of sheet_ to the canvas of graphics, lets them draw and reads the texts
// from the device of sheet_. Caption and Block wrap one such run each, between start and finish.
class DesignCaption : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    Application->CreateForm(graphics);
    sheet_ = new TForm(Application);
    sheet_->setClientWidth(900);
    sheet_->setClientHeight(600);
  }
  void TearDown() override {
    // Clears the global before the reset, so that it does not go on naming a form of this test.
    graphics = nullptr;
    Application->Reset();
  }
  // The texts DrawSpecCaption writes on the window, in drawing order.
  std::vector<Text> Caption(const param& d, int x = 450, int y = 100, bool transform = false, char align = 'C') {
    start();
    // The last argument selects the window, where lengths are plain pixels; the paper test passes
    // true and expects lengths scaled to the page.
    DrawSpecCaption(x, y, d, transform, align, false);
    return finish();
  }
  std::vector<Text> Block(const param& d, int x, int y) {
    start();
    // The caller sets the size of a lone block before drawing it. The paper test does the same
    // with a size scaled to the page.
    graphics->Canvas()->Font()->setSize(10);
    DrawTransformLine(d, x, y, false);
    return finish();
  }
  // Drops the earlier records first, so that a run returns its own texts and nothing of the run
  // before, then points the canvas of graphics at the window.
  void start() {
    sheet_->recording()->clearRecords();
    graphics->Canvas()->setHandle(sheet_->Canvas()->Handle());
    graphics->Canvas()->Font()->setName("Arial");
  }
  // Takes the borrowed handle back before reading, so that the canvas of graphics does not keep a
  // handle of the window between runs.
  std::vector<Text> finish() {
    graphics->Canvas()->setHandle(nullptr);
    return TextsOf(sheet_->recording());
  }
  TForm* sheet_ = nullptr;
};

// The body lines split into the left column (at the smallest x) and the right one.
struct Columns {
  std::vector<Text> left, right;
};
// Skips the heading, finds the smallest left edge among the other texts and sorts them by it: a
// line exactly there is in the left column, any other in the right one. A transformation block
// would therefore land in the right column, so this suits captions drawn without one.
Columns Split(const std::vector<Text>& texts) {
  Columns c;
  // A heading alone has no texts[1] to start the search from; both columns stay empty.
  if (texts.size() < 2) return c;
  int x0 = texts[1].cell.Left;
  for (std::size_t i = 1; i < texts.size(); ++i) x0 = std::min(x0, texts[i].cell.Left);
  for (std::size_t i = 1; i < texts.size(); ++i) (texts[i].cell.Left == x0 ? c.left : c.right).push_back(texts[i]);
  // Lines need not be drawn from top to bottom, so they are put in row order before they are
  // compared. The stable sort keeps lines of equal height on the page in drawing order.
  const auto byTop = [](const Text& a, const Text& b) { return a.cell.Top < b.cell.Top; };
  std::stable_sort(c.left.begin(), c.left.end(), byTop);
  std::stable_sort(c.right.begin(), c.right.end(), byTop);
  return c;
}

std::vector<std::string> Strings(const std::vector<Text>& texts) {
  std::vector<std::string> out;
  for (const Text& t : texts) out.push_back(t.s);
  return out;
}

// Each case holds a design and the texts worked out for it. The loop at the end draws the design,
// splits the caption and compares the heading, the two columns and the row of each line.
TEST_F(DesignCaption, LinesOfEachKindOfDesign) {
  struct Case {
    const char* name;
    param design;
    std::string heading;
    std::vector<std::string> left;
    // The row is listed because the right column can have gaps: the outer width of a diplexer
    // stands in row 2 with nothing above it.
    std::vector<std::pair<int, std::string>> right;  // fixed row, text
  };
  std::vector<Case> cases;
  // The design is taken by value, so the code below can go on changing one param and add it again
  // as the next case without altering those already listed.
  const auto add = [&](const char* name, param d, std::string heading, std::vector<std::string> left,
                       std::vector<std::pair<int, std::string>> right = {}) {
    cases.push_back({name, d, std::move(heading), std::move(left), std::move(right)});
  };
  const std::string f0 = "Pass Band Frequency = 1.000 KRad/Sec";
  const std::string atten = "Pass Band Attenuation = 3.010 dB";

  add("butterworth", LowPass(2), "5th Order Low Pass Butterworth", {f0, atten});
  param d = LowPass(2);
  // This flag drops the attenuation line. In the elliptic case below the ripple line stays all the
  // same.
  d.standardCutOff = true;
  add("butterworth standard cut-off", d, "5th Order Low Pass Butterworth", {f0});

  // Elliptic: the entered stop band (never the one found), divided by the frequency scale 2.
  param e = LowPass(6);
  e.passBandAtten = 3.0;
  // The ripple here and the stop band attenuation below are entered negative and expected without
  // the sign, as 1.000 dB and 60.00 dB.
  e.passBandRipple = -1.0;
  // Entered 3 over scale 2 gives a ratio of 1.5, and 3000 / 2 gives 1.500 KRad/Sec. Had the found
  // ratio been used, 9 / 2 would show as 4.5.
  e.stopBandRatio = 3.0;
  e.stopBandFrequency = 3000.0;
  e.stopBandByAtten = true;
  e.stopBandRatioFound = 9.0;
  e.stopBandFrequencyFound = 9000.0;
  e.frequencyScale = 2.0;
  e.stopBandAtten = -60.0;
  const std::vector<std::pair<int, std::string>> ellipticRight = {
      {0, "Stop Band Ratio = 1.5"}, {1, "Stop Band Frequency = 1.500 KRad/Sec"}, {2, "Stop Band Attenuation = 60.00 dB"}};
  e.standardCutOff = true;
  add("elliptic standard cut-off", e, "5th Order Low Pass Elliptic", {f0, "Pass Band Ripple = 1.000 dB"},
      ellipticRight);
  e.standardCutOff = false;
  add("elliptic", e, "5th Order Low Pass Elliptic",
      {f0, "Pass Band Attenuation = 3.000 dB", "Pass Band Ripple = 1.000 dB"}, ellipticRight);

  // Elliptic by ratio: the attenuation the design reached, not the attenuation edit's.
  e.stopBandByAtten = false;
  // Rounds to 50.61 at four digits. The entered -60 is still in the design, so taking the wrong
  // field would show 60.00.
  e.stopBandAttenReached = 50.607;
  add("elliptic by ratio", e, "5th Order Low Pass Elliptic",
      {f0, "Pass Band Attenuation = 3.000 dB", "Pass Band Ripple = 1.000 dB"},
      {{0, "Stop Band Ratio = 1.5"}, {1, "Stop Band Frequency = 1.500 KRad/Sec"}, {2, "Stop Band Attenuation = 50.61 dB"}});

  // Chebyshev II by attenuation: the stop band the prototype reached.
  param c2 = LowPass(4);
  c2.lowPass = false;
  c2.highPass = true;
  c2.filterOrder = 4;
  c2.standardCutOff = true;
  c2.stopBandByAtten = true;
  // Here the found values count: 3.6 / 2 = 1.8 and 3600 / 2 = 1800 rad/s. The entered ratio of 3
  // would show as 1.5.
  c2.stopBandRatio = 3.0;
  c2.stopBandRatioFound = 3.6;
  c2.stopBandFrequencyFound = 3600.0;
  c2.frequencyScale = 2.0;
  c2.stopBandAtten = 40.0;
  add("chebyshev II found stop band", c2, "4th Order High Pass Chebyshev II", {f0},
      {{0, "Stop Band Ratio = 1.8"}, {1, "Stop Band Frequency = 1.800 KRad/Sec"}, {2, "Stop Band Attenuation = 40.00 dB"}});
  // Order 2 with the even-order modification: no attenuation line.
  c2.filterOrder = 2;
  c2.evenOrderModification = true;
  add("chebyshev II order 2 modified", c2, "2nd Order High Pass Chebyshev II", {f0},
      {{0, "Stop Band Ratio = 1.8"}, {1, "Stop Band Frequency = 1.800 KRad/Sec"}});

  // Hertz: 1000 rad/s is 1000 / 2 pi = 159.15 Hz; the rise time 2 pi / 1000 s stays a time.
  param m = LowPass(8);
  m.hertzUnits = true;
  add("matched in hertz", m, "5th Order Matched",
      {"Rise Time = 6.283 mSec", "Pass Band Frequency = 159.2 Hz", atten});
  // Delay, ripple period 2: roll-off 2 * 0.5 * 1000 * (5 - 1) / pi rad/s = 202.64 Hz.
  param dl = LowPass(9);
  dl.hertzUnits = true;
  // In steps: 2 * 0.5 * 1000 * 4 / pi is 1273.24 rad/s, and dividing by 2 pi gives 202.64 Hz,
  // written with four digits as 202.6.
  dl.ripplePeriod2 = 2.0;
  add("delay with ripple period", dl, "5th Order Delay", {"Delay = 6.283 mSec", "Group Delay Roll Off = 202.6 Hz"},
      {{0, "Ripple Period = 2"}});
  dl = LowPass(9);
  add("delay maximally flat", dl, "5th Order Delay", {"Delay = 6.283 mSec", "Maximally Flat Group Delay"});
  // Optimising for time wins over the ripple period: with both set, the left column names the
  // optimisation and the right column stays empty.
  dl.optimizeTime = true;
  dl.ripplePeriod2 = 2.0;
  add("delay time optimised", dl, "5th Order Delay", {"Delay = 6.283 mSec", "Optimized for Time Response"});

  // Band pass by centre and width, and by its edges sqrt(1000^2 + 100^2) -+ 100.
  param bp = BandPass();
  bp.centreDefined = true;
  bp.bandWidth = 200.0;
  add("band pass centre", bp, "5th Order Band Pass Butterworth",
      {"Center Frequency = 1.000 KRad/Sec", "Pass Band Width = 200.0 Rad/Sec", atten});
  bp.hertzUnits = true;
  // A width is converted like a frequency: 200 pi rad/s divided by 2 pi is 100 Hz.
  bp.bandWidth = 200.0 * kPi;
  add("band pass centre in hertz", bp, "5th Order Band Pass Butterworth",
      {"Center Frequency = 159.2 Hz", "Pass Band Width = 100.0 Hz", atten});
  bp = BandPass();
  // The root is 1004.99, so the edges are 904.99 and 1104.99, written as 905.0 and 1.105 K. Their
  // product is 1000 squared, which keeps 1000 rad/s as the geometric centre.
  bp.lowerEdge = std::sqrt(1000.0 * 1000.0 + 100.0 * 100.0) - 100.0;
  bp.upperEdge = std::sqrt(1000.0 * 1000.0 + 100.0 * 100.0) + 100.0;
  // The note on the zeros takes no row of its own; it follows the lower corner on the same line,
  // after six blanks.
  bp.stopBandZeros = true;
  add("band pass edges", bp, "5th Order Band Pass Butterworth",
      {"Lower Corner Frequency = 905.0 Rad/Sec      Contains Stop Band Zeros", "Upper Corner Frequency = 1.105 KRad/Sec",
       atten});

  // Diplexers.
  param dp = BandPass();
  dp.bandPass = false;
  dp.diplexer1 = true;
  dp.diplexerType = 2;
  dp.centreDefined = true;
  // The two bands run from 100 to 400 and from 2000 to 4500 rad/s. Their geometric centres are
  // sqrt(100 * 400) = 200 and sqrt(2000 * 4500) = 3000, and their widths 300 and 2500.
  dp.lowerEdge = 100.0;
  dp.secondLowerEdge = 400.0;
  dp.secondUpperEdge = 2000.0;
  dp.upperEdge = 4500.0;
  add("diplexer 1 BP 2", dp, "5th Order BP/BP Diplexer Butterworth",
      {"Center Freqs = 200.0 & 3.000 KRad/Sec", "Band Widths = 300.0 & 2.500 KRad/Sec", atten});
  // The edges set above stay in the design, but this type is described by its two width fields
  // around the reference frequency.
  dp.diplexerType = 1;
  dp.bandWidth = 200.0;
  dp.secondBandWidth = 800.0;
  add("diplexer 1 BP 1", dp, "5th Order BP/BP Diplexer Butterworth",
      {"Center Frequency = 1.000 KRad/Sec", "Inner Band Width = 200.0 Rad/Sec", atten},
      {{2, "Outer Band Width = 800.0 Rad/Sec"}});
  dp.diplexer1 = false;
  dp.diplexer2 = true;
  dp.diplexerType = 0;
  add("diplexer 2 centre", dp, "5th Order BP/BS Diplexer Butterworth",
      {"Center Frequency = 1.000 KRad/Sec", "Band Pass Width = 200.0 Rad/Sec", atten},
      {{2, "Band Stop Width = 800.0 Rad/Sec"}});
  // By edges, the band stop takes rows 2 and 3 of the right column, so its last line stands one
  // row below the last line on the left.
  dp.centreDefined = false;
  dp.lowerEdge = 900.0;
  dp.upperEdge = 1100.0;
  dp.secondLowerEdge = 500.0;
  dp.secondUpperEdge = 2000.0;
  add("diplexer 2 edges", dp, "5th Order BP/BS Diplexer Butterworth",
      {"Band Pass Lower Frequency = 900.0 Rad/Sec", "Band Pass Upper Frequency = 1.100 KRad/Sec", atten},
      {{2, "Band Stop Lower Frequency = 500.0 Rad/Sec"}, {3, "Band Stop Upper Frequency = 2.000 KRad/Sec"}});

  // The type's own lines.
  param bes = LowPass(1);
  bes.besselEquiripple = true;
  bes.linearStopBand = true;
  bes.delayRipple = 1.0;
  bes.groupDelayRollOff = 1.5;
  add("bessel equiripple with stop band", bes, "5th Order Low Pass Linear Phase",
      {f0, "Group Delay Roll Off = 1.500 KRad/Sec", atten}, {{0, "With Stop Band"}, {1, "Ripple Magnitude = 1.0%"}});
  // With the ripple at zero the roll-off line gives way to the maximally flat one, and the ripple
  // period replaces the ripple magnitude on the right.
  bes.linearStopBand = false;
  bes.delayRipple = 0.0;
  bes.ripplePeriod = 0.0;
  add("bessel maximally flat", bes, "5th Order Low Pass Linear Phase", {f0, "Maximally Flat Group Delay", atten},
      {{0, "Ripple Period = 0"}});
  param g = LowPass(0);
  g.gaussianTransition = 2;
  add("gaussian transitional", g, "5th Order Low Pass Gaussian", {f0, atten}, {{0, "6 dB Transitional"}});
  param rc = LowPass(10);
  rc.cosineAlpha = 0.4;
  add("raised cosine", rc, "5th Order Raised Cosine", {f0, atten}, {{0, "Alpha = 0.40"}});
  param eq = LowPass(2);
  eq.delayEqualize = true;
  eq.equalizerOrder = 3;
  eq.equalizeStopBand = true;
  eq.equalizeTo = 3.01;
  add("equalised to a level", eq, "5th Order Low Pass Butterworth",
      {f0, atten, "Equalization Order = 3,  Equalized to 3.01 dB"});
  // The level of 3.01 stays set, but without this flag it is not written.
  eq.equalizeStopBand = false;
  add("equalised", eq, "5th Order Low Pass Butterworth", {f0, atten, "Equalization Order = 3"});

  // FIR designs.
  param fir = LowPass(2);
  fir.fir = true;
  // The heading counts taps, one more than the order: 30 gives 31. The name after it comes from
  // firType, so the filter type 2 left in the design does not show as Butterworth.
  fir.filterOrder = 30;
  fir.firType = 6;
  fir.kaiserParameter = 5.65;
  add("fir kaiser", fir, "31 Tap Low Pass Kaiser", {f0}, {{0, "Kaiser Constant = 5.65"}});
  fir.firType = 8;
  fir.rippleRatio = 2.0;
  fir.stopBandRatio = 1.5;
  fir.stopBandFrequency = 1500.0;
  fir.stopBandByAtten = true;
  // Although the stop band is set by attenuation, the Remez case expects the entered ratio 1.5 and
  // not this one. The two blanks at the end of its ripple text matter, since the strings are
  // compared exactly.
  fir.stopBandRatioFound = 9.0;
  add("fir remez", fir, "31 Tap Low Pass Remez", {f0, "Ripple Ratio = 2.000  "},
      {{0, "Stop Band Ratio = 1.5"}, {1, "Stop Band Frequency = 1.500 KRad/Sec"}});
  fir.firType = 7;
  fir.stopBandAtten = 80.0;
  add("fir dolph", fir, "31 Tap Low Pass Dolph-Chebyshev", {f0}, {{0, "Stop Band Attenuation = 80.00 dB"}});
  // A delay filter leaves out the band in its heading and has the delay as its one line, 2 pi /
  // 1000 s = 6.283 ms.
  fir.firType = 14;
  add("fir delay", fir, "31 Tap Delay Filter", {"Delay = 6.283 mSec"});

  // A custom design defined by a kind other than the prototype: the heading alone, and the
  // gain of a function given by its roots.
  param cu = LowPass(7);
  cu.customDefinition = 1;
  add("custom by kind", cu, "5th Order Low Pass Custom", {});
  cu.customType = 2;  // by its roots: no constant, gain 1
  add("custom by roots", cu, "5th Order Low Pass Custom", {"Gain = 1: the Product of the Root Factors"});
  // With both custom fields back at zero, the usual frequency and attenuation lines return.
  cu.customType = 0;
  cu.customDefinition = 0;
  add("custom prototype", cu, "5th Order Low Pass Custom", {f0, atten});

  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<Text> texts = Caption(k.design);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].s, k.heading);
    const Columns cols = Split(texts);
    EXPECT_EQ(Strings(cols.left), k.left);
    std::vector<std::string> right;
    for (const auto& r : k.right) right.push_back(r.second);
    // Must stop the test on a difference: the row check below indexes k.right by the lines found,
    // and a surplus line would read past its end.
    ASSERT_EQ(Strings(cols.right), right);
    // Left lines one under the other from row 0; right lines in their fixed rows.
    for (std::size_t r = 0; r < cols.left.size(); ++r)
      EXPECT_EQ(cols.left[r].cell.Top, 100 + int(r + 2) * cols.left[r].height()) << cols.left[r].s;
    for (std::size_t r = 0; r < cols.right.size(); ++r)
      EXPECT_EQ(cols.right[r].cell.Top, 100 + (k.right[r].first + 2) * cols.right[r].height()) << cols.right[r].s;
  }
}

// The numbers of the Hertz lines read back equal the closed forms to four digits.
TEST_F(DesignCaption, HertzNumbersReadBackToTheClosedForms) {
  param d = BandPass();
  d.hertzUnits = true;
  d.lowerEdge = std::sqrt(1000.0 * 1000.0 + 100.0 * 100.0) - 100.0;
  d.upperEdge = d.lowerEdge + 200.0;
  const Columns cols = Split(Caption(d));
  ASSERT_GE(cols.left.size(), 2u);
  // Rebuilds the text ParseEngValue expects from a caption line: the number, followed by the
  // prefix letter if the unit is more than plain Hz. A line ending in 1.105 KHz becomes 1.105K,
  // one ending in 144.0 Hz becomes 144.0.
  const auto value = [](const std::string& line) {
    const std::string number = line.substr(line.find("= ") + 2);
    std::string mantissa = number.substr(0, number.find(' '));
    const std::string rest = number.substr(number.find(' ') + 1);
    if (rest != "Hz") mantissa += rest.substr(0, 1);  // the prefix letter
    return static_cast<double>(ParseEngValue(mantissa));
  };
  // Four digits are off by at most half a unit of the last one. That is worst for a number
  // starting 1.000, where 0.0005 / 1 gives the relative bound 5e-4. The lower edge here is 144.03
  // Hz, written as 144.0.
  EXPECT_NEAR(value(cols.left[0].s), d.lowerEdge / (2 * kPi), 5e-4 * d.lowerEdge / (2 * kPi));
  EXPECT_NEAR(value(cols.left[1].s), d.upperEdge / (2 * kPi), 5e-4 * d.upperEdge / (2 * kPi));
  EXPECT_NE(cols.left[0].s.find(" Hz"), std::string::npos);
}

TEST_F(DesignCaption, HeadingAndColumnPositions) {
  // Centred heading; for an elliptic design the columns start 70 left of it; the right
  // column 15 right of the widest left line.
  param e = LowPass(6);
  e.stopBandRatio = 2.0;
  e.stopBandFrequency = 2000.0;
  e.passBandRipple = 0.5;
  e.stopBandAtten = 50.0;
  std::vector<Text> texts = Caption(e, 450, 100);
  const Text& heading = texts[0];
  EXPECT_EQ(heading.cell.Left, 450 - heading.width() / 2);
  EXPECT_EQ(heading.cell.Top, 100);
  Columns cols = Split(texts);
  ASSERT_EQ(cols.left.size(), 3u);
  ASSERT_EQ(cols.right.size(), 3u);
  int widest = 0;
  for (const Text& t : cols.left) widest = std::max(widest, t.width());
  EXPECT_EQ(cols.left[0].cell.Left, heading.cell.Left - 70);
  for (const Text& t : cols.right) EXPECT_EQ(t.cell.Left, heading.cell.Left - 70 + 15 + widest) << t.s;
  EXPECT_GT(heading.height(), cols.left[0].height());  // 18 over 8

  // Any other alignment ends the heading at x; a Butterworth column starts under it.
  texts = Caption(LowPass(2), 450, 100, false, 'R');
  // With the heading ending at x, its left edge depends on its width, and the next check shows
  // that the body follows it there.
  EXPECT_EQ(texts[0].cell.Right, 450);
  EXPECT_EQ(texts[1].cell.Left, texts[0].cell.Left);

  // A heading wider than twice x: it starts left of the window, the columns at 0.
  texts = Caption(LowPass(2), 40, 100);
  // Centred on 40, a heading wider than 80 has a negative left edge. Without that, the checks on
  // the limit at 0 would test nothing.
  ASSERT_GT(texts[0].width(), 80);
  EXPECT_LT(texts[0].cell.Left, 0);
  for (std::size_t i = 1; i < texts.size(); ++i) EXPECT_EQ(texts[i].cell.Left, 0) << texts[i].s;
  // The elliptic columns would start another 70 to the left, and must stop at 0 as well.
  texts = Caption(e, 40, 100);
  EXPECT_EQ(Split(texts).left[0].cell.Left, 0);
}

TEST_F(DesignCaption, TransformationBlockRightOfTheColumns) {
  param e = LowPass(6);
  e.stopBandRatio = 2.0;
  e.stopBandFrequency = 2000.0;
  e.stopBandAtten = 50.0;
  e.bilinear = true;
  e.samplePeriod = 1e-4;
  const std::vector<Text> texts = Caption(e, 450, 100, true);
  const Text& heading = texts[0];
  // The start value of x0 lies beyond any position in the 900 wide window, so the first body line
  // replaces it.
  int leftWidest = 0, rightWidest = 0, x0 = 1 << 20, h = 0;
  std::vector<Text> block;
  // Two passes are needed, since a line can be given to a column only once the smallest left edge
  // is known. The block is picked out by its text, because by position it would count as part of
  // the right column.
  for (std::size_t i = 1; i < texts.size(); ++i) {
    const Text& t = texts[i];
    if (t.s.rfind("Bilinear", 0) == 0 || t.s.rfind("Switch Rate", 0) == 0) {
      block.push_back(t);
      continue;
    }
    x0 = std::min(x0, t.cell.Left);
    h = t.height();
  }
  for (std::size_t i = 1; i < texts.size(); ++i) {
    const Text& t = texts[i];
    if (t.s.rfind("Bilinear", 0) == 0 || t.s.rfind("Switch Rate", 0) == 0) continue;
    (t.cell.Left == x0 ? leftWidest : rightWidest) =
        std::max(t.cell.Left == x0 ? leftWidest : rightWidest, t.width());
  }
  // With a block to make room for, the columns start 30 further left, 100 in all from the heading.
  EXPECT_EQ(x0, heading.cell.Left - 70 - 30);
  ASSERT_EQ(block.size(), 2u);
  // The 30 is two gaps of 15: the right column starts 15 past the widest left line, and the block
  // 15 past the widest right one.
  EXPECT_EQ(block[0].cell.Left, x0 + 30 + leftWidest + rightWidest);
  EXPECT_EQ(block[0].cell.Top, 100 + 2 * h);
  // A schematic's snapshot is continuous: its clock is a switch rate.
  EXPECT_EQ(block[1].s, "Switch Rate = 10.00 KHz");
}

TEST_F(DesignCaption, TransformationLines) {
  struct Case {
    const char* name;
    // A pointer to the flag lets the one loop below switch on a different transformation in each
    // case.
    bool param::*flag;
    bool prewarped;
    const char* text;
  };
  const Case cases[] = {
      {"bilinear prewarped", &param::bilinear, true, "Bilinear Transformation with Prewarping"},
      {"bilinear", &param::bilinear, false, "Bilinear Transformation with no Prewarping"},
      {"matched", &param::matchedZ, false, "Matched Z Transformation"},
      {"impulse", &param::impulseInvariant, false, "Impulse Invariant Transformation"},
      {"step", &param::stepInvariant, false, "Step Invariant Transformation"},
      {"modified impulse", &param::impulseModified, false, "Modified Impulse Invariant Transformation"},
      {"modified step", &param::stepModified, false, "Modified Step Invariant Transformation"},
      {"fir", &param::fir, false, "Finite Impulse Response"},
      {"fir approximation", &param::firApproximation, false, "FIR Approximation"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    param d;
    d.discrete = true;
    d.samplePeriod = 1.0 / 48000.0;
    d.*k.flag = true;
    // An approximation is an FIR design too. With both flags set, the text must name the
    // approximation.
    if (k.flag == &param::firApproximation) d.fir = true;
    d.prewarped = k.prewarped;
    const std::vector<Text> texts = Block(d, 30, 60);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].s, k.text);
    EXPECT_EQ(texts[0].cell.Left, 30);
    EXPECT_EQ(texts[0].cell.Top, 60);
    EXPECT_EQ(texts[1].s, "Sample Frequency = 48.00 KHz");
    // On the window the rows of the block are 15 apart: from y = 60 the name is at 60, the rate at
    // 75 and the correction at 90.
    EXPECT_EQ(texts[1].cell.Top, 75);
  }
  // No transformation: the sample frequency alone, one row down.
  param none;
  none.discrete = true;
  none.samplePeriod = 1.0 / 8000.0;
  std::vector<Text> texts = Block(none, 30, 60);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].s, "Sample Frequency = 8.000 KHz");
  EXPECT_EQ(texts[0].cell.Top, 75);
  // The sin(x)/x correction two rows down, by its order.
  const char* const orders[] = {"With Sin(X)/X Correction", "With 1st Order Sin(X)/X Correction",
                                "With 2nd Order Sin(X)/X Correction", "With 3rd Order Sin(X)/X Correction"};
  for (int order = 0; order <= 3; ++order) {
    // A fresh copy each time, so that the flags set here do not reach the checks after the loop.
    param d = none;
    d.bilinear = true;
    d.sincCorrection = true;
    d.sincCorrectionOrder = order;
    texts = Block(d, 30, 60);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].s, orders[order]);
    EXPECT_EQ(texts[2].cell.Top, 90);
  }
  // A zero period cannot divide: the rate reads as infinite.
  none.samplePeriod = 0.0;
  EXPECT_EQ(Block(none, 0, 0)[0].s, "Sample Frequency = inf Hz");
}

TEST_F(DesignCaption, PaperScalesLengthsAndFonts) {
  param e = LowPass(6);
  e.stopBandRatio = 2.0;
  e.stopBandFrequency = 2000.0;
  e.stopBandAtten = 50.0;
  e.bilinear = true;
  e.discrete = true;
  e.samplePeriod = 1e-3;
  // Drops pages printed earlier, so that the count of one page below refers to this document.
  Printer()->clearPages();
  Printer()->setOrientation(poLandscape);
  Printer()->BeginDoc();
  TCanvas* c = graphics->Canvas();
  c->setHandle(Printer()->Canvas()->Handle());
  c->Font()->setName("Arial");
  const int pw = Printer()->PageWidth(), ph = Printer()->PageHeight();
  const int x = pw / 2, y = ph / 2;
  DrawSpecCaption(x, y, e, true, 'C', true);
  // The size is scaled like a horizontal length and truncated: a page 3000 wide gives 3000 * 10 /
  // 1024 = 29.
  c->Font()->setSize(pw * 10 / 1024);
  DrawTransformLine(e, 100, 200, true);
  c->setHandle(nullptr);
  Printer()->EndDoc();
  ASSERT_EQ(Printer()->Pages().size(), 1u);
  const std::vector<Text> texts = TextsOf(Printer()->Pages()[0].surface.get());
  ASSERT_GE(texts.size(), 10u);
  const Text& heading = texts[0];
  EXPECT_EQ(heading.cell.Left, x - heading.width() / 2);
  // Fonts 18 and 10 scaled alike: their heights keep the ratio 1.8.
  const Text& first = texts[1];
  EXPECT_NEAR(double(heading.height()) / first.height(), 1.8, 0.05);
  // The two offsets are scaled and truncated one by one. A page 2000 wide gives 136 + 58 = 194,
  // while 100 scaled at once would give 195.
  const int x0 = heading.cell.Left - pw * 70 / 1024 - pw * 30 / 1024;
  EXPECT_EQ(first.cell.Left, x0);
  // Paper adds a margin above the body that the window does not have: with a page 7210 high, 7210
  // * 5 / 721 = 50.
  EXPECT_EQ(first.cell.Top, y + ph * 5 / 721 + 2 * first.height());
  // The lone block: rows PageHeight * 15 / 721 apart.
  const Text& sample = texts[texts.size() - 1];
  const Text& name = texts[texts.size() - 2];
  EXPECT_EQ(name.s, "Bilinear Transformation with no Prewarping");
  EXPECT_EQ(name.cell.Left, 100);
  EXPECT_EQ(sample.s, "Sample Frequency = 1.000 KHz");
  EXPECT_EQ(sample.cell.Top, 200 + ph * 15 / 721);
  // The right column 15 page units past the widest left line.
  int widest = 0;
  for (std::size_t i = 1; i < texts.size(); ++i)
    if (texts[i].cell.Left == x0) widest = std::max(widest, texts[i].width());
  bool ratio = false;
  for (const Text& t : texts)
    if (t.s == "Stop Band Ratio = 2") {
      ratio = true;
      EXPECT_EQ(t.cell.Left, x0 + pw * 15 / 1024 + widest);
    }
  // The position is checked only if the line turns up in the loop, so its absence has to fail
  // here.
  EXPECT_TRUE(ratio);
}

}  // namespace
