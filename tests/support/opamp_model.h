#pragma once
// The single-pole op-amp the active tests compare circuits with (the benchmarks' and the
// circuit windows' default model): A0 = 1e5 with a 10 Hz pole, R In 1 Mohm, C In 1 pF and
// R Out 100 ohm, or no R Out (the analysis's short: the output is the stage's conductance).
#include "active/actcir.h"

inline void ModelOpAmp(actstage& st, bool withRout = true) {
  st.ampSet = true;
  st.gbw = 1e6L;
  st.bw = 10.0L;
  st.rin = 1e6L;
  st.cin = 1e-12L;
  st.rout = withRout ? 100.0L : 0.0L;
  st.rinSet = st.cinSet = true;
  st.routSet = withRout;
}
