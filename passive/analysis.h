#pragma once
// The response of a synthesised passive circuit at one angular frequency, and the input
// impedance of one channel.
//
// CircuitResponseAt is the plain ratio of phasors: the load voltage over the source's
// open-circuit voltage for a voltage source ('V'), the load current over the source
// current for any other source kind. It takes the record's terminations (resistive, or the
// tables unless `resistiveAnalysis` is set), the load compensation, finite Q and losses,
// the second leg of a balanced circuit, coupled coils, lattice and bridged-T sections, and
// for a diplexer channel the other channel joined at the common junction. Only `second` is
// read, and only for a diplexer channel; callers without companions pass the circuit
// itself three times. The records are only read.
//
// ChannelImpedanceAt is the input impedance of the circuit seen from its source end, with
// its load and compensation and without its source; with `join` set a diplexer channel
// has the other channel across its input.
//
// Degenerate records (zero loads with a current source, tanks at exact resonance, zero
// shunt arms) give large finite values, never infinities or NaN from a division by zero;
// NaN or infinite element values come through for the caller to see.
//
// CircuitResponseSweep gives CircuitResponseAt's values at every frequency of w (as many
// as out holds), the same to the last bit: the walk of the ladder, which depends on its
// slots alone, is found once for the sweep.

#include <span>

#include "numeric/complexl.h"
#include "records/circuit.h"

complexl CircuitResponseAt(const circuit& c, const circuit& second, const circuit& third,
                           long double w);
void CircuitResponseSweep(const circuit& c, const circuit& second, const circuit& third,
                          std::span<const long double> w, std::span<complexl> out);
// The same sweep in double precision where the ladder is plain (resistors, coils and
// capacitors with their Q between resistive terminations; see passive/analysiskernel.h),
// to about 1e-13 of |H|; a point the double kernel is not sure of, and every point of any
// other circuit, comes from the long-double walk. With `delayPairs` w holds pairs, each
// point followed by the nearby frequency of its difference delay: a pair whose value turns
// by less than 1e-5 radians between its two frequencies is taken in long double, so that
// the difference keeps its digits. Returns the number of points taken in long double.
int CircuitResponseSweepDouble(const circuit& c, const circuit& second, const circuit& third,
                               std::span<const long double> w, std::span<complexl> out,
                               bool delayPairs = false);
// The double kernel's values alone, for a caller that stays in double: where the ladder is
// plain (as above), H at w[i] for i < n into re[i], im[i], and sure[i] 1 where the value
// holds (0: the caller takes that point from the long-double walk; its values mean
// nothing). False, with nothing written, for a circuit the kernel does not hold.
bool CircuitResponseDoubleKernel(const circuit& c, const double* w, int n, double* re, double* im,
                                 unsigned char* sure);
complexl ChannelImpedanceAt(const circuit& c, const circuit& second, const circuit& third,
                            long double w, bool join);

// Whether the record is one channel of a diplexer (its design says so).
bool IsDiplexerChannel(const circuit& c);
