#pragma once
// Symbolic sums of signed products of circuit elements: the numerators and denominators of
// the stage networks whose element values are found by a search. An element is a small
// positive number; an expression holds no values, they come from a vectorl indexed by
// element number when it is evaluated.
//
// Like terms are never merged: a coefficient stays +1 or -1 and a term that occurs twice
// with the same sign stays twice. Normalisation only removes pairs that cancel. The order
// of the terms of every result is fixed by the operations (the searches evaluate and
// differentiate term by term and add in order), so the algorithms below keep it exactly.
//
// Both types are plain fixed-size values without heap memory. A result that would go past
// a capacity (499 terms, seven factors a term) is clamped, reported through
// numeric/capacity.h and marks the expression not valid; a search refuses such an
// expression.

#include <cstddef>
#include <initializer_list>

#include "numeric/vectorl.h"

// One signed product of up to seven elements; also a plain list of element numbers
// (count and slots 1..count).
struct iterm {
  static constexpr int capacity = 7;

  int count;                       // factors in use, 0..7
  signed char coefficient;         // +1 or -1
  signed char factor[capacity + 1];  // slots 1..7; slot 0 unused

  // Coefficient +1, factor slots 0; the count is 0 (whoever fills a term sets it).
  iterm();
  // A product of the given elements, coefficient +1 (clamped to seven factors).
  iterm(std::initializer_list<int> elements, int sign = 1);

  // Coefficient +1 and factor slots 0; the count is left as it is.
  void clear();
  // Factors 1..count in ascending order (an exchange sort, signed comparison).
  void sortFactors();
  // The other's factors appended, coefficients multiplied, factors sorted; a copy of the
  // result. Past seven factors the product is clamped (and reported).
  iterm multiply(iterm other);
  // Coefficient times the product of values[factor].
  long double evaluate(const vectorl& values) const;
  // The partial derivative by one element, the term taken as linear in it; termValue is
  // the term's value from evaluate with the same values.
  long double derivative(const vectorl& values, int element, long double termValue) const;
  // Same factor count and factors slot by slot (the coefficient not compared).
  bool sameProduct(const iterm& other) const;
};

// A sum of up to 499 terms, stored from index 1.
struct istring {
  static constexpr int capacity = 499;

  int count;
  unsigned char mark;   // carried by copies; nothing here reads it
  bool valid;           // false once a result went past a capacity
  iterm term[capacity + 1];

  istring();
  // The given terms in order (at most 499).
  istring(std::initializer_list<iterm> terms);

  void clear();
  // Removes the first pair of opposite like terms in scan order and starts again, until
  // none is left; the slots past the count are cleared.
  void cancelTerms();
  istring add(const istring& other);
  istring subtract(const istring& other);
  istring multiply(const istring& other);
  istring multiplyByTerm(iterm t);
  istring multiplyByElement(int element);
  // The cofactor of the element: terms holding it lose its first occurrence, the others go.
  istring divideByElement(int element);
  // The expression with the element set to 0.
  istring dropElement(int element);
  // Keeps the terms with exactly k factor slots among the set's elements (no normalisation).
  void keepTermsOfOrder(const iterm& set, int k);
  // The sum over the terms in order; the value of term i goes to termValues[i] (terms past
  // the vector's capacity are summed but not stored, and reported).
  long double evaluate(const vectorl& values, vectorl& termValues) const;
  // The partial derivative by one element, with termValues from evaluate.
  long double derivative(const vectorl& values, int element, const vectorl& termValues) const;

  // True when every value of a search can be held: valid and within the term values a
  // vectorl keeps.
  bool searchable() const { return valid && count <= vectorl::capacity; }

  // Term i removed (the later terms move down) and one term appended, with no
  // normalisation; past the capacity the term is dropped and the expression not valid.
  void removeTermAt(int i);
  void appendTerm(const iterm& t);
};

// Divides the expression by the sum of the two or three elements of the set when it is an
// exact sum of groups (terms that share four factors and differ in one element of the
// set); true and the quotient on success, false and the expression unchanged otherwise.
bool ReduceSymbolicExpression(istring& expression, const iterm& set);

// One term of a network expression as the network generators write it (tests/active/*.py):
// its coefficient and its element numbers, in slots 0..count-1.
struct GeneratedTerm {
  signed char coefficient;
  signed char count;
  signed char factor[iterm::capacity];
};

// The expression of a generated term table.
template <std::size_t n>
void FillFromGeneratedTerms(istring& s, const GeneratedTerm (&terms)[n]) {
  s.clear();
  for (const GeneratedTerm& g : terms) {
    iterm t;
    t.coefficient = g.coefficient;
    t.count = g.count;
    for (int k = 0; k < g.count; ++k) t.factor[k + 1] = g.factor[k];
    s.appendTerm(t);
  }
}
