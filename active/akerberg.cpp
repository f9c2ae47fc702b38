// Akerberg-Mossberg stage values: two integrators (C4, C5), the damping resistor R4, the loop
// resistors R6 to R9 and input elements chosen from the section's numerator. In a Leap Frog
// ladder circuit the ladder's stages simulate the LC prototype instead: their values come
// from the prototype's element values, and neighbouring stages are coupled both ways.
#include <cmath>

#include "active/stagework.h"
#include "numeric/mathl.h"

namespace stagework {
namespace {

// The prototype's element value i (0 outside the values held).
long double ladder(const Actcir& c, int i) {
  return i >= 0 && i < Actcir::ladderValueCount ? static_cast<long double>(c.ladderValues[i]) : 0.0L;
}

void sectionInputs(actstage& s, const Work& w) {
  const long double Rc = w.Rc, b0 = w.b[0], b1 = w.b[1], b2 = w.b[2], a0 = w.a[0], a2 = w.a[2];
  const bool h0 = b0 != 0.0L, h1 = b1 != 0.0L, h2 = b2 != 0.0L;
  // The s term through R1 (positive) or R3 (negative), scaled by `unit` / b1.
  auto middle = [&](long double unit) {
    if (b1 > 0.0L) s.R[1] = unit * Rc / b1, s.hasR[1] = true;
    if (b1 < 0.0L) s.R[3] = -unit * Rc / b1, s.hasR[3] = true;
  };
  if (h1 && !h0 && !h2) {
    s.R[1] = Rc * s.wo / b1, s.hasR[1] = true;
  } else if (h0 && !h1 && !h2) {
    s.R[1] = Rc * a0 / b0, s.hasR[1] = true;
  } else if (h2 && !h1 && !h0) {
    s.C[1] = s.C[4] * b2 / a2, s.hasC[1] = true;
  } else if (h1 && h0 && !h2) {
    s.R[2] = Rc * a0 / b0, s.hasR[2] = true;
    middle(s.wo);
    s.polarity = 1;
  } else if (h2 && h1 && !h0) {
    s.C[1] = s.C[5] * b2, s.hasC[1] = true;
    middle(s.wo);
    s.polarity = 1;
  } else if (h2 && h0) {
    s.C[1] = s.C[5] * b2, s.hasC[1] = true;
    s.R[2] = Rc * a0 / b0, s.hasR[2] = true;
    middle(std::sqrt(AbsL(a0)));
    s.polarity = 1;
  }
}

// A stage of a low-pass ladder: integrators of 1/Rc, the loop resistors from the products
// of neighbouring prototype elements, stage 1 terminated by the source's element.
void lowPassLadder(const Actcir& c, actstage& s, const Work& w, bool last) {
  const int n = w.k;
  const long double Rc = w.Rc;
  s.hasR[2] = true;
  s.C[4] = s.C[5] = 1.0L / Rc;
  if (n == 1) {
    s.R[4] = ladder(c, 1) * static_cast<long double>(c.ladderScale) / s.C[4];
    s.R[1] = s.R[4] / (2.0L * s.gain);
  } else {
    s.hasR[4] = false;
    s.R[1] = c.stage[n - 1].R[2];
  }
  // The input couples the previous stage (or the source) into this one.
  s.hasR[1] = true;
  if (!last) {
    s.R[2] = std::sqrt(AbsL(ladder(c, 2 * n) * ladder(c, 2 * n + 1))) / s.C[4];
  } else {
    s.hasR[5] = true;
    s.hasR[2] = false;
    s.R[5] = ladder(c, c.ladderElements) / s.C[5];
  }
  s.R[7] = s.R[9] = std::sqrt(AbsL(ladder(c, 2 * n - 1) * ladder(c, 2 * n))) / s.C[4];
  s.C[4] /= c.freqScale();
  s.C[5] /= c.freqScale();
}

void bandPassLadder(const Actcir& c, actstage& s, Work& w, bool last) {
  const int n = w.k;
  const long double W = static_cast<long double>(c.design.bandWidth) / c.freqScale();
  w.Rc = c.stage[1].rcon;
  const long double Rc = w.Rc;
  s.C[4] = s.C[5] = 1.0L / Rc;
  for (int i = 4; i <= 9; ++i) s.R[i] = Rc;
  const long double coupling = std::sqrt(AbsL(ladder(c, n) * ladder(c, n + 1))) / s.C[4];
  if (n % 2 == 1) {
    s.R[11] = coupling;
    s.hasR[11] = !last;
    if (n != 1) s.R[1] = c.stage[n - 1].R[12] * W;
  } else {
    s.R[12] = coupling;
    s.hasR[12] = !last;
    s.R[2] = s.R[3] = c.stage[n - 1].R[11] * W;
  }
  if (n == 1) {
    s.R[4] = ladder(c, 1) * static_cast<long double>(c.ladderScale) / s.C[4];
    s.R[1] = s.R[4] / (2.0L * s.gain);
    s.hasR[1] = true;
    s.hasR[2] = s.hasR[3] = false;
    s.polarity = 1;
  } else if (!last) {
    s.hasR[4] = false;
    if (n % 2 == 1) {
      s.hasR[1] = true, s.hasR[2] = false;
      s.polarity = 1;
    } else {
      s.hasR[2] = true, s.hasR[1] = false;
      s.polarity = 0;
    }
  } else {
    s.R[4] = ladder(c, n) / s.C[4];
    if ((c.count % 2) != (c.ladderExtra % 2)) {
      s.hasR[1] = true, s.hasR[2] = s.hasR[3] = false;
    } else {
      s.hasR[3] = true, s.hasR[1] = s.hasR[2] = false;
    }
    s.polarity = 1;
  }
  s.C[4] /= c.freqScale();
  s.C[5] /= c.freqScale();
  for (int i : {1, 2, 3, 4, 5, 11, 12}) s.R[i] /= W;
}

}  // namespace

StageOutcome AkerbergMossbergStage(Actcir& c, Work& w) {
  actstage& s = c.stage[w.k];
  const long double Rc = w.Rc;
  s.R[6] = s.R[7] = s.rcon;
  s.R[8] = s.R[9] = Rc;
  s.R[4] = Rc * s.Q;
  s.C[4] = s.C[5] = w.a[0] != 0.0L ? 1.0L / (Rc * s.wo) : 0.0L;
  for (int i : {4, 6, 7, 8, 9}) s.hasR[i] = true;
  s.hasC[4] = s.hasC[5] = true;
  if (s.polarity != 2) s.polarity = 0;

  const int lastLadderStage = c.count - c.ladderExtra;
  const bool inLadder = (c.ladderLowPass || c.ladderBandPass) && w.k <= lastLadderStage;
  if (inLadder && c.ladderLowPass) lowPassLadder(c, s, w, w.k == lastLadderStage);
  else if (inLadder) bandPassLadder(c, s, w, w.k == lastLadderStage);
  else sectionInputs(s, w);

  if (w.thirdOrder) InputSection(s, w);

  if (!c.ladderBandPass) {
    if (w.b[0] == 0.0L) s.polarity = 1;
    if (!c.ladderLowPass && w.b[2] == 0.0L && w.b[1] == 0.0L) {
      if (s.polarity == 0) s.polarity = 2;
      else if (s.polarity == 2) s.polarity = 0;
    }
  }
  return {};
}

}  // namespace stagework
