// The band-pass transform of rational functions against scipy's lp2bp, and the parallel
// form of band functions against their residues, in rad/s and at a unit centre
// (tests/poly/data/bandfunction.txt, gen_bandfunction_reference.py).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "poly/evaluate.h"
#include "poly/partialfractions.h"
#include "poly/poly2l.h"
#include "poly/polyml.h"
#include "poly/rootl.h"
#include "tests/poly/reference.h"

namespace {

// Coefficients listed highest power first.
polyl FromHighestFirst(const std::vector<long double>& c) {
  polyl p;
  p.degree = static_cast<int>(c.size()) - 1;
  for (size_t i = 0; i < c.size(); ++i) p.c[p.degree - static_cast<int>(i)] = c[i];
  return p;
}

// The "|"-separated lists of a table line after its first words.
std::vector<std::vector<long double>> Lists(const std::string& line) {
  std::vector<std::vector<long double>> out;
  std::istringstream in(line.substr(line.find('|') + 1));
  out.emplace_back();
  std::string w;
  while (in >> w) {
    if (w == "|") {
      out.emplace_back();
    } else {
      out.back().push_back(polyref::ReadLongDouble(w));
    }
  }
  return out;
}

struct Transform {
  std::string label;
  long double b = 0.0L;
  poly2l low, band;  // the low pass and scipy's band pass
};

struct BandFunction {
  std::string label;
  poly2l h;
  std::vector<complexl> poles, residues;  // poles of non-negative imaginary part
};

void Read(std::vector<Transform>& transforms, std::vector<BandFunction>& functions) {
  std::ifstream file(MORVANE_TEST_DATA "/bandfunction.txt");
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream in(line);
    std::string key;
    in >> key;
    if (key == "lp2bp") {
      Transform t;
      std::string b;
      in >> t.label >> b;
      t.b = polyref::ReadLongDouble(b);
      const auto l = Lists(line);
      t.low = poly2l(FromHighestFirst(l[0]), FromHighestFirst(l[1]));
      t.band = poly2l(FromHighestFirst(l[2]), FromHighestFirst(l[3]));
      transforms.push_back(t);
    } else if (key == "residue") {
      BandFunction f;
      in >> f.label;
      const auto l = Lists(line);
      f.h = poly2l(FromHighestFirst(l[0]), FromHighestFirst(l[1]));
      functions.push_back(f);
    } else if (key == "pole") {
      std::string a, b, c, d;
      in >> a >> b >> c >> d;
      functions.back().poles.push_back(complexl(polyref::ReadLongDouble(a), polyref::ReadLongDouble(b)));
      functions.back().residues.push_back(complexl(polyref::ReadLongDouble(c), polyref::ReadLongDouble(d)));
    }
  }
}

// The band-pass of a function is the substitution s -> (s^2 + 1)/(b s) with its degrees
// balanced by s^k, k the low pass's surplus of poles: scipy's exact transform divided by
// b^k. Every caller transforms functions of equal degrees (the reflection functions and
// their sections, the zig-zag numerators over their denominators), where the two agree;
// the class forms of the working function balance their own degrees.
TEST(BandPassTransform, IsScipysLp2bpDividedByBToTheSurplus) {
  std::vector<Transform> transforms;
  std::vector<BandFunction> functions;
  Read(transforms, functions);
  ASSERT_EQ(transforms.size(), 6u);
  for (const Transform& t : transforms) {
    poly2l got = t.low;
    got.bandPass(t.b);
    const int k = t.low.denominator.degree - t.low.numerator.degree;
    ASSERT_EQ(got.denominator.degree, t.band.denominator.degree) << t.label;
    const long double bk = powl(t.b, static_cast<long double>(k));
    for (int i = 1; i <= 30; ++i) {
      const complexl s(-0.02L * i, 0.07L * i);
      const complexl want = t.band.valueAt(s), have = got.valueAt(s) * bk;
      // against the size of scipy's numerator there (its zeros make the value small)
      long double size = 0.0L, power = 1.0L;
      for (int j = 0; j <= t.band.numerator.degree; ++j, power *= Abs(s)) size += AbsL(t.band.numerator.c[j]) * power;
      EXPECT_LE(Abs(have - want), 1e-15L * size / Abs(valueAt(t.band.denominator, s))) << t.label << " point " << i;
    }
    if (k == 0) {
      // equal degrees: the exact transform, coefficient for coefficient once both are monic
      const poly2l a = Normalized(got), b = Normalized(t.band);
      ASSERT_EQ(a.numerator.degree, b.numerator.degree) << t.label;
      for (int i = 0; i <= a.numerator.degree; ++i)
        EXPECT_NEAR(static_cast<double>(a.numerator.c[i]), static_cast<double>(b.numerator.c[i]), 1e-15) << t.label;
    }
  }
}

// Each parallel term over a pole pair p, p* of a band function is r/(s - p) + r*/(s - p*)
// = (2 Re r s - 2 Re(r p*)) / (s^2 - 2 Re p s + |p|^2), r the residue at p; the same in
// rad/s (poles near 1e4) as at a unit centre.
TEST(ParallelFormReference, BandFunctionsMatchTheirResiduesInRadPerSecondAndAtAUnitCentre) {
  std::vector<Transform> transforms;
  std::vector<BandFunction> functions;
  Read(transforms, functions);
  ASSERT_EQ(functions.size(), 4u);
  for (const BandFunction& f : functions) {
    polyml cascade(f.h);
    ASSERT_EQ(cascade.count, static_cast<int>(f.poles.size())) << f.label;
    const polyml parallel = MakeParallelForm(cascade, f.h);
    ASSERT_TRUE(parallel.parallel) << f.label;
    EXPECT_EQ(parallel.overallConstant, 0.0L) << f.label;
    for (int k = 1; k <= parallel.count; ++k) {
      const polys2l& s = parallel.section[k];
      ASSERT_EQ(s.denominator.degree, 2) << f.label << " " << k;
      const rootl roots(s.denominator);
      const complexl pole = roots.root[1].im >= 0.0L ? roots.root[1] : roots.root[2];
      size_t at = 0;
      for (size_t j = 1; j < f.poles.size(); ++j)
        if (Abs(f.poles[j] - pole) < Abs(f.poles[at] - pole)) at = j;
      const complexl p = f.poles[at], r = f.residues[at];
      EXPECT_LE(Abs(p - pole), 1e-15L * Abs(p)) << f.label << " section " << k;
      const long double c1 = 2.0L * r.re, c0 = -2.0L * (r * Conj(p)).re;
      const long double lead = s.denominator.c[2];
      const long double n1 = s.numerator.degree >= 1 ? s.numerator.c[1] / lead : 0.0L;
      const long double n0 = s.numerator.c[0] / lead;
      // against the term's size at its pole frequency
      const long double size = AbsL(c1) * Abs(p) + AbsL(c0);
      EXPECT_LE(AbsL(n1 - c1) * Abs(p) + AbsL(n0 - c0), 1e-13L * size) << f.label << " section " << k;
    }
  }
}

}  // namespace
