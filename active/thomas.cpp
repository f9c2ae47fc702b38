// The Thomas 1 and Thomas 2 stages' values, and the first-order input section that Thomas 2
// and Akerberg-Mossberg stages of a third-order denominator take in front.
#include "active/stagework.h"

namespace stagework {

namespace {

// Only inputs flagged present are summed, so the zeros left in absent resistors are never divided
// by.
void presentInputs(actstage& s, long double& M) {
  M = 0.0L;
  for (int i = 1; i <= 3; ++i)
    if (s.hasR[i]) M += 1.0L / s.R[i];
}

}  // namespace

// The first-order RC section at the input of a stage whose section has a third-order
// denominator (Thomas 2 and Akerberg-Mossberg), from the sums of the present inputs.
void InputSection(actstage& s, const Work& w) {
  long double M = 0.0L, K = 0.0L;
  for (int i = 1; i <= 3; ++i) {
    if (s.hasR[i]) M += 1.0L / s.R[i];
    if (s.hasC[i]) K += s.C[i];
  }
  // Here R22 feeds the input node and C23 shunts it. The node's total conductance 2M over its
  // total capacitance K + C23 = 2M/q0 gives q0. With M = 1, K = 0.1, q0 = 4, C23 is 0.4 and 2/0.5
  // = 4.
  if (w.np != 1) {
    if (M != 0.0L) {
      s.R[22] = 1.0L / M, s.C[23] = 2.0L * M / w.q0 - K;
      s.hasR[22] = s.hasC[23] = true;
    } else {
      s.R[22] = 1.0L / (K * w.q0);
      s.hasR[22] = true;
    }
  } else {
    // The 1.2 limit keeps 2Kq0 - M at least 0.8Kq0, so R23 stays positive for positive K and q0.
    if (K != 0.0L && M / w.q0 <= 1.2L * K) {
      s.C[22] = K;
      s.R[23] = 1.0L / (2.0L * K * w.q0 - M);
      s.hasR[23] = true;
    } else if (K != 0.0L) {
      s.C[22] = M / w.q0 - K;
      // C22 passes C22/(K + C22) of the input instead of the half passed when C22 = K. Raising the
      // impedances by f offsets that and leaves the RC products alone: K = 1, C22 = 2 gives f =
      // 4/3.
      const long double f = 2.0L * s.C[22] / (K + s.C[22]);
      for (int i = 1; i <= 3; ++i) {
        if (s.hasC[i]) s.C[i] /= f;
        if (s.hasR[i]) s.R[i] *= f;
      }
      s.C[22] /= f;
    } else {
      s.C[22] = M / w.q0;
    }
    s.hasC[22] = true;
  }
}

void Thomas1Stage(Actcir& c, Work& w) {
  actstage& s = c.stage[w.k];
  const long double Rc = w.Rc;
  s.R[5] = s.R[7] = s.R[8] = s.R[9] = Rc;
  s.R[4] = Rc * s.Q;
  s.C[4] = s.C[6] = 1.0L / (Rc * s.wo);
  s.R[1] = s.R[2] = s.R[3] = 0.0L;
  const long double b0 = w.b[0], b1 = w.b[1], b2 = w.b[2];
  if (b2 != 0.0L) s.R[2] = Rc / b2, s.hasR[2] = true;
  if (b0 != 0.0L) s.R[3] = Rc * s.wo * s.wo / b0, s.hasR[3] = true;
  if (w.nd >= 1) {
    // D vanishes when b1 = b2*wo/Q, as with b2 = 1, wo = 1, Q = 2, b1 = 0.5, and R1 is then left
    // out.
    const long double D = b2 * s.wo - b1 * s.Q;
    if (D != 0.0L) s.R[1] = Rc * s.wo * s.Q / D, s.hasR[1] = true;
  }
  const bool keepsSign = (s.hasR[1] && s.R[1] >= 0.0L) || (s.hasR[3] && s.R[3] >= 0.0L) || s.hasR[2];
  if (!keepsSign) {
    s.polarity = (s.polarity + 1) % 2;
    s.R[1] = -s.R[1];
    s.R[3] = -s.R[3];
  }
  for (int i : {4, 5, 7, 8, 9}) s.hasR[i] = true;
  s.hasC[4] = s.hasC[6] = true;
  // This follows the sign change because M sums signed conductances.
  if (w.thirdOrder) {
    long double M = 0.0L;
    presentInputs(s, M);
    if (w.np != 1) {
      s.R[22] = 1.0L / M, s.C[23] = 2.0L * M / w.q0;
      s.hasR[22] = s.hasC[23] = true;
    } else {
      s.C[22] = M / w.q0;
      s.hasC[22] = true;
    }
  }
  if (s.hasR[2]) s.polarity = 0;
}

void Thomas2Stage(Actcir& c, const polyml& sections, Work& w) {
  actstage& s = c.stage[w.k];
  const long double Rc = w.Rc;
  if (!w.thirdOrder) {
    s.wo = w.w;
    s.Q = sections.poleQ[w.k];
  }
  s.R[6] = s.R[7] = s.R[8] = s.R[9] = Rc;
  s.R[4] = Rc * s.Q;
  s.C[4] = s.C[5] = w.a[0] != 0.0L ? 1.0L / (Rc * s.wo) : 0.0L;
  s.R[1] = s.R[2] = s.R[3] = 0.0L;
  const long double b0 = w.b[0], b1 = w.b[1], b2 = w.b[2], b3 = w.b[3];
  if (b1 != 0.0L) {
    const long double x = Rc * s.wo / b1;
    int slot = 0;
    long double v = 0.0L;
    if (b1 > 0.0L) slot = s.polarity == 0 ? 1 : 3, v = x;
    else slot = s.polarity == 0 && b2 == 0.0L ? 1 : 3, v = -x;
    s.R[slot] = v;
    s.hasR[slot] = true;
  }
  if (b0 != 0.0L) {
    const long double y = 1.0L / (b0 * Rc * s.C[5] * s.C[5]);
    // Slot 1 is used only when b1 is zero, so it cannot overwrite the resistor placed above.
    const int slot = b1 == 0.0L && b2 == 0.0L && b3 == 0.0L && s.lowpassT2 ? 1 : 2;
    s.R[slot] = y;
    s.hasR[slot] = true;
  }
  if (b2 != 0.0L) s.C[1] = b2 * s.C[5], s.hasC[1] = true;
  for (int i : {4, 6, 7, 8, 9}) s.hasR[i] = true;
  s.hasC[4] = s.hasC[5] = true;
  // The inputs and their flags must be final here, since InputSection sums them and may rescale
  // them.
  if (w.thirdOrder) InputSection(s, w);
}

}  // namespace stagework
