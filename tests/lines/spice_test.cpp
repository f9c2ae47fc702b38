// Whole line responses against ngspice: realised filters written as decks of lossless T
// lines (and lossy LTRA lines), run by ngspice's AC analysis, compared with
// LineCircuitResponseAt. The deck writer here is the test's own, a few lines per element.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "lines/lineanalysis.h"
#include "passive/analysis.h"
#include "passive/variants.h"
#include "tests/lines/line_fixture.h"
#include "tests/support/scratch.h"
#include "tests/support/spice.h"

namespace {

class DeckWriter {
 public:
  explicit DeckWriter(const transline& t) : t_(t) {}

  std::string Deck(double f1, double f2, int points) {
    out_ << "line filter\n";
    out_ << "V1 1 0 AC 1\n";
    out_ << "Rg 1 2 " << Num(t_.sourceOhms) << "\n";
    int node = 2;
    const int n = t_.positionCount;
    for (int i = 1; i <= n; ++i) {
      node = Segment(t_.segments[i - 1], node);
      node = Position(i, node);
    }
    node = Segment(t_.segments[n], node);
    out_ << "RL " << node << " 0 " << Num(t_.loadOhms) << "\n";
    load_ = node;
    char line[240];
    // ngspice prints the load's decibels and phase, which the run reads back.
    std::snprintf(line, sizeof line, ".ac lin %d %.17g %.17g\n.print ac vdb(%d) vp(%d)\n.end\n", points, f1, f2,
                  node, node);
    out_ << models_.str() << line;
    return out_.str();
  }
  int load() const { return load_; }

 private:
  static std::string Num(long double x) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17Lg", x);
    return b;
  }
  int Fresh() { return ++next_; }

  // A line between (a, b) and (c, d): T when lossless, else an LTRA line of its own model.
  void Line(long double z0, long double n, long double len, long double r, long double l, long double g,
            long double c, int a, int b, int cc, int d) {
    if (r == 0 && g == 0) {
      const double f = 1e9;
      out_ << "T" << ++count_ << " " << a << " " << b << " " << cc << " " << d << " Z0=" << Num(z0)
           << " F=" << Num(f) << " NL=" << Num(n * len * f / speedOfLight) << "\n";
    } else {
      ++count_;
      out_ << "O" << count_ << " " << a << " " << b << " " << cc << " " << d << " LM" << count_ << "\n";
      models_ << ".model LM" << count_ << " LTRA R=" << Num(r) << " L=" << Num(l) << " G=" << Num(g)
              << " C=" << Num(c) << " LEN=" << Num(len) << "\n";
    }
  }

  int Segment(const tseg& s, int a) {
    if (s.length == 0) return a;
    const int b = Fresh();
    Line(s.z0, s.velocityRatio, s.length, s.rPerMetre, s.lPerMetre, s.gPerMetre, s.cPerMetre, a, 0, b, 0);
    if (s.value != 0) out_ << "CB" << ++count_ << " " << a << " " << b << " " << Num(s.value) << "\n";
    return b;
  }

  // A stub or lumped element between nodes a and b.
  void Element(const tstub& s, int a, int b) {
    if (s.lumped) {
      out_ << (s.shorted ? "L" : "C") << ++count_ << " " << a << " " << b << " " << Num(s.value) << "\n";
      return;
    }
    int c = 0, d = 0;
    if (b == 0) {  // to ground: the far end's second terminal on the ground too
      if (!s.shorted) {
        c = Fresh();
        out_ << "RO" << ++count_ << " " << c << " 0 1e15\n";
      }
    } else if (s.shorted) {
      c = d = Fresh();
      out_ << "RX" << ++count_ << " " << c << " 0 1e15\n";
    } else {
      c = Fresh();
      d = Fresh();
      out_ << "RO" << ++count_ << " " << c << " " << d << " 1e15\n";
      out_ << "RX" << ++count_ << " " << c << " 0 1e15\n";
    }
    Line(s.z0, s.velocityRatio, s.length, s.rPerMetre, s.lPerMetre, s.gPerMetre, s.cPerMetre, a, b, c, d);
  }

  int Position(int i, int a) {
    const tstub& s1 = t_.stubs[1][i];
    const tstub& s2 = t_.stubs[2][i];
    if (!s1.present) return a;
    const bool both = s2.present;
    if (s1.position == 1) {
      const int b = Fresh();
      Element(s1, a, b);
      if (both) Element(s2, a, b);  // a tank in the series arm
      return b;
    }
    if (both && s2.position == 1) {  // a series pair to ground
      const int m = Fresh();
      Element(s2, a, m);
      Element(s1, m, 0);
    } else {
      Element(s1, a, 0);
      if (both) Element(s2, a, 0);
    }
    return a;
  }

