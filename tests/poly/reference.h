#pragma once
// Reader of the reference tables in tests/poly/data (see gen_poly_reference.py).

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/complexl.h"
#include "poly/polyl.h"

namespace polyref {

struct Design {
  std::string label;                              // e.g. "cheb120bp"
  std::vector<long double> num, den;              // ascending coefficients
  std::vector<complexl> roots;                    // roots of den, 40 digits
  std::vector<complexl> zeros;                    // roots of num, 40 digits
  std::vector<std::vector<long double>> sections; // zpk2sos monic denominators, ascending
  std::vector<std::vector<long double>> rootSections;  // the same from the mpmath roots
  long double gain = 0.0L;                        // product of the section gains
  long double shift = 0.0L;   // root movement caused by rounding the coefficients
  std::vector<complexl> values;  // H(j w) at w = 10^(-2 + 4 i / 199)
};

inline long double ReadLongDouble(const std::string& s) { return std::strtold(s.c_str(), nullptr); }

inline std::vector<long double> ReadList(std::istringstream& in) {
  std::vector<long double> v;
  std::string w;
  while (in >> w) v.push_back(ReadLongDouble(w));
  return v;
}

inline std::vector<Design> ReadDesigns() {
  std::ifstream file(MORVANE_TEST_DATA "/designs.txt");
  std::vector<Design> out;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string key;
    in >> key;
    if (key == "design") {
      out.emplace_back();
      in >> out.back().label;
    } else if (key == "num") {
      out.back().num = ReadList(in);
    } else if (key == "den") {
      out.back().den = ReadList(in);
    } else if (key == "root") {
      std::string re, im;
      in >> re >> im;
      out.back().roots.push_back(complexl(ReadLongDouble(re), ReadLongDouble(im)));
    } else if (key == "zero") {
      std::string re, im;
      in >> re >> im;
      out.back().zeros.push_back(complexl(ReadLongDouble(re), ReadLongDouble(im)));
    } else if (key == "sec") {
      out.back().sections.push_back(ReadList(in));
    } else if (key == "msec") {
      out.back().rootSections.push_back(ReadList(in));
    } else if (key == "shift") {
      std::string v;
      in >> v;
      out.back().shift = ReadLongDouble(v);
    } else if (key == "hv") {
      std::string re, im;
      in >> re >> im;
      out.back().values.push_back(complexl(ReadLongDouble(re), ReadLongDouble(im)));
    } else if (key == "gain") {
      std::string g;
      in >> g;
      out.back().gain = ReadLongDouble(g);
    }
  }
  return out;
}

inline polyl ToPoly(const std::vector<long double>& c) {
  return polyl::fromAscending(c);
}

}  // namespace polyref
