// The independent nodal solves of single stages (stage_nodal.py's table) and the one-stage
// cascade they are checked in, shared by the analysis's tests and the node tables' tests.
#pragma once

#include <memory>
#include <vector>

#include "active/actcir.h"
#include "numeric/complexl.h"
#include "tests/support/opamp_model.h"

namespace stagenodal {

struct Part {
  int slot;
  char kind;
  long double value;
};

struct NodalCase {
  const char* name;
  int type;
  int polarity;
  int lowpassT2;
  std::vector<Part> parts;
  long double w;
  complexl ideal;
  complexl modelled;
  complexl idealImpedance;
  complexl modelledImpedance;
};

inline const std::vector<NodalCase>& NodalCases() {
  static const std::vector<NodalCase> cases = {
#include "tests/active/data/stage_nodal.inc"
  };
  return cases;
}

// A one-stage cascade; op-amp values of the modelled reference (A0 1e5, 10 Hz, 1 Mohm,
// 1 pF, 100 ohm).
inline std::unique_ptr<Actcir> SingleStage(int type, bool real) {
  auto c = std::make_unique<Actcir>();
  c->count = 1;
  c->outputStage = 1;
  c->topology = static_cast<int>(ImplementationCode::Thomas1);
  c->realOpAmps = real;
  actstage& st = c->stage[1];
  st.type = type;
  st.rcon = 1000.0L;
  ModelOpAmp(st);
  return c;
}

inline void Fill(actstage& st, const std::vector<Part>& parts) {
  for (const Part& p : parts) {
    if (p.kind == 'R') {
      st.hasR[p.slot] = true;
      st.R[p.slot] = p.value;
    } else {
      st.hasC[p.slot] = true;
      st.C[p.slot] = p.value;
    }
  }
}

}  // namespace stagenodal
