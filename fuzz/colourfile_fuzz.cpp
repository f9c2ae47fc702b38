// The reader of the colour file fed arbitrary bytes: it must not crash, only lines of the
// custom-colour form become custom colours, and what it reads comes back the same from the
// file the colour page would write of it.
//
// Seeds in fuzz/corpus/colourfile: the file the page writes with the built-in colours, and
// one of odd lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "gui/strings.h"
#include "records/colourscheme.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

bool sameScheme(const colourscheme& a, const colourscheme& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  colourscheme read;
  std::vector<std::string> custom;
  ParseColourFile(text, read, &custom);
  for (const std::string& line : custom) {
    check(line.size() >= 7 && line.compare(0, 5, "Color") == 0 && line[6] == '=' && line[5] != '=');
    check(line.find('\n') == std::string::npos);
  }
  // Without a list the colours are the same.
  colourscheme alone;
  ParseColourFile(text, alone);
  check(sameScheme(alone, read));

  // The page's file of what was read gives it back, colours and custom colours.
  TStringList list;
  for (const std::string& line : custom) list.Add(line);
  colourscheme again;
  std::vector<std::string> customAgain;
  ParseColourFile(ColourFileText(read, list), again, &customAgain);
  check(sameScheme(again, read));
  // A carriage return inside a custom colour's line is written without it (the file keeps one
  // line per colour), so only lines without one come back to the letter.
  bool plain = true;
  for (const std::string& line : custom) plain = plain && line.find('\r') == std::string::npos;
  if (plain) check(customAgain == custom);
  return 0;
}
