#include "schematic/stagedrawing.h"

namespace morvane::schematic::stagedrawing {

void OutputBusLinks(const Stage& st, int x, int y, int W, int out) {
  const int c = st.c;
  const int bus = y - 19 * c / 2;
  const int i = st.i;
  if (i < st.count()) {
    st.path({{x + (W - 3) * c, out}, {x + (W - 2) * c, out}, {x + (W - 2) * c, bus}});
  } else if (i == st.count()) {
    st.line(x + (W - 3) * c, out, x + W * c, out);
  }
  if (i > 1 && i <= st.count()) {
    st.line(x - 2 * c, bus, x + (W - 2) * c, bus);
    if (i > 2) st.dot(x - 2 * c, bus);
  }
}

}  // namespace morvane::schematic::stagedrawing
