#include "netlist/deck.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>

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
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (size > 0) {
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

void WriteAnalysisLines(NetlistSink& out, const std::string& plotNode, const PlotRanges& r, double minTime,
                        double maxTime) {
  const auto plot = [&](const char* kind, const char* quantity, double low, double high) {
    out.add(FormatText(".PLOT %s %s(%s) %s %s", kind, quantity, plotNode.c_str(), FormatShort(low).c_str(),
                       FormatShort(high).c_str()));
  };
  plot("AC", "VDB", r.dbMin, r.dbMax);
  plot("AC", "VP", r.phaseMin, r.phaseMax);
  plot("AC", "VG", r.delayMin, r.delayMax);
  out.add(".TRAN  " + FormatShort((maxTime - minTime) * 0.005) + " " + FormatShort(maxTime) + " " +
          FormatShort(minTime));
  plot("TRAN", "V", r.timeMin, r.timeMax);
}

void WriteNetlistDeck(NetlistSink& out, const NetlistFamily& family, bool withAnalyses, double minFrequency,
                      double maxFrequency, double minTime, double maxTime) {
  out.clear();
  out.beginUpdate();
  out.add("MULTIPLE ANALYSES");
  out.add("*");
  const std::string plotNode = family.writeCircuit(out);
  if (family.starBeforeSweep) out.add("*");
  if (family.acAnalysis) out.add(SweepLine(minFrequency, maxFrequency, family.digits));
  if (withAnalyses && !family.diplexerChannel) {
    // Two records on the heap (each is about 150 KB), the time limits kept apart from the
    // frequency ones.
    auto timeRecord = std::make_unique<data>();
    auto frequencyRecord = std::make_unique<data>();
    timeRecord->valid = 0;
    if (family.timeResponse) family.timeResponse(*timeRecord);
    frequencyRecord->valid = 0;
    if (family.frequencyResponse) family.frequencyResponse(*frequencyRecord);
    const PlotRanges ranges = RangesFromRecords(*timeRecord, *frequencyRecord);
    if (family.acAnalysis) {
      WriteAnalysisLines(out, plotNode, ranges, minTime, maxTime);
    } else {
      // Formatted whole: g++ 12 at -O3 warns (falsely) of a literal + string concatenation here.
      std::string tran = FormatText(".TRAN  %s %s %s", FormatShort((maxTime - minTime) * 0.005).c_str(),
                                    FormatShort(maxTime).c_str(), FormatShort(minTime).c_str());
      if (family.transientMaxStep > 0.0) tran += FormatText(" %s", FormatShort(family.transientMaxStep).c_str());
      out.add(tran);
      out.add(FormatText(".PLOT TRAN V(%s) %s %s", plotNode.c_str(), FormatShort(ranges.timeMin).c_str(),
                         FormatShort(ranges.timeMax).c_str()));
    }
  }
  if (withAnalyses || family.endWithoutAnalyses) out.add(".END");
  if (family.writeTrailer) family.writeTrailer(out);
  out.endUpdate();
}


