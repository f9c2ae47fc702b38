// Arbitrary active circuit records for the analysis: stage codes 0 to 15, random presence
// flags, element and op-amp values (0, negative, 1e300 and NaN among them), circuit flags
// and stage counts. The response at a frequency, in both modes, and the transfer
// polynomials must return without reading outside the record (the sanitizers watch).
//
// Needs the active, poly, records and numeric libraries.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

#include "active/responseat.h"
#include "active/transferpolys.h"
#include "numeric/capacity.h"

namespace {

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
  long double value() {
    static const long double table[] = {0.0L, -1.0L, 1.0L, 1e3L, 1e-9L, 1e300L, -1e300L,
                                        std::numeric_limits<long double>::quiet_NaN(), 47e3L,
                                        10e-9L, 1e-12L, 1e10L, 100.0L, 1e6L, 2.2e-6L, 0.5L};
    return table[next() % 16];
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  morvane::setCapacityTrap(false);  // refusals of oversized records are part of the input
  Bytes in(data, size);
  auto c = std::make_unique<Actcir>();
  const uint8_t flags = in.next();
  c->count = in.next() % 30 - 2;
  c->outputStage = c->count + in.next() % 4 - 1;
  c->ladderExtra = in.next() % 4;
  c->topology = in.next() % 14;
  c->realOpAmps = flags & 1;
  c->switched = flags & 2;
  c->finalGain = flags & 4;
  c->ladderLowPass = flags & 8;
  c->ladderBandPass = flags & 16;
  c->design.samplePeriod = static_cast<double>(in.value());
  const int stages = c->count + 2 < Actcir::stageSlots ? (c->count + 2 > 0 ? c->count + 2 : 1) : Actcir::stageSlots;
  for (int k = 0; k < stages; ++k) {
    actstage& st = c->stage[k];
    st.type = in.next() % 16;
    st.polarity = in.next() % 4;
    st.lowpassT2 = in.next() % 2;
    st.rcon = in.value();
    st.ampSet = in.next() & 1;
    st.gbw = in.value();
    st.bw = in.value();
    st.rin = in.value();
    st.cin = in.value();
    st.rout = in.value();
    const uint8_t amp = in.next();
    st.rinSet = amp & 1;
    st.cinSet = amp & 2;
    st.routSet = amp & 4;
    for (int slot = 0; slot < actstage::slots; ++slot) {
      const uint8_t b = in.next();
      st.hasR[slot] = b & 1;
      st.hasC[slot] = b & 2;
      st.swR[slot] = (b >> 2) % 3 - 1;
      if (b & 1) st.R[slot] = in.value();
      if (b & 2) st.C[slot] = in.value();
    }
  }
  const long double w = in.value();
  (void)ActiveResponseAt(*c, w, false);
  (void)ActiveResponseAt(*c, w, true);
  // the sweeps over a point, its delay partner and the octave above
  const long double sweep[] = {w, 1.0001L * w, 2.0L * w};
  complexl swept[3];
  ActiveResponseSweep(*c, sweep, swept, false);
  (void)ActiveResponseSweepDouble(*c, sweep, swept, false, true);
  bool complete = false;
  (void)ActiveTransferPolys(*c, &complete);
  return 0;
}
