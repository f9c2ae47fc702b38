#include "netlist/deck.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "response/scale.h"



std::string NetlistLines::text() const {
  std::string all;
  for (const std::string& line : lines) {
    all += line;
    all += '\n';
  }
  return all;
}

std::string FormatText(const char* format, ...) {
  // One formatting pass into a buffer that holds every usual line; a longer text is
  // formatted again at its size.
  char line[256];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::string text;
  if (size > 0 && static_cast<size_t>(size) < sizeof line) {
    text.assign(line, static_cast<size_t>(size));
  } else if (size > 0) {
    text.resize(static_cast<size_t>(size) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(size));
  }
  va_end(again);
  return text;
}

std::string FormatValue(double value, int digits) { return FormatText("%.*G", digits, value); }

std::string FormatShort(double value) { return FormatText("%G", value); }

int DeckDigits(int recordDigits, bool withAnalyses) {
  if (!withAnalyses) return 20;
  return std::clamp(recordDigits, 1, 20);
}

std::string PulseRiseText(double designFrequency) {
  if (designFrequency >= 10000.0) return FormatText("%.4G", 1.0 / (1000.0 * designFrequency));
  return "0";
}

namespace {
constexpr double twoPi = 6.283185307179586;
}

std::string SweepLine(double minFrequency, double maxFrequency, int digits) {
  const std::string top = FormatValue(maxFrequency / twoPi, digits);
  if (minFrequency == 0.0) return ".AC LIN 200 0 " + top;
  return ".AC DEC 200 " + FormatValue(minFrequency / twoPi, digits) + " " + top;
}

PlotRanges RangesFromRecords(data& timeRecord, data& frequencyRecord) {
  PlotRanges r;
  ScaleGraphAxis(timeRecord, 0, timeRecord.limitMax, timeRecord.limitMin, timeRecord.divs, true);
  r.timeMin = timeRecord.limitMin[0];
  r.timeMax = timeRecord.limitMax[0];
  for (int axis = 0; axis < 3; ++axis)
    ScaleGraphAxis(frequencyRecord, axis, frequencyRecord.limitMax, frequencyRecord.limitMin, frequencyRecord.divs,
                   true);
  r.dbMin = frequencyRecord.limitMin[0];
  r.dbMax = frequencyRecord.limitMax[0];
  r.phaseMin = frequencyRecord.limitMin[1];
  r.phaseMax = frequencyRecord.limitMax[1];
  r.delayMin = frequencyRecord.limitMin[2];
  r.delayMax = frequencyRecord.limitMax[2];
  return r;
}

namespace {

// ".PLOT <kind> <quantity>(<node>) <quantity>(ref)": ngspice 39 reads a trailing "(lo,hi)"
// as limits of the x axis (a log frequency axis then refuses negative decibels and plots
// nothing), so the live card has no limits and ngspice scales the axis to the curves; the
// card above it, a comment, gives the program's own limits in the SPICE form "(lo,hi)" for
// a simulator that reads them as the plot's y range. The second curve is the reference
// node's, 0 dB, 0 degrees, no delay, 0 V: ngspice 39 scales a curve that is flat but for
// rounding (a resistive network's, a matched line's delay) to a range whose bounds
// overflow its tick counter and ends with a segmentation fault; beside a zero line the
// range always spans at least the curve's own distance from zero.
void WritePlot(NetlistSink& out, const char* kind, const char* quantity, const std::string& node, double low,
               double high) {
  out.add(FormatText("* .PLOT %s %s(%s) (%s,%s)", kind, quantity, node.c_str(), FormatShort(low).c_str(),
                     FormatShort(high).c_str()));
  out.add(FormatText(".PLOT %s %s(%s) %s(ref)", kind, quantity, node.c_str(), quantity));
}

}  // namespace

// Passes a circuit's lines on, and gives a coil that closes a loop of coils and voltage
// sources (a zig-zag or minimum-inductor ladder's coils to ground, a coil across a source) a
// resistor in series: at DC such a loop is a loop of shorts whose current nothing fixes, and
// ngspice's operating point, which both analyses start from, is then singular ("singular
// matrix", "gmin stepping failed"). The resistor is 1e-12 of the coil's reactance at the
// sweep's lowest frequency, so that it moves no swept value by more than about 1e-11 dB.
class CoilLoopBreaker : public NetlistSink {
 public:
  CoilLoopBreaker(NetlistSink& next, double lowestFrequency) : next_(next), lowest_(lowestFrequency) {}
  void clear() override { next_.clear(); }
  void beginUpdate() override { next_.beginUpdate(); }
  void endUpdate() override { next_.endUpdate(); }
  void add(const std::string& line) override {
    const char kind = line.empty() ? '*' : line[0];
    if (kind != 'L' && kind != 'V' && kind != 'E') {
      next_.add(line);
      return;
    }
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    if (w.size() < 4) {
      next_.add(line);
      return;
    }
    const std::string a = root(w[1]), b = root(w[2]);
    if (kind != 'L' || a != b) {
      parent_[a] = b;
      next_.add(line);
      return;
    }
    const double henries = std::strtod(w[3].c_str(), nullptr);
    const double lowest = std::isfinite(lowest_) && lowest_ > 0.0 ? lowest_ : 1.0;
    double ohms = 1e-12 * 2.0 * 3.14159265358979323846 * lowest * std::fabs(henries);
    if (!(ohms > 1e-30)) ohms = 1e-30;
    const std::string inner = w[0] + "_dc";
    std::string rewritten = w[0] + " " + w[1] + " " + inner;
    for (size_t i = 3; i < w.size(); ++i) rewritten += " " + w[i];
    next_.add(rewritten);
    next_.add("R" + inner + " " + inner + " " + w[2] + " " + FormatShort(ohms));
  }

