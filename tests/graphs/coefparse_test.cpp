// Parse-back of the coefficient texts: the "Copy Num / Den" text and the "Vectors" listing
// of sixth-order Butterworth designs are read back by a small reader of their grammar
// (bracketed vectors with "," between coefficients; the listing's fixed columns) and must
// give the coefficients the window holds, and scipy's. The standard functions are filled
// from the committed scipy table (tests/graphs/data/coeftext_butter.txt, written by
// gen_coeftext_reference.py); the cascades are our own factoring of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "graphs/coeftext.h"
#include "tests/support/scratch.h"

namespace {

using Vec = std::vector<long double>;  // highest power first
using Lines = std::vector<std::string>;

std::map<std::string, Vec> ReadScipyTable() {
  std::map<std::string, Vec> table;
  std::ifstream in(MORVANE_TEST_DATA "/coeftext_butter.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string name;
    int count = 0;
    s >> name >> count;
    Vec v;
    for (int i = 0; i < count; ++i) {
      std::string t;
      s >> t;
      v.push_back(std::strtold(t.c_str(), nullptr));
    }
    table[name] = v;
  }
  return table;
}

polyl FromFalling(const Vec& v) {
  polyl p;
  p.degree = static_cast<int>(v.size()) - 1;
  for (int k = 0; k <= p.degree; ++k) p.c[k] = v[v.size() - 1 - static_cast<std::size_t>(k)];
  return p;
}

template <class Poly>
Vec Falling(const Poly& p) {
  Vec v;
  for (int k = p.degree; k >= 0; --k) v.push_back(p.c[k]);
  return v;
}

// ---- the reader ----
// One coefficient: a decimal number, or a word of the given format at n bits and scale R.
struct Word {
  int format = 0;  // 0 decimal, 3 "Sign Fix Bin"
  int bits = 16;
  long double scale = 1.0L;
};

long double ReadCoefficient(const std::string& raw, const Word& w) {
  const std::size_t a = raw.find_first_not_of(' ');
  const std::size_t b = raw.find_last_not_of(' ');
  EXPECT_NE(a, std::string::npos) << "empty coefficient";
  if (a == std::string::npos) return NAN;
  const std::string t = raw.substr(a, b - a + 1);
  char* end = nullptr;
  if (w.format == 0) {
    const long double v = std::strtold(t.c_str(), &end);
    EXPECT_EQ(*end, '\0') << "not a decimal coefficient: '" << t << "'";
    return v;
  }
  // A two's-complement word of `bits` bits in (bits + 3) / 4 hex digits, filled on the right.
  const unsigned long long digits = std::strtoull(t.c_str(), &end, 16);
  EXPECT_EQ(*end, '\0') << "not a hex word: '" << t << "'";
  EXPECT_EQ(t.size(), static_cast<std::size_t>((w.bits + 3) / 4)) << t;
  long long word = static_cast<long long>(digits >> (4 * t.size() - w.bits));
  if (word >= (1LL << (w.bits - 1))) word -= 1LL << w.bits;
  return std::ldexp(static_cast<long double>(word), 1 - w.bits) * w.scale;
}

// Every "NAME = [c, c, ...]" line of a copy text, and "NAME = c" for the constant.
struct CopyText {
  std::map<std::string, std::vector<std::string>> vectors;
  std::map<std::string, std::string> constants;
};

CopyText ReadCopyText(const std::string& text) {
  CopyText out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t eol = text.find("\r\n", at);
    if (eol == std::string::npos) eol = text.size();
    const std::string line = text.substr(at, eol - at);
    at = eol + 2;
    const std::size_t eq = line.find(" = ");
    if (eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq);
    const std::string rhs = line.substr(eq + 3);
    if (!rhs.empty() && rhs.front() == '[') {
      EXPECT_EQ(rhs.back(), ']') << line;
      std::vector<std::string> items;
      std::stringstream body(rhs.substr(1, rhs.size() - 2));
      for (std::string item; std::getline(body, item, ',');) items.push_back(item);
      out.vectors[name] = items;
    } else {
      out.constants[name] = rhs;
    }
  }
  return out;
}

Vec Values(const std::vector<std::string>& items, const Word& w) {
  Vec v;
  for (const std::string& s : items) v.push_back(ReadCoefficient(s, w));
  return v;
}