  const transline& t_;
  std::ostringstream out_, models_;
  int next_ = 100, count_ = 0, load_ = 0;
};

// A balanced stub filter: the source's two resistors, Rg into the upper rail and Rbg from
// ground into the lower one; the segments as lines between the rails; a series position
// with its stub in the upper rail and its twin (variant 5) in the lower; a shunt stub
// across the rails; the load across them. Every internal node has a resistor of 1e12 to
// ground, the only DC path of a floating rail.
class BalancedDeckWriter {
 public:
  explicit BalancedDeckWriter(const transline& t) : t_(t) {}

  std::string Deck(double f1, double f2, int points) {
    out_ << "balanced line filter\nV1 1 0 AC 1\n";
    out_ << "Rg 1 2 " << Num(t_.sourceOhms) << "\n";
    int u = 2, l = Fresh();
    out_ << "Rbg 0 " << l << " " << Num(t_.balancedSourceOhms) << "\n";
    const int n = t_.positionCount;
    for (int i = 1; i <= n + 1; ++i) {
      const tseg& s = t_.segments[i - 1];
      if (s.length != 0) {
        const int u2 = Fresh(), l2 = Fresh();
        Line(s.z0, s.velocityRatio, s.length, u, l, u2, l2);
        u = u2;
        l = l2;
      }
      if (i > n || !t_.stubs[1][i].present) continue;
      const tstub& s1 = t_.stubs[1][i];
      if (s1.position == 1) {
        const int u2 = Fresh();
        Stub(s1, u, u2);
        u = u2;
        if (t_.stubs[5][i].present) {
          const int l2 = Fresh();
          Stub(t_.stubs[5][i], l, l2);
          l = l2;
        }
      } else {
        Stub(s1, u, l);
      }
    }
    out_ << "RL " << u << " " << l << " " << Num(t_.loadOhms) << "\n";
    upper_ = u;
    lower_ = l;
    char line[240];
    std::snprintf(line, sizeof line, ".ac lin %d %.17g %.17g\n.print ac vdb(%d) vp(%d) vdb(%d) vp(%d)\n.end\n", points,
                  f1, f2, u, u, l, l);
    out_ << line;
    return out_.str();
  }
  int upper() const { return upper_; }
  int lower() const { return lower_; }

 private:
  static std::string Num(long double x) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17Lg", x);
    return b;
  }
  int Fresh() {
    ++next_;
    out_ << "RD" << next_ << " " << next_ << " 0 1e12\n";
    return next_;
  }
  void Line(long double z0, long double n, long double len, int a, int b, int c, int d) {
    const double f = 1e9;
    out_ << "T" << ++count_ << " " << a << " " << b << " " << c << " " << d << " Z0=" << Num(z0) << " F=" << Num(f)
         << " NL=" << Num(n * len * f / speedOfLight) << "\n";
  }
  void Stub(const tstub& s, int a, int b) {
    const int c = Fresh(), d = s.shorted ? c : Fresh();
    Line(s.z0, s.velocityRatio, s.length, a, b, c, d);
  }

  const transline& t_;
  std::ostringstream out_;
  int next_ = 100, count_ = 0, upper_ = 0, lower_ = 0;
};

constexpr long double wr = 2 * pi * 1e9L;

void Compare(const transline& t, const char* name, long double tolerance) {
  DeckWriter writer(t);
  const double f1 = 0.05e9, f2 = 2.9e9;
  const std::string deck = writer.Deck(f1, f2, 30);
  morvane::test::TempFolder scratch("lines-ac");
  const morvane::test::SpiceRun run = morvane::test::RunSpice(deck, scratch.path());
  ASSERT_TRUE(run.clean()) << name << "\n" << run.summary() << "\n" << deck;
  const morvane::test::SpicePlot* ac = run.plot("AC");
  ASSERT_NE(ac, nullptr) << name;
  const int f = ac->variable("frequency");
  const int v = ac->variable("v(" + std::to_string(writer.load()) + ")");
  ASSERT_GE(f, 0);
  ASSERT_GE(v, 0) << name;
  ASSERT_EQ(ac->points.size(), 30u);
  long double worst = 0;
  for (const auto& p : ac->points) {
    const long double w = 2 * pi * static_cast<long double>(p[f].real());
    const complexl ours = LineCircuitResponseAt(t, t, t, w);
    const complexl theirs(p[v].real(), p[v].imag());
    worst = std::max(worst, Abs(ours - theirs) / Abs(ours));
  }
  EXPECT_LT(worst, tolerance) << name;
  char measured[32];
  std::snprintf(measured, sizeof measured, "%.2Le", worst);
  ::testing::Test::RecordProperty(name, measured);
}

