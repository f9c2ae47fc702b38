/*
 * Draws a filter design's caption as text on the canvas held by `graphics`, reading its values
 * from the design record it is given. The heading goes out first in a large font. One Columns
 * object then passes through the line writers, each testing the design's flags and adding the
 * lines that apply. The left column must be written before the right one, because the right one
 * starts beside the widest left line so far. The block about sampling is placed last, past the
 * summed widths of both columns, and can also be drawn alone.
 */
#include "app/designcaption.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/designparam.h"
#include "app/engnumbers.h"
#include "app/filtertype.h"
#include "app/graphicsform.h"
#include "gui/gui.h"

namespace {

constexpr double kTwoPi = 6.28318530717958647692;
constexpr double kPi = 3.14159265358979323846;
constexpr int kDigits = 4;

// A screen length on the target: on paper the page's share of the screen layout.
int Across(int k, bool print) { return print ? Printer()->PageWidth() * k / 1024 : k; }
// The multiplication comes before the integer division, so small amounts survive: k = 5 on a page
// 7210 high gives 36050 / 721 = 50.
int Down(int k, bool print) { return print ? Printer()->PageHeight() * k / 721 : k; }

// The format must take exactly one double. Text beyond 95 characters is cut off by snprintf.
std::string Printed(const char* format, double v) {
  char text[96];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// The format needs "%.*g": the star takes kDigits as its precision before v is read. %g drops
// trailing zeros, so 2.5 prints as "2.5".
std::string PrintedDigits(const char* format, double v) {
  char text[96];
  std::snprintf(text, sizeof text, format, kDigits, v);
  return text;
}

// Passes the order and then the level. A format with only %d leaves the level unused, which printf
// formatting allows; EqualizationLine relies on this.
std::string PrintedOrder(const char* format, int order, double level) {
  char text[128];
  std::snprintf(text, sizeof text, format, order, level);
  return text;
}

// 1 / v, infinite (and so written "inf") for a zero v.
double Reciprocal(double v) { return v != 0.0 ? 1.0 / v : HUGE_VAL; }

// The sign is dropped, so levels held as -3 and as 3 give the same text.
std::string Decibels(double v) { return FormatEngValueDouble(std::fabs(v), kDigits, true, "dB"); }

// The two columns of requirement lines under the heading. The left column writes its
// lines one under the other; the right column writes in fixed rows beside the widest left
// line measured so far.
class Columns {
 public:
  // Keeps the canvas pointer and a reference to the design, so both must outlive this object. The
  // font must already be set, since rows and widths are measured in the current one.
  Columns(TCanvas* canvas, const param& d, int x0, int y, bool print)
      : c_(canvas), d_(d), x0_(x0), y_(y), print_(print) {}

  // A frequency in the design's display unit; the value is held in rad/s.
  std::string Frequency(double radPerSecond, bool withUnit = true) const {
    // With the Hertz flag, 6283.185 rad/s becomes 1000 before formatting; otherwise the number is
    // shown as held.
    const double v = d_.hertzUnits ? radPerSecond / kTwoPi : radPerSecond;
    if (withUnit) return FormatEngValueDouble(v, kDigits, true, d_.hertzUnits ? "Hz" : "Rad/Sec");
    // Without a unit a value below a thousand would end in the blank before its unit.
    std::string text = FormatEngValueDouble(v, kDigits, true, "");
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  // The first line lands two text heights below y, leaving room for the heading. Each call moves
  // the next left line down one row.
  void Left(const std::string& s) {
    c_->TextOut(x0_, y_ + (leftRows_ + 2) * c_->TextHeight(s), s);
    leftWidth_ = std::max(leftWidth_, c_->TextWidth(s));
    ++leftRows_;
  }
  // The horizontal start uses the left width at the time of the call, so a longer left line
  // written later does not move it. The caller picks the row and nothing is counted here: using a
  // row twice would draw one text over another.
  void Right(int row, const std::string& s) {
    c_->TextOut(x0_ + Across(15, print_) + leftWidth_, y_ + (row + 2) * c_->TextHeight(s), s);
    rightWidth_ = std::max(rightWidth_, c_->TextWidth(s));
  }
  int leftWidth() const { return leftWidth_; }
  int rightWidth() const { return rightWidth_; }
  int rowHeight() const { return c_->TextHeight("H"); }

 private:
  TCanvas* c_;
  const param& d_;
  int x0_, y_;
  bool print_;
  int leftRows_ = 0;
  int leftWidth_ = 0;
  int rightWidth_ = 0;
};

bool BandClass(const param& d) { return d.bandPass || d.bandStop || d.diplexer1 || d.diplexer2; }

// BandLine appends this for band designs and the low-pass and high-pass branch of FrequencyLines
// for the others. The band branch there leaves it out, so the note is not repeated.
std::string ZerosSuffix(const param& d) {
  return d.stopBandZeros && (d.filterType == filterTypeCode(FilterType::Butterworth) || d.filterType == filterTypeCode(FilterType::ChebyshevI)) ? "      Contains Stop Band Zeros" : "";
}

// Writes the first half of a band's description, the centre or the lower edge. FrequencyLines
// follows with the matching half, the width or the upper edge.
void BandLine(Columns& col, const param& d) {
  if (!BandClass(d)) return;
  std::string line;
  if (d.centreDefined) {
    if (d.diplexer1 && d.diplexerType == 2) {
      // Each centre is the geometric mean of its band's edges: 100 Hz and 400 Hz give 200 Hz. The
      // absolute value keeps the root real when the edges differ in sign. Only the second number
      // carries the unit.
      line = "Center Freqs = " + col.Frequency(std::sqrt(std::fabs(d.lowerEdge * d.secondLowerEdge)), false) +
             " & " + col.Frequency(std::sqrt(std::fabs(d.secondUpperEdge * d.upperEdge)));
    } else {
      line = "Center Frequency = " + col.Frequency(d.referenceFrequency);
    }
  } else {
    line = std::string(d.diplexer2 ? "Band Pass Lower Frequency = " : "Lower Corner Frequency = ") +
           col.Frequency(d.lowerEdge);
  }
  col.Left(line + ZerosSuffix(d));
}

void FrequencyLines(Columns& col, const param& d) {
  const double f0 = d.referenceFrequency;
  if (d.lowPass || d.highPass) {
    // Times, not frequencies: the Hertz flag leaves them alone.
    const auto time = [&](const char* label) {
      // The time is one period of the reference frequency: 6283.185 rad/s gives 1 ms.
      col.Left(label + FormatEngValueDouble(kTwoPi * Reciprocal(f0), kDigits, true, "Sec"));
    };
    if ((d.filterType == filterTypeCode(FilterType::Matched) && !d.fir) || (d.fir && d.firType == 13)) time("Rise Time = ");
    if ((d.filterType == filterTypeCode(FilterType::Delay) && !d.fir) || (d.fir && d.firType == 14)) time("Delay = ");
    // For this FIR type the delay line stands alone, with no pass band line after it.
    if (d.fir && d.firType == 14) return;
    std::string line;
    if (d.filterType == filterTypeCode(FilterType::Delay) && !d.fir) {
      // The order of these tests sets the priority: time optimization first, then the ripple
      // magnitude, then the ripple period. RightColumn follows the same priority for its ripple
      // line.
      if (d.optimizeTime) {
        line = "Optimized for Time Response";
      } else if (d.delayRipple2 != 0.0) {
        line = "Group Delay Roll Off = " + col.Frequency(d.groupDelayRollOff * f0);
      } else if (d.ripplePeriod2 != 0.0) {
        // Worked example: period 1, order 5 and f0 = 6283.185 give 0.5 * 6283.185 * 4 / pi = 4000
        // rad/s, shown as about 636.6 Hz with the Hertz flag.
        line = "Group Delay Roll Off = " + col.Frequency(d.ripplePeriod2 * 0.5 * f0 * (d.filterOrder - 1) / kPi);
      } else {
        line = "Maximally Flat Group Delay";
      }
    } else {
      line = "Pass Band Frequency = " + col.Frequency(f0);
    }
    col.Left(line + ZerosSuffix(d));
    return;
  }
  if (!BandClass(d)) return;
  std::string line;
  if (d.centreDefined) {
    if (d.diplexer2) {
      line = "Band Pass Width = " + col.Frequency(d.bandWidth);
    } else if (d.diplexer1 && d.diplexerType == 1) {
      line = "Inner Band Width = " + col.Frequency(d.bandWidth);
    } else if (d.diplexer1 && d.diplexerType == 2) {
      line = "Band Widths = " + col.Frequency(std::fabs(d.lowerEdge - d.secondLowerEdge), false) + " & " +
             col.Frequency(std::fabs(d.secondUpperEdge - d.upperEdge));
    } else {
      line = "Pass Band Width = " + col.Frequency(d.bandWidth);
    }
  } else {
    line = std::string(d.diplexer2 ? "Band Pass Upper Frequency = " : "Upper Corner Frequency = ") +
           col.Frequency(d.upperEdge);
  }
  if (!(d.fir && d.firType == 14)) col.Left(line);
}

// Without the equiripple flag a Bessel design gets no line here. A non-zero magnitude or period is
// enough to show the roll-off.
void BesselDelayLine(Columns& col, const param& d) {
  if (d.filterType != filterTypeCode(FilterType::Bessel) || d.fir || !d.besselEquiripple) return;
  if (d.delayRipple != 0.0 || d.ripplePeriod != 0.0) {
    col.Left("Group Delay Roll Off = " + col.Frequency(d.groupDelayRollOff * d.referenceFrequency));
  } else {
    col.Left("Maximally Flat Group Delay");
  }
}

void PassBandLines(Columns& col, const param& d) {
  const bool rippleType = d.filterType == filterTypeCode(FilterType::ChebyshevI) || d.filterType == filterTypeCode(FilterType::Elliptic);
  if (d.fir) {
    if (d.firType == 8) col.Left("Ripple Ratio = " + FormatEngValueDouble(d.rippleRatio, kDigits, true, " "));
    return;
  }
  if (d.standardCutOff) {
    if (rippleType) col.Left("Pass Band Ripple = " + Decibels(d.passBandRipple));
    return;
  }
  if (d.filterType != filterTypeCode(FilterType::Delay)) col.Left("Pass Band Attenuation = " + Decibels(d.passBandAtten));
  if (rippleType) col.Left("Pass Band Ripple = " + Decibels(d.passBandRipple));
}

// Rows are fixed numbers chosen per case, so a line that does not apply leaves its row empty
// instead of pulling later ones up.
void RightColumn(Columns& col, const param& d) {
  const bool stopTypes = !d.fir && stopBandZerosType(d.filterType);
  const bool stopBand = stopTypes || (d.fir && d.firType >= 6 && d.firType <= 14);
  const bool diplexer = d.diplexer1 || d.diplexer2;
  // With the stop band given by its attenuation the prototype found the edge; the elliptic
  // and FIR designs keep the entered values.
  const bool found = d.stopBandByAtten && d.filterType != filterTypeCode(FilterType::Elliptic) && !d.fir;
  // A zero scale counts as 1 to keep the divisions below finite. The ratio and the frequency are
  // divided alike: a ratio of 3 with scale 1.5 shows 2.
  const double scale = d.frequencyScale != 0.0 ? d.frequencyScale : 1.0;
  if (stopBand && (stopTypes || d.firType == 8)) {
    col.Right(0, PrintedDigits("Stop Band Ratio = %.*g", (found ? d.stopBandRatioFound : d.stopBandRatio) / scale));
    if (!diplexer) {
      col.Right(1, std::string(d.lowPass || d.highPass ? "Stop Band Frequency = " : "Stop Band Width = ") +
                       col.Frequency((found ? d.stopBandFrequencyFound : d.stopBandFrequency) / scale));
    }
  }
  // Order 2 qualifies only without the even-order modification, and order 1 never does. Diplexers
  // have no stop band frequency line, so their attenuation moves up to row 1 and leaves rows 2 and
  // 3 to the second band.
  if (stopTypes && d.filterOrderHi == 0 &&
      (d.filterOrder > 2 || (d.filterOrder > 1 && !d.evenOrderModification))) {
    // A stop band given by its ratio or frequency leaves the attenuation to the design: the
    // caption says what it reached, not the attenuation edit's unused value.
    const double atten = d.stopBandByAtten ? d.stopBandAtten : d.stopBandAttenReached;
    col.Right(diplexer ? 1 : 2, "Stop Band Attenuation = " + Decibels(atten));
  }
  if (d.fir && d.firType == 7 && d.filterOrderHi == 0) col.Right(0, "Stop Band Attenuation = " + Decibels(d.stopBandAtten));
  if (d.diplexer2 || (d.diplexer1 && d.diplexerType == 1)) {
    if (d.centreDefined) {
      // The record has no separate second-band number; its diplexer-band mark stands for it.
      const bool outer = d.diplexerType == 1 || d.diplexerBands;
      col.Right(2, std::string(outer ? "Outer Band Width = " : "Band Stop Width = ") + col.Frequency(d.secondBandWidth));
    } else {
      col.Right(2, "Band Stop Lower Frequency = " + col.Frequency(d.secondLowerEdge));
      col.Right(3, "Band Stop Upper Frequency = " + col.Frequency(d.secondUpperEdge));
    }
  }
  if (d.fir && d.firType == 6) col.Right(0, PrintedDigits("Kaiser Constant = %.*g", d.kaiserParameter));
  if (d.fir && (d.firType == 9 || d.firType == 10)) col.Right(0, PrintedDigits("Alpha = %.*g", d.rolloffAlpha));
  if (!d.fir && d.filterType == filterTypeCode(FilterType::RaisedCosine)) col.Right(0, Printed("Alpha = %.2f", d.cosineAlpha));
  // The range test protects the table index: transition 1 reads entry 0, "3 dB Transitional", and
  // 5 reads the last entry.
  if (!d.fir && d.filterType == filterTypeCode(FilterType::Gaussian) && d.gaussianTransition >= 1 && d.gaussianTransition <= 5) {
    static const char* const transitions[] = {"3 dB Transitional", "6 dB Transitional", "9 dB Transitional",
                                              "12 dB Transitional", "15 dB Transitional"};
    col.Right(0, transitions[d.gaussianTransition - 1]);
  }
  if (!d.fir && d.filterType == filterTypeCode(FilterType::Bessel)) {
    if (d.linearStopBand) col.Right(0, "With Stop Band");
    if (d.besselEquiripple) {
      // The stop band note takes row 0 when present, which pushes the ripple line to row 1.
      const int row = d.linearStopBand ? 1 : 0;
      if (d.delayRipple == 0.0) col.Right(row, Printed("Ripple Period = %.4g", d.ripplePeriod));
      else col.Right(row, Printed("Ripple Magnitude = %.1f%%", d.delayRipple));
    }
  }
  if (!d.fir && d.filterType == filterTypeCode(FilterType::Delay) && !d.optimizeTime) {
    if (d.ripplePeriod2 != 0.0 && d.delayRipple2 == 0.0) {
      col.Right(0, PrintedDigits("Ripple Period = %.*g", d.ripplePeriod2));
    } else if (d.delayRipple2 != 0.0) {
      col.Right(0, Printed("Ripple Magnitude = %.1f%%", d.delayRipple2));
    }
  }
}

// Runs after RightColumn, so its width cannot shift that column, but it still counts in the left
// width that places the transformation block.
void EqualizationLine(Columns& col, const param& d) {
  if (!d.delayEqualize || d.equalizerOrder <= 0 || d.fir) return;
  col.Left(d.equalizeStopBand
               ? PrintedOrder("Equalization Order = %d,  Equalized to %.4g dB", d.equalizerOrder, d.equalizeTo)
               : PrintedOrder("Equalization Order = %d", d.equalizerOrder, 0.0));
}

}  // namespace

void DrawSpecCaption(int x, int y, const param& design, bool transformLine, char alignment, bool print) {
  if (graphics == nullptr) return;
  TCanvas* c = graphics->Canvas();
  // The font is set before the heading is measured, because its width decides where the heading
  // starts.
  c->Font()->setSize(Across(18, print));
  const std::string heading = DescribeDesign(design);
  const int width = c->TextWidth(heading);
  // With x = 500 and a heading 200 wide, 'C' starts it at 400 and any other character at 300.
  const int headingX = alignment == 'C' ? x - width / 2 : x - width;
  c->TextOut(headingX, y, heading);
  // A custom function defined by a kind other than the prototype has the heading alone;
  // one given by its roots says the gain it was given, as the roots carry none.
  const bool customKind = design.filterType == filterTypeCode(FilterType::Custom) && design.customDefinition > 0;
  if (customKind && design.customType != 2) return;

  // The columns move left of the heading to make room for wider content, and the shifts add up: on
  // screen, a start of 90 less 70 and 30 would be -10 and is held at 0.
  int x0 = headingX;
  if (stopBandZerosType(design.filterType)) x0 -= Across(70, print);
  if (transformLine) x0 -= Across(30, print);
  x0 = std::max(0, x0);
  if (print) y += Down(5, print);
  // The smaller font must be in place before the columns are written, since their row spacing and
  // widths come from it.
  c->Font()->setSize(print ? Across(10, print) : 8);

  Columns col(c, design, x0, y, print);
  if (customKind) {
    col.Left("Gain = 1: the Product of the Root Factors");
    return;
  }
  BandLine(col, design);
  FrequencyLines(col, design);
  BesselDelayLine(col, design);
  PassBandLines(col, design);
  RightColumn(col, design);
  EqualizationLine(col, design);
  if (transformLine) {
    // Starts level with the first row of the columns, which also lies two text heights below y.
    DrawTransformLine(design, x0 + Across(30, print) + col.leftWidth() + col.rightWidth(),
                      y + 2 * col.rowHeight(), print);
  }
}

void DrawTransformLine(const param& d, int x, int y, bool print) {
  if (graphics == nullptr) return;
  TCanvas* c = graphics->Canvas();
  const int step = Down(15, print);
  const char* name = nullptr;
  // The first flag set decides the name, so the order matters when several are set. With none set
  // the name's line stays blank, and the rate is still written one step lower.
  if (d.bilinear) {
    name = d.prewarped ? "Bilinear Transformation with Prewarping" : "Bilinear Transformation with no Prewarping";
  } else if (d.matchedZ) {
    name = "Matched Z Transformation";
  } else if (d.impulseInvariant) {
    name = "Impulse Invariant Transformation";
  } else if (d.stepInvariant) {
    name = "Step Invariant Transformation";
  } else if (d.impulseModified) {
    name = "Modified Impulse Invariant Transformation";
  } else if (d.stepModified) {
    name = "Modified Step Invariant Transformation";
  } else if (d.fir) {
    name = d.firApproximation ? "FIR Approximation" : "Finite Impulse Response";
  }
  if (name != nullptr) c->TextOut(x, y, name);
  // A discrete-time result is sampled; a switched-capacitor circuit is clocked.
  c->TextOut(x, y + step,
             std::string(d.discrete ? "Sample Frequency = " : "Switch Rate = ") +
                 FormatEngValueDouble(Reciprocal(d.samplePeriod), kDigits, true, "Hz"));
  // Order 0 selects the wording without a number. An order outside 0 to 3 writes nothing, which
  // keeps the index inside the table.
  if (d.sincCorrection) {
    static const char* const corrections[] = {"With Sin(X)/X Correction", "With 1st Order Sin(X)/X Correction",
                                              "With 2nd Order Sin(X)/X Correction",
                                              "With 3rd Order Sin(X)/X Correction"};
    if (d.sincCorrectionOrder >= 0 && d.sincCorrectionOrder <= 3)
      c->TextOut(x, y + 2 * step, corrections[d.sincCorrectionOrder]);
  }
}
