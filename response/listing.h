#pragma once
// The data table of a frequency or time graph record: the text the Text panel shows and
// that its Copy, Save and Print hand on unchanged (the ".dat"/".txt" table files).
//
// Lines: the graph title, the column heads, the units (frequency records only), a line
// holding one blank, then one line per point 0..N. Every field but the third value column
// is 12 characters, left-aligned and padded, so a reader can split the lines on blanks; a
// value in a padded field keeps at least two blanks before the next column (one with fewer
// digits where five would leave less).

#include <string>
#include <vector>

struct data;

// first, second and third choose the curves of the three value columns; a negative index
// leaves its column out. The third column of a time record also needs the impulse shown.
std::vector<std::string> ListResponseText(const data& record, int first, int second, int third);