 private:
  std::string root(const std::string& node) {
    std::string r = node;
    for (auto it = parent_.find(r); it != parent_.end() && it->second != r; it = parent_.find(r)) r = it->second;
    return r;
  }
  NetlistSink& next_;
  double lowest_;
  std::map<std::string, std::string> parent_;
};

std::string TransientLine(double start, double stop, double maxStep) {
  // Formatted whole: g++ 12 at -O3 warns (falsely) of a literal + string concatenation here.
  std::string tran = FormatText(".TRAN  %s %s %s", FormatShort((stop - start) * 0.005).c_str(),
                                FormatShort(stop).c_str(), FormatShort(start).c_str());
  if (maxStep > 0.0) tran += FormatText(" %s", FormatShort(maxStep).c_str());
  return tran;
}

void TransientSpan(const data& timeRecord, double minTime, double maxTime, double& start, double& stop) {
  start = minTime;
  stop = maxTime;
  if (timeRecord.valid != 0 && std::isfinite(timeRecord.xStart) && std::isfinite(timeRecord.xStop) &&
      timeRecord.xStop > timeRecord.xStart) {
    start = timeRecord.xStart;
    stop = timeRecord.xStop;
  }
}

void WriteAnalysisLines(NetlistSink& out, const std::string& plotNode, const PlotRanges& r, bool acAnalysis,
                        double start, double stop, double maxStep) {
  out.add("* The reference of the plots: 1 V in the sweep (0 dB), 0 V in the transient");
  out.add("Vref ref 0 AC 1");
  out.add(".SAVE V(" + plotNode + ") V(ref)");
  if (acAnalysis) {
    out.add(".PRINT AC VDB(" + plotNode + ") VP(" + plotNode + ") VG(" + plotNode + ")");
    WritePlot(out, "AC", "VDB", plotNode, r.dbMin, r.dbMax);
    WritePlot(out, "AC", "VP", plotNode, r.phaseMin, r.phaseMax);
    WritePlot(out, "AC", "VG", plotNode, r.delayMin, r.delayMax);
  }
  out.add(TransientLine(start, stop, maxStep));
  out.add(".PRINT TRAN V(" + plotNode + ")");
  WritePlot(out, "TRAN", "V", plotNode, r.timeMin, r.timeMax);
}

void WriteNetlistDeck(NetlistSink& out, const NetlistFamily& family, bool withAnalyses, double minFrequency,
                      double maxFrequency, double minTime, double maxTime) {
  out.clear();
  out.beginUpdate();
  out.add("MULTIPLE ANALYSES");
  out.add("*");
  CoilLoopBreaker circuitLines(out, minFrequency);
  std::string node = family.writeCircuit(circuitLines);
  const bool analyses = withAnalyses && !family.diplexerChannel;
  const size_t comma = node.find(',');
  if (withAnalyses && comma != std::string::npos) {
    // A balanced output: one node that follows the voltage across the load (an ideal
    // voltage-controlled source loads nothing), so that every plot and print names one
    // node; ngspice takes the group delay of one node only.
    out.add("* The voltage across the load, for the plots");
    out.add("Eout out 0 " + node.substr(0, comma) + " " + node.substr(comma + 1) + " 1");
    node = "out";
  }
  if (family.starBeforeSweep) out.add("*");
  if (family.acAnalysis) out.add(SweepLine(minFrequency, maxFrequency, family.digits));
  if (analyses) {
    // Two records on the heap (each is about 150 KB), the time limits kept apart from the
    // frequency ones.
    auto timeRecord = std::make_unique<data>();
    auto frequencyRecord = std::make_unique<data>();
    timeRecord->valid = 0;
    if (family.timeResponse) family.timeResponse(*timeRecord);
    frequencyRecord->valid = 0;
    if (family.frequencyResponse) family.frequencyResponse(*frequencyRecord);
    const PlotRanges ranges = RangesFromRecords(*timeRecord, *frequencyRecord);
    double start = 0.0, stop = 0.0;
    TransientSpan(*timeRecord, minTime, maxTime, start, stop);
    WriteAnalysisLines(out, node, ranges, family.acAnalysis, start, stop, family.transientMaxStep);
  }
  if (withAnalyses && family.diplexerChannel && family.acAnalysis) {
    // A channel's deck has the sweep alone; ngspice runs a deck only when it has something
    // to print or plot.
    out.add(".SAVE V(" + node + ")");
    out.add(".PRINT AC VDB(" + node + ") VP(" + node + ")");
  }
  if (withAnalyses || family.endWithoutAnalyses) out.add(".END");
  if (family.writeTrailer) family.writeTrailer(out);
  out.endUpdate();
}


