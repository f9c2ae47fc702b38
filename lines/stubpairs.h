#pragma once
// Stubs taken two at a time: the balanced merge of a coupled inductor pair into one position
// of eight stubs, the resonant frequency of two stubs at one position (at which their losses
// are stated), and the replacement of equaliser and coupled positions by those of another
// realisation of the same filter.

#include "lines/transline.h"

// Folds each coupled pair of a balanced realisation (positions k, k+1, k+2) into position
// k; the positions after it move down by two. A pair whose three positions do not all
// exist is left as it is. `combine` is the realisation's "Combine Stubs" option.
void MergeBalancedPairs(transline& t, bool combine);

// The angular frequency at which stubs a and b (or a stub and a lumped element, or two
// lumped elements) resonate; `segment` is the position's segment. 1.0 when no rule applies
// or the result is not finite.
long double PairResonance(const tstub& a, const tseg& segment, const tstub& b);

// The resonances of the stub pairs of every position, into both stubs' qFrequency.
void SetPairResonances(transline& t);

// Takes, into t, the equaliser and coupled positions of s, each replacing three positions
// of t by one. A position whose two followers do not exist is left as it is.
void CombineStubs(transline& t, const transline& s);