// The standard listing: index in [0, 5), numerator in [5, column), denominator from column.
struct StandardColumns {
  Vec numerator, denominator;  // highest power first; numerator padded with NaN above its degree
};

StandardColumns ReadStandardListing(const Lines& lines, int column, const Word& first,
                                    const Word& second) {
  StandardColumns out;
  int expected = static_cast<int>(lines.size()) - 1;
  for (const std::string& l : lines) {
    EXPECT_GE(l.size(), static_cast<std::size_t>(column) + 1) << l;
    if (l.size() <= static_cast<std::size_t>(column)) break;
    EXPECT_EQ(std::stoi(l.substr(0, 5)), expected--) << l;
    const std::string num = l.substr(5, column - 5);
    out.numerator.push_back(num.find_first_not_of(' ') == std::string::npos
                                ? NAN
                                : ReadCoefficient(num, first));
    out.denominator.push_back(ReadCoefficient(l.substr(column), second));
  }
  return out;
}

// The cascade listing: "K = c", then per section a blank line, "Term i:", numerator, denominator.
struct SectionLines {
  std::string k;
  std::vector<std::vector<std::string>> numerators, denominators;
};

SectionLines ReadSectionListing(const Lines& lines) {
  SectionLines out;
  EXPECT_FALSE(lines.empty());
  if (lines.empty()) return out;
  EXPECT_EQ(lines[0].rfind("K = ", 0), 0u) << lines[0];
  out.k = lines[0].substr(4);
  const auto split = [](const std::string& l) {
    std::vector<std::string> items;
    std::stringstream s(l);
    for (std::string item; std::getline(s, item, ',');) items.push_back(item);
    return items;
  };
  for (std::size_t i = 1, term = 1; i + 3 < lines.size(); i += 4, ++term) {
    EXPECT_EQ(lines[i], "");
    EXPECT_EQ(lines[i + 1], "Term " + std::to_string(term) + ":");
    out.numerators.push_back(split(lines[i + 2]));
    out.denominators.push_back(split(lines[i + 3]));
  }
  EXPECT_EQ((lines.size() - 1) % 4, 0u) << "a section block cut short";
  return out;
}

// ---- checks ----
void ExpectRelative(const Vec& got, const Vec& want, long double tol, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const long double err = std::fabs(got[i] - want[i]);
    EXPECT_LE(err, tol * std::fabs(want[i])) << what << " [" << i << "] " << static_cast<double>(got[i])
                                              << " vs " << static_cast<double>(want[i]);
  }
}

// Within half a step R / 2^bits of the word.
void ExpectHalfStep(const Vec& got, const Vec& want, const Word& w, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  const long double half = std::ldexp(w.scale, -w.bits);
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_LE(std::fabs(got[i] - want[i]), half) << what << " [" << i << "]";
}

Vec Product(const Vec& a, const Vec& b) {
  Vec p(a.size() + b.size() - 1, 0.0L);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) p[i + j] += a[i] * b[j];
  return p;
}

// The whole function a cascade's parsed sections and constant stand for, scaled so the
// denominator leads with 1 (scipy's normalisation).
std::pair<Vec, Vec> Multiplied(long double k, const std::vector<Vec>& nums, const std::vector<Vec>& dens) {
  Vec n{k}, d{1.0L};
  for (const Vec& v : nums) n = Product(n, v);
  for (const Vec& v : dens) d = Product(d, v);
  const long double lead = d.front();
  for (auto& x : n) x /= lead;
  for (auto& x : d) x /= lead;
  // Drop vanishing leading numerator terms of a section written in falling powers.
  while (n.size() > 1 && n.front() == 0.0L) n.erase(n.begin());
  return {n, d};
}

constexpr long double kTextTol = 5e-15L;   // 15 significant digits
constexpr long double kScipyTol = 1e-12L;
const TerminationContext kNoGain{};

class CoefficientParseBack : public ::testing::Test {
 protected:
  void SetUp() override {
    table_ = ReadScipyTable();
    ASSERT_EQ(table_.size(), 4u) << "coeftext_butter.txt missing or short";
  }
  std::map<std::string, Vec> table_;
  // The copy texts, for tests/graphs/parse_coeftext.py.
  morvane::test::OutputFolder output_;
};

