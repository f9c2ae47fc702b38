#pragma once
// Rational functions and second-order sections in extended precision.
//
//   poly2l   a whole transfer function N(s)/D(s) (numerator and denominator polyl),
//            carried with its valid mark, title, display settings, design snapshot and
//            date stamp (the "trailer")
//   polys2l  one section of a cascade or parallel set: N(s)/D(s) of degree at most 5
//
// The arithmetic keeps results small as it goes: a sum over agreeing denominators adds
// numerators only, a product or quotient cancels a numerator that agrees with the other
// operand's denominator, and a sum removes common factors of s and drops a vanishing top
// term of the numerator. Compound operators change the left operand, keep its trailer
// and valid mark, and return a copy of the whole record. Results built through a
// constructor start with a default trailer.
//
// Evaluation, normalisation and frequency scaling live in poly/evaluate.h, the class
// transformations in poly/transform.h; they are members here, defined there.

#include "numeric/complexl.h"
#include "records/param.h"
#include "records/plot.h"
#include "poly/polyl.h"

struct polys2l;
class RootListKeep;  // poly/resultkeeps.h

struct poly2l {
  static constexpr int nameLength = 200;
  static constexpr int dateLength = 40;
  static constexpr int noteLength = 150;

  unsigned char valid = 0;     // valid mark of a demand-driven result
  polyl numerator;             // ascending coefficients in s (or z)
  polyl denominator;
  char name[nameLength] = {};  // title, zero-terminated
  int digits = 4;              // significant digits the windows show
  int reservedInt = 0;
  unsigned char fit = 0;       // "Fit" setting of the window that shows the function
  param design;                // snapshot of the design the function belongs to
  char date[dateLength] = {};  // date stamp of the computation
  plot point;                  // a plotted point carried with the function
  unsigned char reservedByte = 0;
  char note1[noteLength] = {};
  char note2[noteLength] = {};

  // 0/0 with every trailer field at its default.
  poly2l() = default;
  // n/d; when n and d agree within the tolerant equality both become the constant 1.
  poly2l(const polyl& n, const polyl& d);
  // p/1.
  explicit poly2l(const polyl& p);
  // x/1 (x within the tolerance of 1 gives 1/1).
  explicit poly2l(long double x);
  // x/d.
  poly2l(long double x, const polyl& d);
  // A section widened to a whole function; only its design snapshot comes along.
  explicit poly2l(const polys2l& s);

  // Numerator and denominator 0, every trailer field reset but the fit setting.
  void clear();
  // c/1; the trailer and the valid mark stay.
  poly2l operator=(long double c);
  poly2l& operator=(const poly2l&) = default;
  poly2l(const poly2l&) = default;

  void swapNumeratorDenominator();
  void negate();   // the numerator negated
  void invert();   // numerator and denominator exchanged

  poly2l operator+=(poly2l h);
  poly2l operator+=(polyl p);
  poly2l operator+=(long double x);
  poly2l operator-=(poly2l h);
  poly2l operator-=(polyl p);
  poly2l operator*=(poly2l h);
  poly2l operator*=(polyl p);
  poly2l operator*=(long double x);
  poly2l operator*=(double x);
  // *this *= poly2l(s), bit for bit, without building the widened copy: a set's function
  // is the product of its sections, and the copies cost more than the arithmetic.
  void multiplyBySection(const polys2l& s);
  poly2l operator/=(poly2l h);
  poly2l operator/=(polyl p);
  poly2l operator/=(long double x);  // no test for x = 0 (gives the IEEE results)
  // Two branches in parallel: H1 H2 / (H1 + H2), with no reduction.
  poly2l parallel(poly2l h);
  poly2l parallel(polyl q);
  poly2l parallel(long double c);

  // ---- poly/evaluate.cpp ----
  long double valueAt(long double x) const;  // N(x)/D(x); 0 where |D| < 1e-300
  complexl valueAt(complexl s) const;
  void normalize();                           // denominator monic
  void scaleFrequency(long double x);         // s -> x s, normalised, frequencyScale / x
  poly2l scaledFrequency(long double x) const;
  // The group delay at w: the phase slope of D(jw) less that of N(jw); a polynomial that
  // vanishes at jw contributes 0.
  long double groupDelay(long double w) const;

  // ---- poly/transform.cpp ----
  poly2l highPass() const;         // s -> 1/s
  void bandPass(long double b);    // s -> (s^2 + 1)/(b s), degrees balanced by s^k
  void bandStop(long double b);    // s -> b s/(s^2 + 1)