circuit Butterworth(bool seriesFirst) {
  return lines::LowPassLadder(analysis::Butterworth(5), seriesFirst, 50.0L, wr);
}

}  // namespace

TEST(LineSpice, StubFiltersAgainstNgspice) {
  Compare(*lines::Realised(Butterworth(false), lines::Ideal(3 * wr)), "shunt-first stubs", 1e-7L);
  Compare(*lines::Realised(Butterworth(true), lines::Ideal(3 * wr)), "series-first stubs", 1e-7L);
  circuit segments = Butterworth(false);
  segments.design.lineSegments = true;
  Compare(*lines::Realised(segments, lines::Ideal(3 * wr, 50, 0.01L)), "series inductors in segments", 1e-7L);
  Compare(*lines::Realised(lines::ChebyshevBandPass(), lines::Ideal(4 * wr)), "band-pass resonator stubs", 1e-7L);
  // A single open shunt stub between two segments, at 1e9 rad/s and around it.
  circuit one = lines::LowPassLadder({1.0L}, false, 50.0L, 1e9L);
  one.value[1] = 3e-12L;
  Compare(*lines::Realised(one, lines::Ideal(3e9L, 35, 0.07L)), "one stub", 1e-7L);
}

TEST(LineSpice, BalancedStubFilterAgainstNgspice) {
  // The series inductors of a series-first Butterworth split between the two rails.
  circuit balanced;
  BuildBalancedCircuit(Butterworth(true), balanced);
  for (const long double segment : {0.0L, 0.01L}) {
    const auto t = lines::Realised(balanced, lines::Ideal(3 * wr, 50, segment));
    ASSERT_TRUE(t->balanced && t->stubs[5][1].present && t->stubs[5][1].position == 1);
    BalancedDeckWriter writer(*t);
    const std::string deck = writer.Deck(0.05e9, 2.9e9, 30);
    morvane::test::TempFolder scratch("lines-ac");
    const morvane::test::SpiceRun run = morvane::test::RunSpice(deck, scratch.path());
    ASSERT_TRUE(run.clean()) << run.summary() << "\n" << deck;
    const morvane::test::SpicePlot* ac = run.plot("AC");
    ASSERT_NE(ac, nullptr);
    const int f = ac->variable("frequency");
    const int vu = ac->variable("v(" + std::to_string(writer.upper()) + ")");
    const int vl = ac->variable("v(" + std::to_string(writer.lower()) + ")");
    ASSERT_TRUE(f >= 0 && vu >= 0 && vl >= 0 && ac->points.size() == 30u) << deck;
    long double worst = 0;
    for (const auto& p : ac->points) {
      const complexl ours = LineCircuitResponseAt(*t, *t, *t, 2 * pi * static_cast<long double>(p[f].real()));
      const std::complex<double> v = p[vu] - p[vl];
      worst = std::max(worst, Abs(ours - complexl(v.real(), v.imag())) / Abs(ours));
    }
    EXPECT_LT(worst, 1e-7L) << "segments " << segment;
    std::printf("balanced, segments %.2Lg m: %.2Le\n", segment, worst);
  }
}

TEST(LineSpice, LossyLinesAgainstNgspice) {
  // The series inductors in segments: every line has the ground on both its ends.
  LineRealisation lossy = lines::Ideal(3 * wr, 50, 0.03L);
  lossy.rPerMetre = 5;
  circuit c = Butterworth(false);
  c.design.lineSegments = true;
  Compare(*lines::Realised(c, lossy), "lossy stubs and segments", 1e-6L);
}

TEST(LineSpice, BandPassStubFilterEqualsItsLadderAtTheMappedFrequency) {
  const circuit c = lines::ChebyshevBandPass();
  const long double wa = 4 * wr, theta = pi * wr / (2 * wa);
  const auto t = lines::Realised(c, lines::Ideal(wa));
  long double worst = 0;
  for (int i = 1; i <= 200; ++i) {
    const long double w = wa * i / 201.0L;
    const long double omega = wr * tanl(pi * w / (2 * wa)) / tanl(theta);
    worst = std::max(worst, fabsl(Abs(LineCircuitResponseAt(*t, *t, *t, w)) / Abs(CircuitResponseAt(c, c, c, omega)) - 1));
  }
  EXPECT_LT(worst, 1e-9L);
}
