// The reader of the user time-analysis data file fed arbitrary bytes: it must not crash, keep
// within the capacity it is given, and its counts must agree with a line-by-line reading.
//
// Seeds in fuzz/corpus/userdata: files of the tests' own, good and refused.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "mainwindow/userdata.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The lines as the file's description splits them: at LF, a CR before it dropped.
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }

  for (const int capacity : {0, 1, 3, kUserDataCapacity}) {
    std::vector<long double> out(static_cast<std::size_t>(capacity) + 1, -7.0L);
    std::istringstream in(text);
    const UserDataReading r = ReadUserDataSamples(in, out.data(), capacity);
    check(r.samples >= 0 && r.samples <= capacity);
    check(out[static_cast<std::size_t>(capacity)] == -7.0L);  // nothing past the capacity
    check(r.badLines >= 0 && r.badLines <= r.samples);
    check((r.badLines == 0) == (r.firstBadLine == 0));
    check(r.firstBadLine >= 0 && r.firstBadLine <= r.samples);
    check(r.truncated == (static_cast<int>(lines.size()) > capacity));
    check(r.samples == std::min<int>(capacity, static_cast<int>(lines.size())));
    int bad = 0, firstBad = 0;
    for (int i = 0; i < r.samples; ++i) {
      const bool sample = IsUserDataSample(lines[static_cast<std::size_t>(i)]);
      if (!sample && ++bad == 1) firstBad = i + 1;
      check(std::isfinite(out[static_cast<std::size_t>(i)]));
      if (sample) check(out[static_cast<std::size_t>(i)] == UserDataLineValue(lines[static_cast<std::size_t>(i)]));
      else check(out[static_cast<std::size_t>(i)] == 0.0L);
    }
    check(bad == r.badLines && firstBad == r.firstBadLine);
  }
  return 0;
}
