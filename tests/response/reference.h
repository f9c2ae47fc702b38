#pragma once
// Reader of the frequency-record tables of tests/response/data (freqresp.txt of
// gen_freqresp_reference.py, discfreq.txt of gen_discfreq_reference.py) and the filling of
// the working function from a zero-pole-gain design.

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/designobjects.h"
#include "numeric/complexl.h"
#include "poly/polyml.h"
#include "poly/rootl.h"

namespace respref {

struct Point {
  long double w, db, phase, delay;
};

struct Design {
  bool logAxis = false, hertz = false;
  double start = 0.0, stop = 0.0;
  int intervals = 0;
  std::vector<complexl> zeros, poles;
  long double gain = 0.0L;
  std::vector<long double> taps;  // an FIR design's b_k of z^-k, where the file gives them
  std::vector<Point> points;
  long double spread = 0.0L;  // delay spread over 0..w0, where the file gives it
};

inline std::vector<complexl> Pairs(std::istringstream& in) {
  std::vector<complexl> v;
  std::string re, im;
  while (in >> re >> im) v.push_back(complexl(std::strtold(re.c_str(), nullptr), std::strtold(im.c_str(), nullptr)));
  return v;
}

// The designs of one table of the folder, read once.
inline const std::map<std::string, Design>& Designs(const std::string& table = "freqresp.txt") {
  static std::map<std::string, std::map<std::string, Design>> tables;
  std::map<std::string, Design>& all = tables[table];
  if (!all.empty()) return all;
  std::ifstream file(MORVANE_TEST_DATA "/" + table);
  std::string line, current;
  auto ld = [](const std::string& s) { return std::strtold(s.c_str(), nullptr); };
  while (std::getline(file, line)) {
    std::istringstream in(line);
    std::string key;
    in >> key;
    if (key == "#" || key.empty() || key == "end") continue;
    if (key == "design") {
      int log = 0, hz = 0;
      Design d;
      in >> current >> log >> hz >> d.start >> d.stop >> d.intervals;
      d.logAxis = log != 0;
      d.hertz = hz != 0;
      all[current] = d;
    } else if (key == "zeros") {
      all[current].zeros = Pairs(in);
    } else if (key == "poles") {
      all[current].poles = Pairs(in);
    } else if (key == "gain") {
      std::string g;
      in >> g;
      all[current].gain = ld(g);
    } else if (key == "taps") {
      std::string t;
      while (in >> t) all[current].taps.push_back(ld(t));
    } else if (key == "spread") {
      std::string name, v;
      in >> name >> v;
      all[name].spread = ld(v);
    } else {
      std::string a, b, c;
      in >> a >> b >> c;
      all[current].points.push_back({ld(key), ld(a), ld(b), ld(c)});
    }
  }
  return all;
}

// The list in the root finder's form: real roots with imaginary part exactly 0, each
// complex root followed by its exact conjugate.
inline rootl RootList(const std::vector<complexl>& roots) {
  rootl r;
  for (const complexl& x : roots) {
    const bool real = fabsl(x.im) <= 1e-12L * fabsl(x.re);
    if (real) {
      r.root[++r.count] = complexl(x.re, 0.0L);
    } else if (x.im > 0.0L) {
      r.root[++r.count] = x;
      r.root[++r.count] = Conj(x);
    }
  }
  return r;
}

// workingFunction = k Z(s)/P(s) and workingCascade its cascade, both valid.
inline void FillWorking(const std::vector<complexl>& zeros, const std::vector<complexl>& poles, long double k) {
  rootl z = RootList(zeros), p = RootList(poles);
  poly2l h(PolylOfRoots(z) * k, PolylOfRoots(p));
  h.design = workingFunction.design;
  workingFunction = h;
  workingFunction.valid = 1;
  workingCascade = PairIntoSections(z, p, workingFunction);
  workingCascade.valid = 1;
}

inline void FillWorking(const Design& d) { FillWorking(d.zeros, d.poles, d.gain); }

}  // namespace respref