  // ---- poly/rootl.cpp ----
  // Removes the zeros and poles that coincide within t (absolute, both parts); the roots
  // come from `keep` where it holds them (rootl(polyl, RootListKeep*)).
  void cancelCommonRoots(double t, RootListKeep* keep = nullptr);
  void cancelCommonRoots(long double t, RootListKeep* keep = nullptr);

  // ---- poly/processsample.cpp ----
  // One sample through the whole function in direct form II, on the state addressed by
  // index1 (0..5) and index2 (0..4); reset empties that state first.
  long double processSample(long double x, int index1, int index2, bool reset) const;
};

struct polys2l {
  static constexpr int nameLength = 200;
  static constexpr int dateLength = 40;

  unsigned char valid = 0;
  polysl numerator;
  polysl denominator;
  char name[nameLength] = {};
  int digits = 4;
  unsigned char reservedByte1 = 0;
  unsigned char reservedByte2 = 0;
  param design;
  char date[dateLength] = {};
  plot point;
  long double reservedValue = 0.0L;

  polys2l() = default;
  explicit polys2l(const polysl& p);                 // p/1
  polys2l(const polysl& n, const polysl& d);         // n/d, or 1/1 when they agree
  // A fresh section from a whole function: coefficients 0..5 (higher terms dropped
  // without report), default trailer.
  explicit polys2l(const poly2l& h);
  polys2l(const polys2l&) = default;
  polys2l& operator=(const polys2l&) = default;

  void clear();
  polys2l operator=(long double x);     // x/1, trailer unchanged
  polys2l operator=(const polysl& p);   // p/1, trailer unchanged

  void negate();
  polys2l operator*=(polys2l h);
  polys2l operator*=(polysl p);
  // By a whole function cut to a section (numerator and denominator at most degree 5).
  polys2l operator*=(const poly2l& h);
  polys2l operator/=(polysl p);
  polys2l operator*=(long double x);
  polys2l operator/=(long double x);    // x = 0 counts as 1
  polys2l operator>>=(int k);

  // ---- poly/evaluate.cpp ----
  long double valueAt(long double x) const;
  complexl valueAt(complexl s) const;
  void normalize();
  void scaleFrequency(long double x);
  polys2l scaledFrequency(long double x) const;

  // ---- poly/transform.cpp ----
  polys2l highPass() const;
  void bandPass(long double b);
  void bandStop(long double b);

  // ---- poly/processsample.cpp ----
  // One sample through the section in direct form II, on the state of its index in its
  // set (0..203) and channel (0..14); reset empties that state first.
  long double processSample(long double x, int sectionIndex, int channel, bool reset) const;
};

// ---- construction -------------------------------------------------------------------

poly2l MakePoly2l(const polyl& n, const polyl& d);   // stored as passed
poly2l Reciprocal(const poly2l& h);                  // d/n (or 1/1), default trailer

// ---- polynomial helpers ---------------------------------------------------------------

// polyl widened from a section polynomial (slots above the degree 0).
polyl ToPolyl(const polysl& p);
// The low part of a polyl as a section polynomial: degree min(5, degree), flag 0, terms
// above s^5 dropped without report (as polysl(const polyl&)); MakePolysl reports a loss.
polysl ToPolysl(const polyl& p);
bool operator==(const polysl& a, const polysl& b);  // the tolerant equality of polyl
bool operator==(const poly2l& a, const poly2l& b);  // numerators and denominators
polyl operator-(const polyl& p);
polysl operator-(long double x, const polysl& p);

// Long division: the result's numerator is the quotient, its denominator the remainder.
// A dividend of lower degree than the divisor gives an empty quotient (the constant 0)
// and the dividend, trimmed, as remainder.
poly2l DividePolynomials(polyl dividend, polyl divisor);
polys2l DividePolynomials(polysl dividend, const polysl& divisor);
// out = product of (s + c[i]) for i = 1..degree of c.
void ProductOfSumFactors(const polyl& c, polyl& out);

// ---- free operators -----------------------------------------------------------------

poly2l operator+(poly2l a, const poly2l& b);
poly2l operator+(poly2l h, long double x);
poly2l operator+(long double x, poly2l h);
poly2l operator-(poly2l a, const poly2l& b);
poly2l operator*(poly2l a, const poly2l& b);
poly2l operator*(long double x, poly2l h);
poly2l operator/(poly2l a, const poly2l& b);
poly2l Parallel(poly2l a, const poly2l& b);
poly2l operator-(const poly2l& h);                 // default trailer
poly2l operator-(long double x, poly2l h);         // default trailer
poly2l operator/(const polyl& p, poly2l h);        // default trailer
poly2l operator/(long double x, poly2l h);         // default trailer
polys2l operator*(long double x, polys2l s);
