#pragma once
// The search tables of the positive single-amplifier stage: for each of the six section
// shapes whose values are found on the symbolic network, which comparison skips which
// alternatives, how each alternative sets the network up (removed elements, capacitors,
// solved elements) and what each attempt of an alternative changes. The search walks these
// tables; they hold no code. Used only inside active/.

#include <initializer_list>
#include <span>

namespace possab {

// An ordered list of element numbers 1..23 (count -1: the empty removed set).
struct ElementList {
  int count = 0;
  int e[8] = {};

  constexpr ElementList() = default;
  constexpr ElementList(std::initializer_list<int> list) {
    for (int v : list) e[count++] = v;
  }
  constexpr bool has(int element) const {
    for (int i = 0; i < count; ++i)
      if (e[i] == element) return true;
    return false;
  }
};

inline constexpr ElementList kNone = [] {
  ElementList l;
  l.count = -1;
  return l;
}();

struct Preset {
  int element = 0;
  long double value = 0.0L;
};

// One attempt's changes: a new solve list (count 0: the list stays; a change stays in
// force for the later attempts of the alternative), presets of the start vector for this
// attempt only, and whether it is the alternative's last attempt.
struct ScheduleRow {
  int attempt = 0;
  ElementList list;
  Preset presets[3] = {};
  int presetCount = 0;
  bool last = false;
};

// Every attempt whose number is above `after` sets x[to] = 1 / x[from] once its presets
// are in (after = -1: every attempt); element 0 means no such rule.
struct Reciprocal {
  int after = -1;
  int from = 0;
  int to = 0;
};

struct Alternative {
  ElementList removed;
  ElementList capacitors;
  ElementList solve;
  int n = 0;
  long double x6 = 0.0L, x8 = 0.0L;
  std::span<const ScheduleRow> schedule;
  Reciprocal reciprocal;
};

// The comparison of the shape's coefficient pair (after normalisation) a skip rule needs:
// the single flag of shapes 1 and 2, or equal / above / below for the others.
enum class Comparison { Flag, Equal, Above, Below };

struct SkipRule {
  Comparison when;
  int from, to;
};

// A matched coefficient: the denominator's (a) or numerator's (b) coefficient of s^power.
struct Target {
  bool numerator = false;
  int power = 0;
};

struct TargetList {
  int n = 0;
  Target t[7] = {};
};

struct ShapeTable {
  // The coefficient the section is normalised by: the denominator's coefficient of s^power.
  int normaliserPower = 0;
  bool extended = false;
  int defaultN = 0;
  std::span<const SkipRule> skips;
  std::span<const TargetList> targets;
  Alternative alternatives[6];
  // The elements the network holds only as values (never components): from..to.
  int networkOnlyFrom = 11, networkOnlyTo = 22;
  // Elements set to 0 before each set-up (after the reset of the vector to 1).
  ElementList zeroedBeforeSetUp;
};

// Shape 1..6.
const ShapeTable& PositiveSabShape(int shape);

}  // namespace possab
