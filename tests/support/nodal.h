#pragma once
// A small-signal nodal solve of a saved SPICE deck in extended precision, as a truth that
// owes nothing to the program's ladder walk nor to ngspice's double solve: the deck's own
// text is read (resistors, coils, capacitors, coupled coils, AC voltage and current sources,
// voltage-controlled voltage sources) and the modified nodal equations are solved by
// Gaussian elimination with partial pivoting. Lines of other kinds and control cards are
// left out; a deck that needs them is not for this solve.

#include <cmath>
#include <complex>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace morvane::test {

struct NodalDeck {
  struct Element {
    char kind;  // 'R', 'L', 'C', 'V', 'I', 'E', 'K'
    std::string name;
    int a = -1, b = -1, c = -1, d = -1;  // nodes (-1 is ground); E's control nodes c, d
    long double value = 0.0L;            // ohms, henries, farads, the AC amplitude, the gain, k
    std::string coupled1, coupled2;      // the coils a K line couples
  };
  std::vector<Element> elements;
  std::map<std::string, int> nodes;  // name to index; "0" is ground
  bool readable = true;
  std::string unread;  // the first line the solve cannot take

  int node(const std::string& name) {
    if (name == "0") return -1;
    const auto found = nodes.find(name);
    if (found != nodes.end()) return found->second;
    const int index = static_cast<int>(nodes.size());
    nodes[name] = index;
    return index;
  }

  explicit NodalDeck(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);  // the title
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string x; words >> x;) w.push_back(x);
      if (w.empty() || w[0][0] == '*' || w[0][0] == '.' || w[0][0] == '+') continue;
      Element e;
      e.kind = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0][0])));
      e.name = w[0];
      const auto number = [](const std::string& s) { return std::strtold(s.c_str(), nullptr); };
      if (e.kind == 'K' && w.size() >= 4) {
        e.coupled1 = w[1];
        e.coupled2 = w[2];
        e.value = number(w[3]);
      } else if ((e.kind == 'R' || e.kind == 'L' || e.kind == 'C') && w.size() >= 4) {
        e.a = node(w[1]);
        e.b = node(w[2]);
        e.value = number(w[3]);
      } else if ((e.kind == 'V' || e.kind == 'I') && w.size() >= 3) {
        e.a = node(w[1]);
        e.b = node(w[2]);
        for (std::size_t k = 3; k + 1 < w.size(); ++k)
          if (w[k] == "AC" || w[k] == "ac") e.value = number(w[k + 1]);
      } else if (e.kind == 'E' && w.size() >= 6) {
        e.a = node(w[1]);
        e.b = node(w[2]);
        e.c = node(w[3]);
        e.d = node(w[4]);
        e.value = number(w[5]);
      } else {
        if (readable) unread = line;
        readable = false;
        continue;
      }
      elements.push_back(e);
    }
  }

  // The phasor of a node's voltage at f hertz; NaN when the node is not in the deck or the
  // system is singular.
  std::complex<long double> voltage(const std::string& name, long double hertz) const {
    using cl = std::complex<long double>;
    const auto found = nodes.find(name);
    if (found == nodes.end() || !readable) return cl(NAN, NAN);
    const long double w = 2.0L * 3.141592653589793238462643383279502884L * hertz;
    const cl s(0.0L, w);
    const int n = static_cast<int>(nodes.size());
    // The branch currents of sources and coils follow the node voltages.
    std::map<std::string, int> branch;
    int size = n;
    for (const Element& e : elements)
      if (e.kind == 'V' || e.kind == 'E' || e.kind == 'L') branch[e.name] = size++;
    std::vector<std::vector<cl>> a(size, std::vector<cl>(size + 1, cl(0.0L, 0.0L)));
    const auto add = [&](int r, int c, cl v) {
      if (r >= 0 && c >= 0) a[r][c] += v;
    };
    const auto admittance = [&](const Element& e, cl y) {
      add(e.a, e.a, y);
      add(e.b, e.b, y);
      add(e.a, e.b, -y);
      add(e.b, e.a, -y);
    };
    const auto incidence = [&](const Element& e, int k) {
      add(e.a, k, 1.0L);
      add(e.b, k, -1.0L);
      add(k, e.a, 1.0L);
      add(k, e.b, -1.0L);
    };
    std::map<std::string, long double> inductance;
    for (const Element& e : elements) {
      switch (e.kind) {
        case 'R': admittance(e, cl(1.0L / e.value, 0.0L)); break;
        case 'C': admittance(e, s * e.value); break;
        case 'L': {
          const int k = branch.at(e.name);
          incidence(e, k);
          a[k][k] -= s * e.value;  // v(a) - v(b) - s L i = 0
          inductance[e.name] = e.value;
          break;
        }
        case 'V': {
          const int k = branch.at(e.name);
          incidence(e, k);
          a[k][size] = e.value;
          break;
        }
        case 'E': {
          const int k = branch.at(e.name);
          incidence(e, k);
          add(k, e.c, -e.value);
          add(k, e.d, e.value);
          break;
        }
        case 'I':  // the source's current flows from a through it to b
          if (e.a >= 0) a[e.a][size] -= e.value;
          if (e.b >= 0) a[e.b][size] += e.value;
          break;
        default: break;
      }
    }
    for (const Element& e : elements) {
      if (e.kind != 'K') continue;
      const auto l1 = branch.find(e.coupled1), l2 = branch.find(e.coupled2);
      if (l1 == branch.end() || l2 == branch.end()) return cl(NAN, NAN);
      const long double m = e.value * std::sqrt(inductance[e.coupled1] * inductance[e.coupled2]);
      a[l1->second][l2->second] -= s * m;
      a[l2->second][l1->second] -= s * m;
    }
    for (int col = 0; col < size; ++col) {
      int pivot = col;
      for (int r = col + 1; r < size; ++r)
        if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
      if (std::abs(a[pivot][col]) == 0.0L) return cl(NAN, NAN);
      std::swap(a[col], a[pivot]);
      for (int r = col + 1; r < size; ++r) {
        const cl f = a[r][col] / a[col][col];
        if (f == cl(0.0L, 0.0L)) continue;
        for (int k = col; k <= size; ++k) a[r][k] -= f * a[col][k];
      }
    }
    std::vector<cl> x(size);
    for (int r = size - 1; r >= 0; --r) {
      cl sum = a[r][size];
      for (int k = r + 1; k < size; ++k) sum -= a[r][k] * x[k];
      x[r] = sum / a[r][r];
    }
    return x[found->second];
  }
};

}  // namespace morvane::test
