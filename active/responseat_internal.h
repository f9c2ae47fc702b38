#pragma once
// What the extended analysis (active/responseat.cpp) shares with its double sweep
// (active/responseatdouble.cpp): the per-sweep constants of a stage, the analysis at one
// frequency, and the stage systems the double kernel takes over entry by entry.

#include <memory>
#include <vector>

#include "active/actcir.h"
#include "active/responseat.h"
#include "active/responsekernel.h"
#include "active/stagenetwork.h"
#include "numeric/complexl.h"
#include "numeric/vectorl.h"

// The workspace's storage. The ideal ladder's system and the copy its solve eliminates are
// made (zeroed) at the first ladder that needs them and cleared over the rows of each use.
struct ActiveResponseWorkspace::LadderSystems {
  std::unique_ptr<matrixcl> system, eliminated;
};
// The double sweep's cascade (formed anew by each sweep) and point arrays (sized by each).
struct ActiveResponseWorkspace::SweepArrays {
  activekernel::Cascade cascade;
  std::vector<double> x, low, re, im, u[4];
  std::vector<unsigned char> sure;
};

namespace activeresponse {

// The frequency-independent parts of a stage's admittances in the s domain, found once for
// a sweep: K and the conductance of each resistor slot (K for a zero resistor).
struct StageConstants {
  complexl K;
  long double conductance[actstage::slots];
  StageNetwork network;  // of a single-amplifier stage (types 8 and 9)
};

void FormConstants(const actstage& st, StageConstants& k);

// The response at one frequency; `constants` (by stage number, or null) as a sweep found them.
complexl ResponseAt(const Actcir& c, long double w, bool inputImpedance, const StageConstants* constants,
                    ActiveResponseWorkspace& work);

// The system of one stage (at most a dozen unknowns, used from index 1 like matrixcl),
// held on the stack and cleared over its own rows and columns only.
struct StageMatrix {
  static constexpr int capacity = 12;
  int n;
  complexl a[capacity + 1][capacity + 1];
  explicit StageMatrix(int size) : n(size > capacity ? capacity : size) {
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) a[i][j] = complexZero;
  }
};

struct StageVector {
  int count;
  complexl v[StageMatrix::capacity + 1];
  explicit StageVector(int size) : count(size > StageMatrix::capacity ? StageMatrix::capacity : size) {
    for (int i = 0; i <= count; ++i) v[i] = complexZero;
  }
};

// The nodal systems M x = b of the modelled stages, each entry a signed sum of the
// admittances Y (by slot), the op-amps' gain G and pole P and the load L: the GIC biquad
// (its unknown of full node number k is GicNode(attenuator, k): 7 unknowns without the
// attenuator's entry node, 8 with it) and the switched-capacitor biquad (6 unknowns, no load).
int GicNode(bool attenuator, int fullNumber);
void BuildGicSystem(const complexl* Y, const complexl& G, const complexl& P, const complexl& L, bool attenuator,
                    StageMatrix& M, StageVector& b);
void BuildSwitchedSystem(const complexl* Y, const complexl& G, const complexl& P, StageMatrix& M, StageVector& b);

// The ideal parallel form's summer applied to the branches' summed response.
complexl IdealSummer(const Actcir& c, complexl response);

int AkerbergOutputFull(int polarity);

}  // namespace activeresponse
