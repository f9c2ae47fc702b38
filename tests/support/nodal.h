#pragma once
// A small-signal nodal solve of a saved SPICE deck in extended precision, as a truth that
// owes nothing to the program's ladder walk nor to ngspice's double solve: the deck's own
// text is read (resistors, coils, capacitors, coupled coils, AC voltage and current sources,
// voltage-controlled voltage sources, and subcircuit calls with their parameters, a value in
// braces an expression of numbers and parameters in + - * / and parentheses) and the
// modified nodal equations are solved by Gaussian elimination with partial pivoting. Lines
// of other kinds and control cards are left out; a deck that needs them is not for this
// solve.

#include <cctype>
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
    std::vector<std::vector<std::string>> top;
    Subcircuit* open = nullptr;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string x; words >> x;) w.push_back(x);
      if (w.empty() || w[0][0] == '*') continue;
      const std::string head = Upper(w[0]);
      if (head == ".SUBCKT" && w.size() >= 2) {
        open = &subcircuits[Upper(w[1])];
        open->ports.assign(w.begin() + 2, w.end());
      } else if (head == ".ENDS") {
        open = nullptr;
      } else if (head[0] == '+') {
        if (open != nullptr) ReadParameters(w, 0, {}, open->defaults);
      } else if (head[0] != '.') {
        (open != nullptr ? open->lines : top).push_back(w);
      }
    }
    Place(top, "", {}, {}, 0);
  }

 private:
  struct Subcircuit {
    std::vector<std::string> ports;
    std::map<std::string, long double> defaults;
    std::vector<std::vector<std::string>> lines;
  };
  std::map<std::string, Subcircuit> subcircuits;

  static std::string Upper(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
  }

  // A number, or in braces an expression of numbers and the parameters in scope.
  static long double Value(const std::string& s, const std::map<std::string, long double>& params, bool& ok) {
    if (s.size() < 2 || s.front() != '{' || s.back() != '}') return std::strtold(s.c_str(), nullptr);
    const std::string e = s.substr(1, s.size() - 2);
    size_t at = 0;
    const long double v = Sum(e, at, params, ok);
    ok = ok && at == e.size();
    return v;
  }
  static void Skip(const std::string& e, size_t& at) {
    while (at < e.size() && e[at] == ' ') ++at;
  }
  static long double Sum(const std::string& e, size_t& at, const std::map<std::string, long double>& p, bool& ok) {
    long double v = Product(e, at, p, ok);
    for (Skip(e, at); at < e.size() && (e[at] == '+' || e[at] == '-'); Skip(e, at)) {
      const char op = e[at++];
      const long double w = Product(e, at, p, ok);
      v = op == '+' ? v + w : v - w;
    }
    return v;
  }
  static long double Product(const std::string& e, size_t& at, const std::map<std::string, long double>& p, bool& ok) {
    long double v = Factor(e, at, p, ok);
    for (Skip(e, at); at < e.size() && (e[at] == '*' || e[at] == '/'); Skip(e, at)) {
      const char op = e[at++];
      const long double w = Factor(e, at, p, ok);
      v = op == '*' ? v * w : v / w;
    }
    return v;
  }
  static long double Factor(const std::string& e, size_t& at, const std::map<std::string, long double>& p, bool& ok) {
    Skip(e, at);
    if (at >= e.size()) return ok = false, 0.0L;
    if (e[at] == '-') return ++at, -Factor(e, at, p, ok);
    if (e[at] == '(') {
      ++at;
      const long double v = Sum(e, at, p, ok);
      Skip(e, at);
      if (at >= e.size() || e[at] != ')') ok = false;
      ++at;
      return v;
    }
    if (std::isalpha(static_cast<unsigned char>(e[at]))) {
      size_t end = at;
      while (end < e.size() && std::isalnum(static_cast<unsigned char>(e[end]))) ++end;
      const auto found = p.find(Upper(e.substr(at, end - at)));
      at = end;
      if (found == p.end()) return ok = false, 0.0L;
      return found->second;
    }
    char* stop = nullptr;
    const long double v = std::strtold(e.c_str() + at, &stop);
    if (stop == e.c_str() + at) ok = false;
    at = static_cast<size_t>(stop - e.c_str());
    return v;
  }
  // NAME=value pairs from word `from` on ("PARAMS:" left out), valued in the scope `outer`.
  static void ReadParameters(const std::vector<std::string>& w, size_t from,
                             const std::map<std::string, long double>& outer,
                             std::map<std::string, long double>& into) {
    for (size_t k = from; k < w.size(); ++k) {
      const size_t eq = w[k].find('=');
      if (eq == std::string::npos) continue;
      bool ok = true;
      into[Upper(w[k].substr(0, eq))] = Value(w[k].substr(eq + 1), outer, ok);
    }
  }

  // The element lines of one scope: a subcircuit's own nodes are named after the call
  // ("X101.4"), its ports are the call's nodes, ground is every scope's.
  void Place(const std::vector<std::vector<std::string>>& lines, const std::string& prefix,
             const std::map<std::string, std::string>& ports, const std::map<std::string, long double>& params,
             int depth) {
    const auto named = [&](const std::string& n) {
      if (n == "0") return n;
      const auto found = ports.find(n);
      return found != ports.end() ? found->second : prefix + n;
    };
    for (const std::vector<std::string>& w : lines) {
      Element e;
      e.kind = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0][0])));
      e.name = prefix + w[0];
      bool ok = true;
      if (e.kind == 'X' && depth < 8) {
        size_t call = w.size();
        for (size_t k = 1; k < w.size(); ++k)
          if (Upper(w[k]) == "PARAMS:") call = k;
        const auto sub = call >= 2 ? subcircuits.find(Upper(w[call - 1])) : subcircuits.end();
        if (sub == subcircuits.end() || sub->second.ports.size() != call - 2) {
          if (readable) unread = JoinWords(w);
          readable = false;
          continue;
        }
        std::map<std::string, std::string> inner;
        for (size_t k = 0; k + 2 < call; ++k) inner[sub->second.ports[k]] = named(w[k + 1]);
        std::map<std::string, long double> values = sub->second.defaults;
        ReadParameters(w, call + 1, params, values);
        Place(sub->second.lines, e.name + ".", inner, values, depth + 1);
        continue;
      }
      if (e.kind == 'K' && w.size() >= 4) {
        e.coupled1 = prefix + w[1];
        e.coupled2 = prefix + w[2];
        e.value = Value(w[3], params, ok);
      } else if ((e.kind == 'R' || e.kind == 'L' || e.kind == 'C') && w.size() >= 4) {
        e.a = node(named(w[1]));
        e.b = node(named(w[2]));
        e.value = Value(w[3], params, ok);
      } else if ((e.kind == 'V' || e.kind == 'I') && w.size() >= 3) {
        e.a = node(named(w[1]));
        e.b = node(named(w[2]));
        for (std::size_t k = 3; k + 1 < w.size(); ++k)
          if (w[k] == "AC" || w[k] == "ac") e.value = Value(w[k + 1], params, ok);
      } else if (e.kind == 'E' && w.size() >= 6) {
        e.a = node(named(w[1]));
        e.b = node(named(w[2]));
        e.c = node(named(w[3]));
        e.d = node(named(w[4]));
        e.value = Value(w[5], params, ok);
      } else {
        ok = false;
      }
      if (!ok) {
        if (readable) unread = JoinWords(w);
        readable = false;
        continue;
      }
      elements.push_back(e);
    }
  }
  static std::string JoinWords(const std::vector<std::string>& w) {
    std::string line;
    for (const std::string& x : w) line += (line.empty() ? "" : " ") + x;
    return line;
  }

 public:
  // The phasor of a node's voltage at f hertz; NaN when the node is not in the deck or the
  // system is singular.
  std::complex<long double> voltage(const std::string& name, long double hertz) const {
    const auto found = nodes.find(name);
    if (found == nodes.end() || !readable) return {NAN, NAN};
    return Solve(hertz, "", found->second);
  }
  // The phasor of the current that flows from the circuit into the + node of voltage
  // source `name` (SPICE's branch current, i(name)); NaN as for a voltage.
  std::complex<long double> sourceCurrent(const std::string& name, long double hertz) const {
    if (!readable) return {NAN, NAN};
    return Solve(hertz, Upper(name), -1);
  }

 private:
  // Unknown `node` of the solution, or the branch current of source `source`.
  std::complex<long double> Solve(long double hertz, const std::string& source, int node) const {
    using cl = std::complex<long double>;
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
    if (source.empty()) return x[node];
    for (const auto& [name, k] : branch)
      if (Upper(name) == source) return x[k];
    return cl(NAN, NAN);
  }
};

}  // namespace morvane::test
