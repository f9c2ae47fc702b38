/*
 * Lays out, as constant data, how the search for each of six section shapes proceeds: which
 * elements are solved for, which coefficients they must match and how later attempts vary the
 * start. Small constexpr builders turn brace lists into rows and target lists, named arrays
 * collect these, and one final table ties them together through spans. A caller fetches a shape's
 * table by number and only reads it. The pieces depend on each other: solve list length, the
 * alternative's n and a target list's size must agree, and a reciprocal rule's threshold must fit
 * its schedule's attempt numbers.
 */
#include "active/possab_tables.h"

namespace possab {
namespace {

using L = ElementList;

// A row holds at most three presets. The loop has no check of its own, but the schedules are
// constexpr, so a fourth preset stops the build instead of writing past the array.
constexpr ScheduleRow row(int k, ElementList list, std::initializer_list<Preset> presets = {}, bool last = false) {
  ScheduleRow r;
  r.attempt = k;
  r.list = list;
  for (const Preset& p : presets) r.presets[r.presetCount++] = p;
  r.last = last;
  return r;
}
// For rows that change only start values: the empty list has count 0, which leaves the current
// solve list in force. Because this overload takes bare braces as element and value pairs, rows
// with a new solve list write L{...} explicitly.
constexpr ScheduleRow row(int k, std::initializer_list<Preset> presets, bool last = false) {
  return row(k, ElementList{}, presets, last);
}
// An empty list here means the closing attempt runs on the list already in force.
constexpr ScheduleRow lastRow(int k, ElementList list = {}) { return row(k, list, {}, true); }

// The ratio steps of element i: attempts 1 to 4 start it at 1.5, 2, 5 and 7.5, the fourth
// being the last (its partner is set to the reciprocal by the alternative's rule).
constexpr ScheduleRow kRatio[][4] = {
    {row(1, {{1, 1.5L}}), row(2, {{1, 2.0L}}), row(3, {{1, 5.0L}}), row(4, {{1, 7.5L}}, true)},
    {row(1, {{9, 1.5L}}), row(2, {{9, 2.0L}}), row(3, {{9, 5.0L}}), row(4, {{9, 7.5L}}, true)},
    {row(1, {{10, 1.5L}}), row(2, {{10, 2.0L}}), row(3, {{10, 5.0L}}), row(4, {{10, 7.5L}}, true)},
};
// Attempt 0 has no row, so it runs on the alternative's own set-up; with the four rows that makes
// five attempts. Under every(10, 7), attempt 1 puts x10 at 1.5 and x7 at 1/1.5, about 0.667, and
// attempt 4 ends with 7.5 and about 0.133.
constexpr std::span<const ScheduleRow> ratioOf1{kRatio[0]}, ratioOf9{kRatio[1]}, ratioOf10{kRatio[2]};
// Marks attempt 0 itself as the last, so the alternative gets its own set-up and no variation.
constexpr ScheduleRow kOneAttempt[] = {lastRow(0)};

// Denominator coefficient of s^k; b below is the numerator's, so b(0) is the numerator's constant
// term.
constexpr Target a(int k) { return {false, k}; }
constexpr Target b(int k) { return {true, k}; }
// Room for seven targets, the size of the longest lists below; an eighth would fail to compile in
// the constexpr arrays.
constexpr TargetList targets(std::initializer_list<Target> list) {
  TargetList t;
  for (const Target& x : list) t.t[t.n++] = x;
  return t;
}

// ---- shape 1: third order, second-degree numerator, first network variant ----
constexpr SkipRule kSkip1[] = {{Comparison::Flag, 0, 1}, {Comparison::Flag, 2, 4}};
// The list of six leaves out a(3), the coefficient this shape is normalised by, and the list of
// seven adds it. An alternative with n = 6 has as many unknowns as the first list has targets, one
// with n = 7 as many as the second.
constexpr TargetList kTargets1[] = {targets({a(0), a(1), a(2), b(0), b(1), b(2)}),
                                    targets({a(0), a(1), a(2), a(3), b(0), b(1), b(2)})};
// Element 7 stands in for one solved element at a time: the alternative starts from 3, 4, 5, 8, 9,
// 10, 23, and 7 takes the place of 8, then 9, then 10. The count stays at seven, as n requires.
constexpr ScheduleRow kShape1Alt3[] = {row(1, L{3, 4, 5, 7, 9, 10, 23}), row(2, L{3, 4, 5, 8, 7, 10, 23}),
                                       lastRow(3, L{3, 4, 5, 8, 9, 7, 23})};
// Attempts 1 to 3 put 6 in the place of 8, 5 and 9 in turn. Attempt 4 returns to the first of
// these lists and starts the ratio steps of x10, which is why the alternative's reciprocal rule is
// after(3, 10, 7): a row inserted before attempt 4 would need that 3 raised too.
constexpr ScheduleRow kShape1Alt4[] = {row(1, L{3, 4, 5, 6, 9, 23}), row(2, L{3, 4, 6, 8, 9, 23}),
                                       row(3, L{3, 4, 5, 8, 6, 23}), row(4, L{3, 4, 5, 6, 9, 23}, {{10, 1.5L}}),
                                       row(5, {{10, 2.0L}}), row(6, {{10, 5.0L}}), row(7, {{10, 7.5L}}, true)};
// Element 7 replaces each solved element once, in the order 8, 6, 5, 4, 3, 23, 9, and takes over
// the replaced one's position in the list.
constexpr ScheduleRow kShape1Alt5[] = {row(1, L{3, 4, 5, 6, 7, 9, 23}), row(2, L{3, 4, 5, 7, 8, 9, 23}),
                                       row(3, L{3, 4, 7, 6, 8, 9, 23}), row(4, L{3, 7, 5, 6, 8, 9, 23}),
                                       row(5, L{7, 4, 5, 6, 8, 9, 23}), row(6, L{3, 4, 5, 6, 8, 9, 7}),
                                       lastRow(7, L{3, 4, 5, 6, 8, 7, 23})};

// ---- shape 2: third order, third-degree numerator without constant, first variant ----
constexpr SkipRule kSkip2[] = {{Comparison::Flag, 0, 1}};
// Here a(0) is the normaliser and is missing from the shorter list. b(0) is in neither, as this
// numerator has no constant.
constexpr TargetList kTargets2[] = {targets({a(1), a(2), a(3), b(1), b(2), b(3)}),
                                    targets({a(0), a(1), a(2), a(3), b(1), b(2), b(3)})};
// The only attempt already carries a list: it has 10 where the alternative's own solve list has 9,
// still seven elements, so n = 7 holds.
constexpr ScheduleRow kShape2Alt2[] = {lastRow(0, L{3, 4, 5, 7, 8, 10, 23})};
// Each list of alternative 4 serves two attempts in a row.
constexpr ScheduleRow kShape2Alt4[] = {row(1, L{3, 4, 5, 6, 8, 10, 23}), row(2, L{3, 4, 5, 6, 8, 7, 23}),
                                       row(4, L{3, 4, 5, 6, 10, 9, 23}), row(6, L{3, 4, 5, 10, 8, 9, 23}),
                                       row(8, L{3, 4, 5, 7, 8, 10, 23}), lastRow(9)};
// Together with the alternative's own list, the third element runs through 8, 6 and 7 beside 9,
// then through the same three beside 10.
constexpr ScheduleRow kShape2Alt5[] = {row(1, L{3, 4, 5, 6, 9, 23}), row(2, L{3, 4, 5, 7, 9, 23}),
                                       row(3, L{3, 4, 5, 8, 10, 23}), row(4, L{3, 4, 5, 6, 10, 23}),
                                       lastRow(5, L{3, 4, 5, 7, 10, 23})};

// ---- shape 3: third order, second-degree numerator, second variant ----
constexpr SkipRule kSkip3And5[] = {{Comparison::Equal, 1, 3}, {Comparison::Equal, 5, 6},
                                   {Comparison::Above, 0, 1}, {Comparison::Above, 2, 4},
                                   {Comparison::Below, 0, 2}, {Comparison::Below, 1, 2},
                                   {Comparison::Below, 3, 4}, {Comparison::Below, 5, 6}};
// The list of five drops b(0) as well as the normaliser a(0); the longer ones bring back b(0)
// first, then a(0).
constexpr TargetList kTargets3[] = {targets({a(1), a(2), a(3), b(1), b(2)}),
                                    targets({a(1), a(2), a(3), b(0), b(1), b(2)}),
                                    targets({a(0), a(1), a(2), a(3), b(0), b(1), b(2)})};
// Three phases. Attempts 1 to 3 solve for 8 instead of 5 and set the unsolved x5 to 2, then 0.5.
// Attempts 4 and 5 swap back and do the same with x8. From attempt 6 on x9 takes the ratio steps,
// and after(5, 9, 7) sets x7 to its reciprocal, 0.5 at attempt 7.
constexpr ScheduleRow kShape3Alt3[] = {row(1, L{3, 4, 8, 10, 23}, {{8, 1.0L}}),
                                       row(2, {{5, 2.0L}}),
                                       row(3, {{5, 0.5L}}),
                                       row(4, L{3, 4, 5, 10, 23}, {{5, 1.0L}, {8, 2.0L}}),
                                       row(5, {{8, 0.5L}}),
                                       row(6, {{9, 1.5L}}),
                                       row(7, {{9, 2.0L}}),
                                       row(8, {{9, 5.0L}}),
                                       row(9, {{9, 7.5L}}, true)};
// Element 6 replaces 8, 7 and 5 in turn. In attempts 3 and 4 element 7 is among the solved ones,
// so its presets of 2 and 0.5 move the starting point of the solution and do not fix a value.
constexpr ScheduleRow kShape3Alt4[] = {row(1, L{3, 4, 5, 7, 6, 10, 23}), row(2, L{3, 4, 5, 6, 8, 10, 23}),
                                       row(3, L{3, 4, 6, 7, 8, 10, 23}, {{7, 2.0L}}), row(4, {{7, 0.5L}}, true)};
// Element 7 replaces 8, then 6. Attempts 3 and 4 return to the alternative's own list, where 7 is
// not solved for, so 2 and 0.5 are values it is held at.
constexpr ScheduleRow kShape3Alt5[] = {row(1, L{3, 4, 5, 6, 7, 10}), row(2, L{3, 4, 5, 7, 8, 10}),
                                       row(3, L{3, 4, 5, 6, 8, 10}, {{7, 2.0L}}), row(4, {{7, 0.5L}}, true)};

// ---- shape 4: third order, third-degree numerator without constant, second variant ----
constexpr SkipRule kSkip4[] = {{Comparison::Equal, 1, 2}, {Comparison::Equal, 3, 5}, {Comparison::Above, 0, 1},
                               {Comparison::Above, 2, 4}, {Comparison::Below, 0, 3}, {Comparison::Below, 1, 3},
                               {Comparison::Below, 2, 3}};
// With a(3) as normaliser, the list of five drops the s^3 coefficient of both polynomials; b(3)
// comes back at six and a(3) at seven.
constexpr TargetList kTargets4[] = {targets({a(0), a(1), a(2), b(1), b(2)}),
                                    targets({a(0), a(1), a(2), b(1), b(2), b(3)}),
                                    targets({a(0), a(1), a(2), a(3), b(1), b(2), b(3)})};
// Attempt 1 solves for 8 in the place of 5. Attempt 2 restores the original list and begins the
// ratio steps, in line with after(1, 9, 7).
constexpr ScheduleRow kShape4Alt2[] = {row(1, L{3, 4, 8, 10, 23}, {{8, 1.0L}}),
                                       row(2, L{3, 4, 5, 10, 23}, {{9, 1.5L}}),
                                       row(3, {{9, 2.0L}}),
                                       row(4, {{9, 5.0L}}),
                                       row(5, {{9, 7.5L}}, true)};
// The same three phases as alternative 3 of shape 3, with element 6 solved for as well, so the
// lists have six entries and n is 6.
constexpr ScheduleRow kShape4Alt4[] = {row(1, L{3, 4, 8, 6, 10, 23}),
                                       row(2, {{5, 2.0L}}),
                                       row(3, {{5, 0.5L}}),
                                       row(4, L{3, 4, 5, 6, 10, 23}, {{5, 1.0L}, {8, 2.0L}}),
                                       row(5, {{8, 0.5L}}),
                                       row(6, {{9, 1.5L}}),
                                       row(7, {{9, 2.0L}}),
                                       row(8, {{9, 5.0L}}),
                                       row(9, {{9, 7.5L}}, true)};
// Element 6 replaces 5, 7 and 8 in turn, then the original list returns with the ratio steps.
// Element 7 is solved for in that list, so the reciprocal after(3, 9, 7) gives it is a start
// value.
constexpr ScheduleRow kShape4Alt5[] = {row(1, L{3, 4, 6, 7, 8, 10, 23}), row(2, L{3, 4, 5, 6, 8, 10, 23}),
                                       row(3, L{3, 4, 5, 7, 6, 10, 23}), row(4, L{3, 4, 5, 7, 8, 10, 23}, {{9, 1.5L}}),
                                       row(5, {{9, 2.0L}}), row(6, {{9, 5.0L}}), row(7, {{9, 7.5L}}, true)};

// ---- shape 5: second order, more gain at DC than at high frequencies ----
constexpr TargetList kTargets5[] = {targets({a(1), a(2), b(1), b(2)}), targets({a(1), a(2), b(0), b(1), b(2)}),
                                    targets({a(0), a(1), a(2), b(0), b(1), b(2)})};
// Two passes over the ratios 1, 1.5, 2 and 5: attempts 0 to 3 solve for 5, attempts 4 to 7 for 8.
// Attempt 4 sets x1 back to 1, and every(1, 7) then makes x7 equal to 1 too.
constexpr ScheduleRow kShape5Alt3[] = {row(1, {{1, 1.5L}}), row(2, {{1, 2.0L}}), row(3, {{1, 5.0L}}),
                                       row(4, L{3, 4, 8, 23}, {{1, 1.0L}}), row(5, {{1, 1.5L}}), row(6, {{1, 2.0L}}),
                                       row(7, {{1, 5.0L}}, true)};
// Element 6 replaces 8, 7 and 5 in turn, keeping six unknowns.
constexpr ScheduleRow kShape5Alt4[] = {row(1, L{3, 4, 5, 7, 6, 23}), row(2, L{3, 4, 5, 6, 8, 23}),
                                       lastRow(3, L{3, 4, 6, 7, 8, 23})};
// Attempt 1 tries 8 in the place of 6; attempt 2 restores the list and starts the ratio steps,
// matching after(1, 1, 7).
constexpr ScheduleRow kShape5Alt5[] = {row(1, L{3, 4, 5, 8, 23}), row(2, L{3, 4, 5, 6, 23}, {{1, 1.5L}}),
                                       row(3, {{1, 2.0L}}), row(4, {{1, 5.0L}}), row(5, {{1, 7.5L}}, true)};

// ---- shape 6: second order, more gain at high frequencies than at DC ----
constexpr SkipRule kSkip6[] = {{Comparison::Equal, 1, 2}, {Comparison::Equal, 3, 5}, {Comparison::Above, 0, 1},
                               {Comparison::Above, 2, 4}, {Comparison::Below, 0, 3}, {Comparison::Below, 1, 3},
                               {Comparison::Below, 2, 3}, {Comparison::Below, 4, 5}};
// The normaliser is a(2), so the list of four drops both s^2 coefficients; b(2) returns at five
// and a(2) at six.
constexpr TargetList kTargets6[] = {targets({a(0), a(1), b(0), b(1)}), targets({a(0), a(1), b(0), b(1), b(2)}),
                                    targets({a(0), a(1), a(2), b(0), b(1), b(2)})};
// Row for row the same as kShape5Alt5; the two alternatives differ in their capacitor lists.
constexpr ScheduleRow kShape6Alt4[] = {row(1, L{3, 4, 5, 8, 23}), row(2, L{3, 4, 5, 6, 23}, {{1, 1.5L}}),
                                       row(3, {{1, 2.0L}}), row(4, {{1, 5.0L}}), row(5, {{1, 7.5L}}, true)};
// Attempts 4 to 8 step the ratio of x1 and x7 over 1, 1.5, 2, 5 and 7.5 on the third list.
constexpr ScheduleRow kShape6Alt5[] = {row(1, L{3, 4, 6, 7, 8, 23}), row(2, L{3, 4, 5, 6, 8, 23}),
                                       row(3, L{3, 4, 5, 7, 6, 23}), row(4, {{1, 1.0L}}),
                                       row(5, {{1, 1.5L}}), row(6, {{1, 2.0L}}),
                                       row(7, {{1, 5.0L}}), row(8, {{1, 7.5L}}, true)};

// Element 0 as the source is what switches the rule off; the -1 alone would apply it to all
// attempts.
constexpr Reciprocal none{-1, 0, 0};
// Attempts count from 0, so a threshold of -1 takes in the first one as well.
constexpr Reciprocal every(int from, int to) { return {-1, from, to}; }
// The threshold is exclusive: after(3, 10, 7) first acts at attempt 4.
constexpr Reciprocal after(int k, int from, int to) { return {k, from, to}; }

// Alternatives are indexed from 0, as in the array names. In each, a removed 6 or 8 has its x6 or
// x8 at 0 and a present one at 1, and alternatives 3 and 5 repeat the capacitors of 2 and 4 with 8
// added. The default n is the size of the shape's longest target list. The second-order shapes
// count 9 and 10 among the network-only elements, hence 9 to 22 instead of 11 to 22. The spans
// point into the arrays above, which must therefore keep static storage.
const ShapeTable kShapes[6] = {
    {3, true, 7, kSkip1, kTargets1,
     {{L{6, 8}, L{1, 2, 10}, L{3, 4, 5, 7, 9, 10, 23}, 7, 0, 0, kOneAttempt, none},
      {L{8}, L{1, 2, 10}, L{3, 4, 5, 6, 9, 23}, 6, 1, 0, ratioOf10, every(10, 7)},
      {L{6}, L{1, 2, 10}, L{3, 4, 5, 8, 9, 23}, 6, 0, 1, ratioOf10, every(10, 7)},
      {L{6}, L{1, 2, 10, 8}, L{3, 4, 5, 8, 9, 10, 23}, 7, 0, 1, kShape1Alt3, none},
      {kNone, L{1, 2, 10}, L{3, 4, 5, 8, 9, 23}, 6, 1, 1, kShape1Alt4, after(3, 10, 7)},
      {kNone, L{1, 2, 10, 8}, L{3, 4, 5, 6, 8, 9, 23}, 7, 1, 1, kShape1Alt5, none}},
     11, 22, {}},
    {0, true, 7, kSkip2, kTargets2,
     {{L{6, 8}, L{9, 3, 4, 23}, L{3, 4, 5, 7, 9, 10, 23}, 7, 0, 0, kOneAttempt, none},
      {L{8}, L{3, 4, 9, 23}, L{3, 4, 5, 6, 9, 23}, 6, 1, 0, ratioOf10, every(10, 7)},
      {L{6}, L{3, 4, 9, 23}, L{3, 4, 5, 7, 8, 9, 23}, 7, 0, 1, kShape2Alt2, none},
      {L{6}, L{3, 4, 9, 23, 8}, L{3, 4, 5, 8, 9, 23}, 6, 0, 1, ratioOf10, every(10, 7)},
      {kNone, L{3, 4, 9, 23}, L{3, 4, 5, 6, 8, 9, 23}, 7, 1, 1, kShape2Alt4, none},
      {kNone, L{3, 4, 9, 23, 8}, L{3, 4, 5, 8, 9, 23}, 6, 1, 1, kShape2Alt5, none}},
     11, 22, {}},
    {0, true, 7, kSkip3And5, kTargets3,
     {{L{6, 8}, L{3, 4, 10, 23}, L{3, 4, 5, 10, 23}, 5, 0, 0, ratioOf9, every(9, 7)},
      {L{8}, L{3, 4, 10, 23}, L{3, 4, 5, 6, 10, 23}, 6, 1, 0, ratioOf9, every(9, 7)},
      {L{6}, L{3, 4, 10, 23}, L{3, 4, 5, 7, 8, 10, 23}, 7, 0, 1, ratioOf9, every(9, 7)},
      {L{6}, L{3, 4, 10, 23, 8}, L{3, 4, 5, 10, 23}, 5, 0, 1, kShape3Alt3, after(5, 9, 7)},
      {kNone, L{3, 4, 10, 23}, L{3, 4, 5, 7, 8, 10, 23}, 7, 1, 1, kShape3Alt4, none},
      // element 23 is not solved for here: it keeps its start value 1
      {kNone, L{3, 4, 10, 23, 8}, L{3, 4, 5, 6, 8, 10}, 6, 1, 1, kShape3Alt5, none}},
     11, 22, {}},
    {3, true, 7, kSkip4, kTargets4,
     {{L{6, 8}, L{9, 1, 2}, L{3, 4, 5, 10, 23}, 5, 0, 0, ratioOf9, every(9, 7)},
      {L{8}, L{9, 1, 2}, L{3, 4, 5, 6, 10, 23}, 6, 1, 0, ratioOf9, every(9, 7)},
      {L{6}, L{9, 1, 2}, L{3, 4, 5, 10, 23}, 5, 0, 1, kShape4Alt2, after(1, 9, 7)},
      {L{6}, L{9, 1, 2, 8}, L{3, 4, 5, 7, 8, 10, 23}, 7, 0, 1, ratioOf9, every(9, 7)},
      {kNone, L{9, 1, 2}, L{3, 4, 5, 6, 10, 23}, 6, 1, 1, kShape4Alt4, after(5, 9, 7)},
      {kNone, L{9, 1, 2, 8}, L{3, 4, 5, 7, 8, 10, 23}, 7, 1, 1, kShape4Alt5, after(3, 9, 7)}},
     11, 22, {}},
    {0, false, 6, kSkip3And5, kTargets5,
     {{L{6, 8}, L{3, 4, 23}, L{3, 4, 5, 23}, 4, 0, 0, ratioOf1, every(1, 7)},
      {L{8}, L{3, 4, 23}, L{3, 4, 5, 6, 23}, 5, 1, 0, ratioOf1, every(1, 7)},
      {L{6}, L{3, 4, 23}, L{3, 4, 5, 7, 8, 23}, 6, 0, 1, ratioOf1, every(1, 7)},
      {L{6}, L{3, 4, 23, 8}, L{3, 4, 5, 23}, 4, 0, 1, kShape5Alt3, every(1, 7)},
      {kNone, L{3, 4, 23}, L{3, 4, 5, 7, 8, 23}, 6, 1, 1, kShape5Alt4, none},
      {kNone, L{3, 4, 23, 8}, L{3, 4, 5, 6, 23}, 5, 1, 1, kShape5Alt5, after(1, 1, 7)}},
     9, 22, {}},
    {2, false, 6, kSkip6, kTargets6,
     {{L{6, 8}, L{1, 2}, L{3, 4, 5, 23}, 4, 0, 0, ratioOf1, every(1, 7)},
      {L{8}, L{1, 2}, L{3, 4, 5, 6, 23}, 5, 1, 0, ratioOf1, every(1, 7)},
      {L{6}, L{1, 2}, L{3, 4, 5, 23}, 4, 0, 1, ratioOf1, every(1, 7)},
      {L{6}, L{1, 2, 8}, L{3, 4, 5, 7, 8, 23}, 6, 0, 1, ratioOf1, every(1, 7)},
      {kNone, L{1, 2}, L{3, 4, 5, 6, 23}, 5, 1, 1, kShape6Alt4, after(1, 1, 7)},
      {kNone, L{1, 2, 8}, L{3, 4, 5, 7, 8, 23}, 6, 1, 1, kShape6Alt5, after(3, 1, 7)}},
     9, 22, L{10, 9}},
};

}  // namespace

// A number outside 1 to 6 gets shape 1's table and no error: 0 and 7 both give entry 0, while 6
// gives entry 5. The reference stays valid for the whole run, as the table is static.
const ShapeTable& PositiveSabShape(int shape) { return kShapes[shape >= 1 && shape <= 6 ? shape - 1 : 0]; }

}  // namespace possab
