#pragma once
// The colours of the main window and the result windows: 18 colours as 0x00BBGGRR values,
// each field named as its key in the colour file "morvanecolors.ini".

#include <cstdint>

struct colourscheme {
  std::uint32_t forecolor = 0xFFFF00;    // cyan
  std::uint32_t backgrcolor = 0x000000;  // black
  std::uint32_t backcolor = 0xFF0000;    // blue
  std::uint32_t cur1prcolor = 0x0000FF;  // red
  std::uint32_t cur1grcolor = 0x00FFFF;  // yellow
  std::uint32_t cur2prcolor = 0x00FF00;  // green
  std::uint32_t cur2grcolor = 0x00FF00;  // green
  std::uint32_t cur3prcolor = 0xFF0000;  // blue
  std::uint32_t cur3grcolor = 0xFF00FF;  // magenta
  std::uint32_t baseprcolor = 0xFFFF96;  // pale cyan
  std::uint32_t basegrcolor = 0xFF0000;  // blue
  std::uint32_t gridprcolor = 0x000000;  // black
  std::uint32_t gridgrcolor = 0xFF0000;  // blue
  std::uint32_t txtprcolor = 0x000000;   // black
  std::uint32_t txtgrcolor = 0xFFFF00;   // cyan
  std::uint32_t changecolor = 0xFF0000;  // blue
  std::uint32_t foregrcolor = 0xFFFF00;  // cyan
  std::uint32_t capturecolor = 0x0000FF; // red

  constexpr colourscheme() = default;
  friend constexpr bool operator==(const colourscheme&, const colourscheme&) = default;
};

// The fields by their colour-file keys, in field order.
struct colourfield {
  const char* key;
  std::uint32_t colourscheme::*field;
};
inline constexpr colourfield colourFields[] = {
    {"forecolor", &colourscheme::forecolor},     {"backgrcolor", &colourscheme::backgrcolor},
    {"backcolor", &colourscheme::backcolor},     {"cur1prcolor", &colourscheme::cur1prcolor},
    {"cur1grcolor", &colourscheme::cur1grcolor}, {"cur2prcolor", &colourscheme::cur2prcolor},
    {"cur2grcolor", &colourscheme::cur2grcolor}, {"cur3prcolor", &colourscheme::cur3prcolor},
    {"cur3grcolor", &colourscheme::cur3grcolor}, {"baseprcolor", &colourscheme::baseprcolor},
    {"basegrcolor", &colourscheme::basegrcolor}, {"gridprcolor", &colourscheme::gridprcolor},
    {"gridgrcolor", &colourscheme::gridgrcolor}, {"txtprcolor", &colourscheme::txtprcolor},
    {"txtgrcolor", &colourscheme::txtgrcolor},   {"changecolor", &colourscheme::changecolor},
    {"foregrcolor", &colourscheme::foregrcolor}, {"capturecolor", &colourscheme::capturecolor},
};
