#pragma once
// The three lists of standard component values (resistors, capacitors, inductors) the user
// keeps, for example a supplier's catalogue, and their text files "parts0.dat" ..
// "parts2.dat" in the settings folder.
//
// A file holds one item a line: "%..." is a title line (the first ten are kept), "R", "C" or
// "L" (either case) followed by optional blanks and a number beginning with a digit is a
// value of that kind read as an engineering number ("R 4.7K", "c100p"); every other line,
// and a value after the 2500th of its kind, is skipped. Lines end in LF or CR LF and may be
// of any length. Written, a list is its title lines, then "R", "C" and "L" lines in ascending
// order, each value with six significant digits ("R1.50000 K").

#include <string>
#include <string_view>
#include <vector>

struct PartsList {
  static constexpr int valueCapacity = 2500;  // values of each kind
  static constexpr int titleCapacity = 10;

  std::vector<double> resistorValues;  // ohms
  std::vector<double> capacitorValues;  // farads
  std::vector<double> inductorValues;  // henries
  std::vector<std::string> titleLines;  // each with its leading "%"

  bool empty() const {
    return resistorValues.empty() && capacitorValues.empty() && inductorValues.empty();
  }
};

// "parts0.dat", "parts1.dat", "parts2.dat" for lists 0..2.
std::string PartsFileName(int list);

// The 1-2-5 series from 0.1 ohm, 1 pF and 1 nH, 38 values of each kind (to 200 G ohm, 2 F
// and 2 kH), with the title "%Default Parts List <list + 1>". Each value is the double
// nearest to its decimal form, not a product of rounded steps.
PartsList DefaultPartsList(int list);

// The lines of a file or a memo, read as above. The titles are every "%" line in order;
// the reader keeps all of them (the caller decides how many it stores).
struct PartsLines {
  PartsList list;
  std::vector<std::string> allTitles;
};
PartsLines ParsePartsLines(const std::vector<std::string>& lines);
// A file's text split into lines (LF or CR LF; a last line without an end counts).
std::vector<std::string> SplitPartsText(std::string_view text);

// Sorts each kind ascending.
void SortPartValues(PartsList& list);

// The file text: `titles` (all of them, each "%..." line), then the values of `list`.
std::string FormatPartsFile(const std::vector<std::string>& titles, const PartsList& list);

// The memo lines that show a list: its titles, a line " ", the resistors as "R 4.7 KOhm",
// then capacitors ("C 100 pF") and inductors ("L 1 H"), with 4 significant digits and a " "
// line between two kinds that both hold values.
std::vector<std::string> PartsListLines(const PartsList& list);

// The list from its file: the defaults when the file is missing or refused, else the file
// as read (an empty file gives an empty list). Ten titles are kept.
PartsList LoadPartsList(int list);
