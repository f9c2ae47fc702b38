// The parsers of the window-position file and the folder files, fed arbitrary bytes: they
// must not crash, and what they give must respect their own bounds.
#include "app/settingsfolder.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The same file on screens from none at all to the extremes of int.
  static const int screens[] = {INT_MIN, -1, 0, 49, 50, 51, 768, 1024, INT_MAX - 1, INT_MAX};
  for (const int width : screens) {
    for (const int height : {INT_MIN, 0, 768, INT_MAX}) {
      int top = -7, left = -9;
      ParseWindowPosition(text, width, height, top, left);
      // A value read lies in 0..screen - 50; one not read keeps its (negative) start.
      const long long highTop = height > 50 ? static_cast<long long>(height) - 50 : 0;
      const long long highLeft = width > 50 ? static_cast<long long>(width) - 50 : 0;
      check(top == -7 || (top >= 0 && top <= highTop));
      check(left == -9 || (left >= 0 && left <= highLeft));
      check(top != -7 || left == -9);  // Left is read only after Top
    }
  }

  const std::optional<std::string> line = FirstLineOf(text);
  check(line.has_value() == !text.empty());
  if (line) {
    check(line->find('\n') == std::string::npos);
    check(text.substr(0, line->size()) == *line);
  }
  return 0;
}
