// The TrueType reader on arbitrary bytes: a file it accepts gives metrics in range for every
// code point, and nothing it reads lies outside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gui/fontmetrics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const morvane::FontFile font(bytes);
  if (!font.ok()) return 0;
  if (font.unitsPerEm() < 16 || font.unitsPerEm() > 16384) std::abort();
  // The code points text is measured in most, the edges of the BMP and beyond it.
  for (std::uint32_t c : {0x00u, 0x20u, 0x41u, 0x7Fu, 0xFFu, 0x100u, 0x3A9u, 0x20ACu, 0xFFFDu,
                          0xFFFFu, 0x10000u, 0x10FFFFu}) {
    if (font.glyphIndex(c) < 0 || font.advance(c) < 0 || font.advance(c) > 0xFFFF) std::abort();
  }
  return 0;
}
