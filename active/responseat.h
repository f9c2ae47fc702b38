#pragma once
// The response of a synthesised active or switched-capacitor circuit at one angular
// frequency: its transfer value (output over input) or its input impedance.
//
// The circuit is walked stage by stage. Element position k of a stage is the parallel
// pair of resistor k and capacitor k (a zero resistor stands for the conductance
// 1e10 / rcon); each stage type has one handler that gives the stage's transfer value and
// the current it draws from its input. A cascade multiplies its stages, evaluated from the
// last one back to the first, so that each stage sees the input admittance of the stage
// after it as its load; the parallel form sums its stages through their summing elements
// R0 (or C0) into a summer; the simulated ladders solve their coupled stages as one network.
//
// With realOpAmps clear the handlers take the closed forms of the ideal circuits; with it
// set they solve the stage's nodal equations with the single-pole op-amp
// A(s) = A0 wa / (s + wa), A0 = gbw / bw, wa = 2 pi bw (a zero bw is read as 1 Hz), its
// input admittance (R In, C In) and its output resistance (R Out).
//
// In a switched-capacitor circuit (switched set) the transfer value is taken in the z
// domain, z = exp(j w T), T the design's sample period; the impedance is that of the s-domain
// equivalent, each switched capacitance R in an R slot acting as the resistor T / R.
//
// A division by zero (a zero summing element, a zero final-gain element, a zero input
// admittance, a zero divisor of a closed form) gives a non-finite value, never a silent 0.
// A ladder longer than the 23 stages its coefficient arrays hold, or a stage range outside
// the record, is refused with a non-finite value (reported as a capacity overflow).
// The single-amplifier biquads (stage types 8 and 9) are solved from their node tables
// (active/stagenetwork.h). The record is only read; the working values are the call's own,
// or the caller's workspace.

#include <memory>
#include <span>

#include "active/actcir.h"
#include "numeric/complexl.h"

// The working storage of the analysis: the ideal ladders' system and its eliminated copy
// (some 120 kB each) and the double sweep's arrays (a record's sweep spent a tenth of its
// time clearing fresh pages for them), each taken when a call first needs it and kept for
// the next. Every call writes what it reads, so nothing of one call reaches the next: a
// caller that asks often (a circuit window's responses) keeps one and passes it; the forms
// without it take one of their own for the call.
class ActiveResponseWorkspace {
 public:
  ActiveResponseWorkspace();
  ~ActiveResponseWorkspace();
  ActiveResponseWorkspace(const ActiveResponseWorkspace&) = delete;
  ActiveResponseWorkspace& operator=(const ActiveResponseWorkspace&) = delete;

  // active/responseat_internal.h: the ideal ladder's system and the copy its solve
  // eliminates; the double sweep's cascade and point arrays
  struct LadderSystems;
  struct SweepArrays;
  LadderSystems& ladderSystems();
  SweepArrays& sweepArrays();

 private:
  std::unique_ptr<LadderSystems> ladderSystems_;
  std::unique_ptr<SweepArrays> sweepArrays_;
};

complexl ActiveResponseAt(const Actcir& c, long double w, bool inputImpedance);
complexl ActiveResponseAt(const Actcir& c, long double w, bool inputImpedance, ActiveResponseWorkspace& work);

// ActiveResponseAt's values at every frequency of w (as many as out holds), the same to the
// last bit: each stage's conductances, K and single-amplifier network are found once for the
// sweep.
void ActiveResponseSweep(const Actcir& c, std::span<const long double> w, std::span<complexl> out,
                         bool inputImpedance);
void ActiveResponseSweep(const Actcir& c, std::span<const long double> w, std::span<complexl> out,
                         bool inputImpedance, ActiveResponseWorkspace& work);

// The same sweep in double precision (see active/responsekernel.h) for a transfer response
// of a cascade or parallel form of Thomas, Akerberg-Mossberg, first-order, GIC and
// single-amplifier stages (types 1 to 10, but the inverting first-order stage with its
// divider 7, 8), or of a switched-capacitor cascade or parallel form of switched biquads
// and first-order stages (in z), ideal or modelled, to about 1e-13 of |H|; and for the
// impedance of an s-domain cascade whose first stage (the only one the impedance depends
// on) is a single-amplifier stage. A point the double kernel is not sure of, and every
// point of any other circuit (a ladder) or impedance, comes from the extended sweep. With `delayPairs` w holds
// pairs, each point followed by the nearby frequency of its difference delay: a pair whose
// value turns by less than 1e-5 radians between its two frequencies, while the largest
// delay among the pairs would turn its step by less than that too, is taken in extended
// precision, so that its delay keeps its digits (to about 1e-8 of the larger of its own and
// the largest). Returns the number of points taken in extended precision.
int ActiveResponseSweepDouble(const Actcir& c, std::span<const long double> w, std::span<complexl> out,
                              bool inputImpedance, bool delayPairs = false);
int ActiveResponseSweepDouble(const Actcir& c, std::span<const long double> w, std::span<complexl> out,
                              bool inputImpedance, bool delayPairs, ActiveResponseWorkspace& work);