TEST_F(CoefficientParseBack, ContinuousStandardAndCascadeAt15Digits) {
  poly2l h;
  h.numerator = FromFalling(table_["analog_b"]);
  h.denominator = FromFalling(table_["analog_a"]);
  h.digits = 15;
  h.design.digits = 15;
  h.design.continuousForm = 1;
  const polyml none;

  // Standard: the copy text and the listing.
  const std::string copy = ContinuousCopyText(h, none, none, {}, false, kNoGain);
  const CopyText parsed = ReadCopyText(copy);
  const Word dec{};
  ExpectRelative(Values(parsed.vectors.at("NUM"), dec), Falling(h.numerator), kTextTol, "NUM");
  ExpectRelative(Values(parsed.vectors.at("DEN"), dec), Falling(h.denominator), kTextTol, "DEN");
  ExpectRelative(Values(parsed.vectors.at("DEN"), dec), table_["analog_a"], kScipyTol, "DEN/scipy");
  {
    std::ofstream f(output_ / "analog_standard.txt", std::ios::binary);
    f << copy;
  }

  const Lines listing = ContinuousListing(h, none, none, 15, kNoGain);
  const StandardColumns cols = ReadStandardListing(listing, 15 + 12, dec, dec);
  ExpectRelative(cols.denominator, Falling(h.denominator), kTextTol, "listing DEN");
  ASSERT_EQ(cols.numerator.size(), 7u);
  for (std::size_t i = 0; i + 1 < cols.numerator.size(); ++i) EXPECT_TRUE(std::isnan(cols.numerator[i]));
  EXPECT_LE(std::fabs(cols.numerator.back() - 1.0L), kTextTol);

  // Cascade: our factoring; its sections read back, and multiplied out they give scipy's.
  poly2l c = h;
  c.design.continuousForm = 2;
  polyml cascade(c);
  cascade.factored.design = c.design;
  ASSERT_EQ(cascade.count, 3);
  const CopyText sets = ReadCopyText(ContinuousCopyText(c, cascade, none, {}, false, kNoGain));
  const SectionLines blocks = ReadSectionListing(ContinuousListing(c, cascade, none, 15, kNoGain));
  ASSERT_EQ(blocks.numerators.size(), 3u);
  std::vector<Vec> nums, dens;
  for (int i = 1; i <= cascade.count; ++i) {
    const std::string n = "NUM" + std::to_string(i), d = "DEN" + std::to_string(i);
    nums.push_back(Values(sets.vectors.at(n), dec));
    dens.push_back(Values(sets.vectors.at(d), dec));
    ExpectRelative(nums.back(), Falling(cascade.section[i].numerator), kTextTol, n);
    ExpectRelative(dens.back(), Falling(cascade.section[i].denominator), kTextTol, d);
    ExpectRelative(Values(blocks.numerators[i - 1], dec), nums.back(), 0.0L, "listing " + n);
    ExpectRelative(Values(blocks.denominators[i - 1], dec), dens.back(), 0.0L, "listing " + d);
  }
  const long double k = ReadCoefficient(sets.constants.at("CON"), dec);
  EXPECT_LE(std::fabs(k - cascade.overallConstant), kTextTol * std::fabs(cascade.overallConstant));
  EXPECT_EQ(ReadCoefficient(blocks.k, dec), k);
  const auto [n, d] = Multiplied(k, nums, dens);
  ExpectRelative(n, table_["analog_b"], kScipyTol, "cascade NUM/scipy");
  ExpectRelative(d, table_["analog_a"], kScipyTol, "cascade DEN/scipy");
}

poly2l Digital(const std::map<std::string, Vec>& table, int form, const Word& first, const Word& second) {
  poly2l h;
  h.numerator = FromFalling(table.at("digital_b"));
  h.denominator = FromFalling(table.at("digital_a"));
  h.design.discrete = true;
  h.design.discreteForm = form;
  h.design.digitalFormat = first.format;
  h.design.digits = first.format == 0 ? 15 : first.bits;
  h.design.numeratorScale = static_cast<double>(first.scale);
  h.design.denominatorScale = static_cast<double>(second.scale);
  h.digits = h.design.digits;
  return h;
}

struct DiscreteCase {
  const char* name;
  Word first, second;  // numerator and denominator scales
};

class DiscreteParseBack : public CoefficientParseBack,
                          public ::testing::WithParamInterface<DiscreteCase> {};

