/*
 * Converts parts lists between three forms: file text, memo lines and sorted vectors of doubles.
 * Loading splits the text into lines and parses them, and the memo's lines go through the same
 * parser, so both accept the same syntax. Two formatters go the other way, a compact one for the
 * file and a spaced one with units for the memo. The parser keeps input order; the caller sorts
 * when it needs ascending values.
 */
#include "circuitwindows/partslist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/engnumbers.h"
#include "app/settingsfolder.h"

namespace {

std::vector<double>* kindOf(PartsList& list, char letter) {
  switch (letter) {
    case 'R': case 'r': return &list.resistorValues;
    case 'C': case 'c': return &list.capacitorValues;
    case 'L': case 'l': return &list.inductorValues;
    default: return nullptr;
  }
}

// 1, 2 or 5 times ten to the power, as the nearest double to its decimal text.
double decadeValue(int index, int firstExponent) {
  static constexpr int kMantissas[3] = {1, 2, 5};
  char text[32];
  // The number is built as text so that strtod rounds once, with no error piling up from repeated
  // multiplication. Index 37 with first exponent -1 gives mantissa 2 and exponent -1 + 12 = 11, so
  // "2e11".
  std::snprintf(text, sizeof text, "%de%d", kMantissas[index % 3], firstExponent + index / 3);
  return std::strtod(text, nullptr);
}

}  // namespace

std::string PartsFileName(int list) { return "parts" + std::to_string(list) + ".dat"; }

PartsList DefaultPartsList(int list) {
  PartsList p;
  p.titleLines.push_back("%Default Parts List " + std::to_string(list + 1));
  constexpr int kCount = 38;
  for (int i = 0; i < kCount; ++i) {
    p.resistorValues.push_back(decadeValue(i, -1));
    p.capacitorValues.push_back(decadeValue(i, -12));
    p.inductorValues.push_back(decadeValue(i, -9));
  }
  return p;
}

std::vector<std::string> SplitPartsText(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    // Without a further line feed the rest of the text is the last line. "R1\r\nC2" gives "R1" and
    // "C2", while "R1\n" gives just "R1", because the loop stops once start reaches the size.
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = next;
  }
  return lines;
}

PartsLines ParsePartsLines(const std::vector<std::string>& lines) {
  PartsLines out;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (line[0] == '%') {
      out.allTitles.push_back(line);
      if (int(out.list.titleLines.size()) < PartsList::titleCapacity) out.list.titleLines.push_back(line);
      continue;
    }
    std::vector<double>* values = kindOf(out.list, line[0]);
    if (values == nullptr) continue;
    std::size_t i = 1;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // A digit must come first, so a sign, a leading point or a word drops the line and no negative
    // value gets into a list.
    if (i >= line.size() || line[i] < '0' || line[i] > '9') continue;
    if (int(values->size()) >= PartsList::valueCapacity) continue;
    const long double v = ParseEngValue(std::string_view(line).substr(i));
    // The second test is for a value that is finite as a long double but too large for the double
    // that is stored.
    if (!std::isfinite(v) || !std::isfinite(double(v))) continue;
    values->push_back(double(v));
  }
  return out;
}

void SortPartValues(PartsList& list) {
  std::sort(list.resistorValues.begin(), list.resistorValues.end());
  std::sort(list.capacitorValues.begin(), list.capacitorValues.end());
  std::sort(list.inductorValues.begin(), list.inductorValues.end());
}

std::string FormatPartsFile(const std::vector<std::string>& titles, const PartsList& list) {
  std::string text;
  for (const std::string& t : titles) text += t + "\n";
  auto kind = [&text](char letter, const std::vector<double>& values) {
    for (double v : values) {
      text += letter;
      // The line feed is passed as the unit, so it ends up after the scale letter and closes the
      // line.
      text += FormatEngValueDouble(v, 6, true, "\n");
    }
  };
  kind('R', list.resistorValues);
  kind('C', list.capacitorValues);
  kind('L', list.inductorValues);
  return text;
}

std::vector<std::string> PartsListLines(const PartsList& list) {
  std::vector<std::string> lines;
  for (const std::string& t : list.titleLines)
    if (!t.empty() && t[0] == '%') lines.push_back(t);
  lines.push_back(" ");
  auto kind = [&lines](const char* letter, const std::vector<double>& values, const char* unit) {
    for (double v : values) lines.push_back(std::string(letter) + FormatEngValueDouble(v, 4, false, unit));
  };
  const bool r = !list.resistorValues.empty(), c = !list.capacitorValues.empty(),
             l = !list.inductorValues.empty();
  kind("R ", list.resistorValues, "Ohm");
  // Each separator looks ahead to the kinds that follow, so resistors and inductors without
  // capacitors still get one blank line between them, not two.
  if (r && (c || l)) lines.push_back(" ");
  kind("C ", list.capacitorValues, "F");
  if (c && l) lines.push_back(" ");
  kind("L ", list.inductorValues, "H");
  return lines;
}

PartsList LoadPartsList(int list) {
  const morvane::os::FileText file = ReadSettingsFile(PartsFileName(list));
  if (!file.done()) return DefaultPartsList(list);
  return ParsePartsLines(SplitPartsText(file.text)).list;
}
