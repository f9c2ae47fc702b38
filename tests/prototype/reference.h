#pragma once
// Reader of tests/prototype/data/prototypes.txt (see gen_prototype_reference.py), and the
// comparisons the prototype tests share: poles against a reference list, magnitudes in dB.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/designvalues.h"
#include "numeric/complexl.h"
#include "poly/poly2l.h"
#include "poly/rootl.h"

namespace protoref {

// key + " " + label -> every line's values, in file order.
using Table = std::multimap<std::string, std::vector<long double>>;

// One table per file of the folder, read once.
inline const Table& ReadFile(const std::string& folder, const std::string& name) {
  static std::map<std::string, Table> tables;
  Table& table = tables[name];
  if (!table.empty()) return table;
  std::ifstream file(folder + "/" + name);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream in(line);
    std::string key, label, word;
    in >> key >> label;
    std::vector<long double> values;
    while (in >> word) values.push_back(std::strtold(word.c_str(), nullptr));
    table.emplace(key + " " + label, values);
  }
  return table;
}

inline const Table& Read(const std::string& folder) { return ReadFile(folder, "prototypes.txt"); }

inline std::vector<long double> One(const Table& t, const std::string& name) {
  const auto it = t.find(name);
  EXPECT_NE(it, t.end()) << name << " is missing from the reference table";
  return it == t.end() ? std::vector<long double>{} : it->second;
}

inline std::vector<complexl> Roots(const std::vector<long double>& flat) {
  std::vector<complexl> out;
  for (size_t i = 0; i + 1 < flat.size(); i += 2) out.push_back(complexl(flat[i], flat[i + 1]));
  return out;
}

// Every reference root has a distinct root of the list within `tolerance` relative to its
// modulus, and the counts agree.
inline ::testing::AssertionResult RootsMatch(const rootl& got, const std::vector<complexl>& want, long double tolerance) {
  if (got.count != static_cast<int>(want.size())) {
    return ::testing::AssertionFailure() << got.count << " roots, " << want.size() << " expected";
  }
  std::vector<bool> used(got.count + 1, false);
  for (const complexl& w : want) {
    int best = 0;
    long double bestError = 0.0L;
    for (int i = 1; i <= got.count; ++i) {
      if (used[i]) continue;
      const long double e = Abs(got.root[i] - w) / Abs(w);
      if (best == 0 || e < bestError) best = i, bestError = e;
    }
    if (bestError > tolerance) {
      return ::testing::AssertionFailure() << "pole (" << static_cast<double>(w.re) << ", "
                                           << static_cast<double>(w.im) << ") missed by a relative "
                                           << static_cast<double>(bestError);
    }
    used[best] = true;
  }
  return ::testing::AssertionSuccess();
}

// Every reference pole has a distinct computed root of p within `tolerance` relative to its
// modulus, and the counts agree.
inline ::testing::AssertionResult PolesMatch(const polyl& p, const std::vector<complexl>& want,
                                             long double tolerance) {
  return RootsMatch(rootl(p), want, tolerance);
}

// The stop-band zeros dialog's lists: the ratios as entered, each with its Position.
inline void SetStopBandZeros(std::initializer_list<long double> ratios, std::initializer_list<int> positions = {}) {
  stopBandZeroCount = static_cast<int>(ratios.size());
  stopBandZeroRatios = polyl{};
  stopBandZeroRatios.degree = stopBandZeroCount;
  int k = 0;
  for (long double r : ratios) stopBandZeroRatios.c[++k] = r;
  stopBandZerosEntered = stopBandZeroRatios;
  k = 0;
  for (int p : positions) stopBandZeroPositions[++k] = p;
}

inline polyl PolyOf(const std::vector<complexl>& roots) {
  rootl r;
  for (const complexl& z : roots) r.root[++r.count] = z;
  return PolylOfRoots(r);
}

// Coefficient by coefficient relative to each, or (normwise) relative to the largest.
inline ::testing::AssertionResult CoefficientsNear(const polyl& got, const polyl& want, long double tolerance,
                                                   bool normwise = false) {
  if (got.degree != want.degree) return ::testing::AssertionFailure() << "degree " << got.degree << " not " << want.degree;
  long double scale = 0.0L;
  for (int i = 0; i <= want.degree; ++i) scale = std::fmax(scale, std::fabs(want.c[i]));
  for (int i = 0; i <= want.degree; ++i) {
    const long double error = want.c[i] == 0.0L || normwise ? std::fabs(got.c[i] - want.c[i]) / scale
                                                            : std::fabs(got.c[i] / want.c[i] - 1.0L);
    if (error > tolerance) {
      return ::testing::AssertionFailure() << "coefficient " << i << ": " << static_cast<double>(got.c[i])
                                           << " against " << static_cast<double>(want.c[i]);
    }
  }
  return ::testing::AssertionSuccess();
}

inline long double Db(const poly2l& h, long double w) {
  return 20.0L * std::log10(Abs(h.valueAt(complexl(0.0L, w))));
}

}  // namespace protoref