// Decimal at 15 digits must give the window's numbers within 5e-15 and scipy's within
// 1e-12; a 16-bit word must decode within half its step.
void ExpectText(const Vec& got, const Vec& own, const Word& w, const std::string& what) {
  if (w.format == 0)
    ExpectRelative(got, own, kTextTol, what);
  else
    ExpectHalfStep(got, own, w, what);
}

TEST_P(DiscreteParseBack, StandardAndCascade) {
  const DiscreteCase& p = GetParam();
  const polyml none;
  const polyL noTaps;
  const poly2l h = Digital(table_, 1, p.first, p.second);
  const std::string copy = DiscreteCopyText(h, none, none, noTaps, {});
  const CopyText parsed = ReadCopyText(copy);
  const Vec num = Values(parsed.vectors.at("NUM"), p.first);
  const Vec den = Values(parsed.vectors.at("DEN"), p.second);
  ExpectText(num, Falling(h.numerator), p.first, "NUM");
  ExpectText(den, Falling(h.denominator), p.second, "DEN");
  if (p.first.format == 0) {
    ExpectRelative(num, table_["digital_b"], kScipyTol, "NUM/scipy");
    ExpectRelative(den, table_["digital_a"], kScipyTol, "DEN/scipy");
  }
  {
    std::ofstream f(output_ / (std::string("digital_standard_") + p.name + ".txt"), std::ios::binary);
    f << copy;
  }
  // The listing's columns: index [0, 5), numerator [5, w + 13), denominator after it.
  const int width = p.first.format == 0 ? 15 : p.first.bits / 4;
  const StandardColumns cols =
      ReadStandardListing(DiscreteListing(h, none, none, noTaps), width + 13, p.first, p.second);
  ExpectRelative(cols.numerator, num, 0.0L, "listing NUM");
  ExpectRelative(cols.denominator, den, 0.0L, "listing DEN");

  // Cascade: section numerators go with the denominator's scale, K with the numerator's.
  const poly2l c = Digital(table_, 2, p.first, p.second);
  polyml cascade(c);
  cascade.factored.design = c.design;
  ASSERT_EQ(cascade.count, 3);
  const CopyText sets = ReadCopyText(DiscreteCopyText(c, cascade, none, noTaps, {}));
  const SectionLines blocks = ReadSectionListing(DiscreteListing(c, cascade, none, noTaps));
  ASSERT_EQ(blocks.numerators.size(), 3u);
  std::vector<Vec> nums, dens;
  for (int i = 1; i <= cascade.count; ++i) {
    const std::string n = "NUM" + std::to_string(i), d = "DEN" + std::to_string(i);
    nums.push_back(Values(sets.vectors.at(n), p.second));
    dens.push_back(Values(sets.vectors.at(d), p.second));
    ExpectText(nums.back(), Falling(cascade.section[i].numerator), p.second, n);
    ExpectText(dens.back(), Falling(cascade.section[i].denominator), p.second, d);
    ExpectRelative(Values(blocks.numerators[i - 1], p.second), nums.back(), 0.0L, "listing " + n);
    ExpectRelative(Values(blocks.denominators[i - 1], p.second), dens.back(), 0.0L, "listing " + d);
  }
  const long double k = ReadCoefficient(sets.constants.at("CON"), p.first);
  ExpectText({k}, {cascade.overallConstant}, p.first, "CON");
  EXPECT_EQ(ReadCoefficient(blocks.k, p.first), k);
  if (p.first.format == 0) {
    const auto [n, d] = Multiplied(k, nums, dens);
    ExpectRelative(n, table_["digital_b"], kScipyTol, "cascade NUM/scipy");
    ExpectRelative(d, table_["digital_a"], kScipyTol, "cascade DEN/scipy");
  }
}

std::string CaseName(const ::testing::TestParamInfo<DiscreteCase>& c) { return c.param.name; }

// Scales hold every coefficient: |a| < 4.2, cascade sections below 2.
INSTANTIATE_TEST_SUITE_P(Formats, DiscreteParseBack,
                         ::testing::Values(DiscreteCase{"decimal15", {0, 15, 1.0L}, {0, 15, 1.0L}},
                                           DiscreteCase{"signfix16", {3, 16, 1.0L}, {3, 16, 8.0L}}),
                         CaseName);

}  // namespace
