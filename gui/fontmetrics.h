// Text metrics from TrueType files: the advance widths (hmtx through the Unicode cmap) and
// the vertical extents (OS/2 winAscent/winDescent, else hhea) of a font. The face names the
// program uses map to the metric-compatible Liberation families.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/graphics.h"

namespace morvane {

class FontFile {
 public:
  // Reads and checks the tables; ok() is false for a missing or malformed file.
  explicit FontFile(const std::string& path);
  // The same from the bytes of a font file.
  explicit FontFile(const std::vector<std::uint8_t>& bytes);
  bool ok() const { return ok_; }
  int unitsPerEm() const { return unitsPerEm_; }
  int ascent() const { return ascent_; }    // font units, positive
  int descent() const { return descent_; }  // font units, positive
  // Advance width in font units of a Unicode code point (the missing glyph's when unmapped).
  int advance(std::uint32_t codePoint) const;
  int glyphIndex(std::uint32_t codePoint) const;

 private:
  bool parse(const std::vector<std::uint8_t>& data);
  bool ok_ = false;
  int unitsPerEm_ = 2048;
  int ascent_ = 0, descent_ = 0;
  std::vector<std::uint16_t> advances_;  // by glyph index
  struct Segment {
    std::uint16_t start, end;
    std::int16_t delta;
    std::vector<std::uint16_t> glyphs;  // per code when the segment uses glyph ids
  };
  std::vector<Segment> segments_;
  std::vector<std::uint16_t> latin_;  // advances of U+0000..U+00FF, looked up most
};

// "Arial", "MS Sans Serif" and unknown names -> Liberation Sans; "Courier" and
// "Courier New" -> Liberation Mono. Bold picks the bold file.
std::string FontFileFor(const std::string& faceName, bool bold);
// The parsed file for a face (cached); null when no file could be read.
const FontFile* FontFor(const std::string& faceName, bool bold);

// Headless metrics: each glyph advance rounded to whole pixels at the font's pixel height,
// summed; the height is ceil(ascent) + ceil(descent) in pixels. Text is UTF-8, bytes that are
// not valid UTF-8 count as Latin-1.
int HeadlessTextWidth(const TFontState& font, const std::string& s);
int HeadlessTextHeight(const TFontState& font);
int HeadlessTextAscent(const TFontState& font);

}  // namespace morvane
