// A small, bounds-checked TrueType reader for text metrics.
#include "gui/fontmetrics.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "gui/backend.h"
#include "gui/canvas.h"

namespace morvane {
namespace {

// Reads from a byte buffer; any read past the end sets bad and gives 0.
struct Reader {
  // Held by reference, so the buffer must outlive the Reader; parse reads the vector its caller
  // still holds.
  const std::vector<std::uint8_t>& d;
  // Stays set once raised, so parse can make many reads in a row and test it at a few points
  // instead of after each one.
  bool bad = false;
  std::uint32_t u8(std::size_t at) {
    if (at >= d.size()) {
      bad = true;
      return 0;
    }
    return d[at];
  }
  std::uint32_t u16(std::size_t at) {
    // The second test catches an offset so large that adding 2 wraps past zero and would seem to
    // fit.
    if (at + 2 > d.size() || at + 2 < at) {
      bad = true;
      return 0;
    }
    return (std::uint32_t(d[at]) << 8) | d[at + 1];
  }
  // Narrowed to 16 bits before the sign is taken: 0xFFFF gives -1, not 65535.
  std::int32_t s16(std::size_t at) { return std::int16_t(std::uint16_t(u16(at))); }
  std::uint32_t u32(std::size_t at) { return (u16(at) << 16) | u16(at + 2); }
};

// A file that cannot be opened gives an empty vector, which the constructor's 12-byte minimum
// turns away, so ok() stays false.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

FontFile::FontFile(const std::string& path) : FontFile(fileBytes(path)) {}

FontFile::FontFile(const std::vector<std::uint8_t>& data) {
  // A font file of more than 64 MB is not a font we ship.
  if (data.size() < 12 || data.size() > (64u << 20)) return;
  ok_ = parse(data);
}

// Returns false at the first thing that does not hold together. Fields filled before that point
// keep their values, so ok() is what tells whether the object can be used.
bool FontFile::parse(const std::vector<std::uint8_t>& data) {
  Reader r{data};
  std::uint32_t numTables = r.u16(4);
  std::map<std::string, std::pair<std::size_t, std::size_t>> tables;
  for (std::uint32_t i = 0; i < numTables; ++i) {
    // A 12-byte header comes first, then 16-byte records with the tag at 0, the offset at 8 and
    // the length at 12. Record 2 starts at 12 + 32 = 44.
    std::size_t rec = 12 + 16 * std::size_t(i);
    if (rec + 16 > data.size()) return false;
    std::string tag(reinterpret_cast<const char*>(&data[rec]), 4);
    std::size_t off = r.u32(rec + 8), len = r.u32(rec + 12);
    // The offset is checked first so that the subtraction cannot go below zero; adding offset and
    // length instead could wrap.
    if (off > data.size() || len > data.size() - off) return false;
    tables[tag] = {off, len};
  }
  // The minimum lengths cover the fixed fields read below, such as the 16-bit count at offset 34
  // of hhea, which needs 36 bytes.
  auto has = [&](const char* t, std::size_t minLen) {
    auto it = tables.find(t);
    return it != tables.end() && it->second.second >= minLen;
  };
  if (!has("head", 54) || !has("hhea", 36) || !has("hmtx", 4) || !has("cmap", 4) || !has("maxp", 6))
    return false;

  std::size_t head = tables["head"].first;
  unitsPerEm_ = int(r.u16(head + 18));
  // Also keeps zero out, since the headless metrics divide by this value.
  if (unitsPerEm_ < 16 || unitsPerEm_ > 16384) return false;

  std::size_t hhea = tables["hhea"].first;
  ascent_ = r.s16(hhea + 4);
  // hhea stores the descent as a negative number below the baseline; the class keeps it positive.
  descent_ = -r.s16(hhea + 6);
  std::uint32_t numHMetrics = r.u16(hhea + 34);
  // 78 bytes are just enough for the two fields at 74 and 76, which replace the hhea values when
  // present.
  if (has("OS/2", 78)) {
    std::size_t os2 = tables["OS/2"].first;
    ascent_ = int(r.u16(os2 + 74));
    descent_ = int(r.u16(os2 + 76));
  }

  std::uint32_t numGlyphs = r.u16(tables["maxp"].first + 4);
  auto [hmtx, hmtxLen] = tables["hmtx"];
  // With at least one metric and no more metrics than glyphs, advances_ cannot end up empty and
  // numHMetrics - 1 cannot wrap. Each metric takes 4 bytes, the advance in the first two.
  if (numHMetrics == 0 || numHMetrics > numGlyphs || std::size_t(numHMetrics) * 4 > hmtxLen) return false;
  advances_.resize(numGlyphs);
  // Glyphs past the last metric share its advance: with 3 metrics and 5 glyphs, glyphs 3 and 4 use
  // metric 2.
  for (std::uint32_t g = 0; g < numGlyphs; ++g)
    advances_[g] = std::uint16_t(r.u16(hmtx + 4 * std::size_t(std::min(g, numHMetrics - 1))));

  // The Unicode BMP subtable (platform 3 encoding 1, or platform 0), format 4.
  auto [cmap, cmapLen] = tables["cmap"];
  std::uint32_t nSub = r.u16(cmap + 2);
  std::size_t sub = 0;
  for (std::uint32_t i = 0; i < nSub; ++i) {
    std::size_t rec = cmap + 4 + 8 * std::size_t(i);
    std::uint32_t platform = r.u16(rec), encoding = r.u16(rec + 2);
    std::size_t off = r.u32(rec + 4);
    if (off >= cmapLen) continue;
    if (r.u16(cmap + off) != 4) continue;
    // Platform 3 encoding 1 replaces whatever was chosen before; platform 0 counts only while
    // nothing has been chosen.
    if ((platform == 3 && encoding == 1) || (platform == 0 && sub == 0)) sub = cmap + off;
  }
  if (sub == 0 || r.bad) return false;
  std::size_t subLen = r.u16(sub + 2);
  if (sub + subLen > data.size()) return false;
  std::uint32_t segCount = r.u16(sub + 6) / 2;
  // The arrays follow a 14-byte header, with 2 bytes of padding after the end codes. With 2
  // segments, ends are at sub + 14, starts at sub + 20, deltas at sub + 24 and ranges at sub + 28.
  std::size_t ends = sub + 14, starts = ends + 2 * segCount + 2, deltas = starts + 2 * segCount,
              ranges = deltas + 2 * segCount;
  if (ranges + 2 * segCount > sub + subLen) return false;
  std::size_t tabled = 0;
  for (std::uint32_t s = 0; s < segCount; ++s) {
    Segment seg;
    seg.end = std::uint16_t(r.u16(ends + 2 * s));
    seg.start = std::uint16_t(r.u16(starts + 2 * s));
    seg.delta = std::int16_t(std::uint16_t(r.u16(deltas + 2 * s)));
    std::uint32_t rangeOffset = r.u16(ranges + 2 * s);
    if (seg.start > seg.end) continue;
    // A zero range offset leaves glyphs empty, which is how glyphIndex knows to compute the glyph
    // from the delta alone.
    if (rangeOffset != 0) {
      // A real table maps each code once; more entries than the BMP holds is a broken file.
      tabled += std::size_t(seg.end - seg.start) + 1;
      if (tabled > 0x10000) return false;
      // The offset counts from the position of its own entry in the ranges array, not from the
      // start of the subtable.
      std::size_t base = ranges + 2 * s + rangeOffset;
      // The counter is 32 bits wide so that the loop can end when seg.end is 0xFFFF; a 16-bit one
      // would wrap to 0.
      for (std::uint32_t c = seg.start; c <= seg.end; ++c) {
        std::size_t at = base + 2 * (c - seg.start);
        // An entry outside the subtable becomes glyph 0 without setting bad, so it does not refuse
        // the whole font.
        std::uint32_t g = at + 2 <= sub + subLen ? r.u16(at) : 0;
        // Zero means the missing glyph and must stay zero. Other ids take the delta modulo 65536:
        // 5 with delta -2 is 5 + 65534 = 65539, which masks to 3.
        if (g != 0) g = (g + std::uint16_t(seg.delta)) & 0xFFFF;
        seg.glyphs.push_back(std::uint16_t(g));
      }
    }
    segments_.push_back(std::move(seg));
  }
  if (r.bad) return false;
  // Must come last, as glyphIndex needs both segments_ and advances_ filled.
  for (std::uint32_t c = 0; c < 256; ++c) latin_.push_back(advances_[std::size_t(glyphIndex(c))]);
  return true;
}

int FontFile::glyphIndex(std::uint32_t c) const {
  if (c > 0xFFFF) return 0;
  for (const Segment& s : segments_) {
    if (c < s.start || c > s.end) continue;
    std::uint32_t g = s.glyphs.empty() ? (c + std::uint16_t(s.delta)) & 0xFFFF : s.glyphs[c - s.start];
    // A glyph id beyond the advance table falls back to glyph 0, so advance can index with the
    // result unchecked.
    return g < advances_.size() ? int(g) : 0;
  }
  return 0;
}

int FontFile::advance(std::uint32_t c) const {
  if (c < latin_.size()) return latin_[c];
  if (advances_.empty()) return 0;
  return advances_[std::size_t(glyphIndex(c))];
}

std::string FontFileFor(const std::string& faceName, bool bold) {
  bool mono = faceName == "Courier" || faceName == "Courier New";
  std::string file = std::string(mono ? "LiberationMono-" : "LiberationSans-") + (bold ? "Bold" : "Regular") + ".ttf";
  for (const char* dir : {"/usr/share/fonts/truetype/liberation/", "/usr/share/fonts/truetype/liberation2/"}) {
    std::string path = std::string(dir) + file;
    if (std::ifstream(path).good()) return path;
  }
  // With neither file present the first path is still returned; reading it then fails and FontFor
  // answers null.
  return std::string("/usr/share/fonts/truetype/liberation/") + file;
}

const FontFile* FontFor(const std::string& faceName, bool bold) {
  // Text is measured all the time: look faces up once, and read each file once.
  static std::map<std::string, std::unique_ptr<FontFile>> files;
  static std::map<std::pair<std::string, bool>, const FontFile*> faces;
  auto key = std::make_pair(faceName, bold);
  if (auto f = faces.find(key); f != faces.end()) return f->second;
  std::string path = FontFileFor(faceName, bold);
  auto it = files.find(path);
  // A file that fails to parse is kept too, so it is not read again. Entries are never removed, so
  // the pointers handed out stay valid while the map lives.
  if (it == files.end()) it = files.emplace(path, std::make_unique<FontFile>(path)).first;
  const FontFile* result = it->second->ok() ? it->second.get() : nullptr;
  if (faces.size() < 256) faces.emplace(key, result);  // names come from code, but stay bounded
  return result;
}

namespace {

// Next code point of UTF-8 text; a byte that does not start a valid sequence is Latin-1.
std::uint32_t nextCodePoint(const std::string& s, std::size_t& i) {
  std::uint8_t c = std::uint8_t(s[i]);
  // Counts the continuation bytes the lead byte asks for. ASCII gets 0, as do bytes that cannot
  // lead, and both are returned as they are.
  int n = (c >= 0xC2 && c <= 0xDF) ? 1 : (c >= 0xE0 && c <= 0xEF) ? 2 : (c >= 0xF0 && c <= 0xF4) ? 3 : 0;
  if (n == 0 || i + std::size_t(n) >= s.size()) {
    ++i;
    return c;
  }
  // The shift leaves the payload bits of the lead byte: 5, 4 or 3 of them for n of 1, 2 or 3. For
  // C3 A9 that is 3, then (3 << 6) | 0x29 = 0xE9.
  std::uint32_t cp = c & (0x3Fu >> n);
  for (int k = 1; k <= n; ++k) {
    std::uint8_t cc = std::uint8_t(s[i + std::size_t(k)]);
    if ((cc & 0xC0) != 0x80) {
      // Moves past the lead byte only, so the bytes after it are decoded again on their own.
      ++i;
      return c;
    }
    cp = (cp << 6) | (cc & 0x3Fu);
  }
  i += std::size_t(n) + 1;
  return cp;
}

// Rough metrics when no font file can be read: the text still gets a plausible size.
int fallbackWidth(const TFontState& f, const std::string& s) {
  // Half the pixel height, rounded, for each byte: at height 13 that is (65 + 5) / 10 = 7.
  return int(s.size()) * ((f.pixelHeight * 5 + 5) / 10);
}

}  // namespace

int HeadlessTextWidth(const TFontState& font, const std::string& s) {
  const FontFile* f = FontFor(font.name, (font.style & fsBold) != 0);
  if (!f) return fallbackWidth(font, s);
  long long total = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = nextCodePoint(s, i);
    // Whole-pixel advance of each glyph at the pixel height, halves rounded up.
    long long num = (long long)f->advance(cp) * font.pixelHeight;
    // Doubling both sides rounds in whole numbers: advance 1024 at height 13 with 2048 units is
    // 6.5 pixels, and (26624 + 2048) / 4096 gives 7.
    total += (2 * num + f->unitsPerEm()) / (2 * f->unitsPerEm());
  }
  return int(total);
}

int HeadlessTextAscent(const TFontState& font) {
  const FontFile* f = FontFor(font.name, (font.style & fsBold) != 0);
  if (!f) return font.pixelHeight;
  long long num = (long long)f->ascent() * font.pixelHeight;
  // Adding one less than the divisor rounds up: 1854 units at height 13 of 2048 is 11.8 pixels,
  // giving 12.
  return int((num + f->unitsPerEm() - 1) / f->unitsPerEm());
}

int HeadlessTextHeight(const TFontState& font) {
  const FontFile* f = FontFor(font.name, (font.style & fsBold) != 0);
  // Without a font the ascent is the whole pixel height and a fifth, rounded up, is added below
  // it: 13 + 17 / 5 = 16.
  if (!f) return font.pixelHeight + (font.pixelHeight + 4) / 5;
  long long d = (long long)f->descent() * font.pixelHeight;
  // The two parts are rounded up apart, so 10.2 and 2.3 pixels make 11 + 3 = 14, not 13.
  return HeadlessTextAscent(font) + int((d + f->unitsPerEm() - 1) / f->unitsPerEm());
}

int TextWidth(const TFontState& font, const std::string& s) {
  int w = 0, h = 0;
  // The backend's measure wins when there is one and it reports success; otherwise the headless
  // metrics answer.
  if (TBackend* b = Backend(); b && b->textMetrics(font, s, w, h)) return w;
  return HeadlessTextWidth(font, s);
}

int TextHeight(const TFontState& font) {
  int w = 0, h = 0;
  // The sample pairs a capital with a letter that goes below the baseline, as the caller gives no
  // text.
  if (TBackend* b = Backend(); b && b->textMetrics(font, "Xg", w, h)) return h;
  return HeadlessTextHeight(font);
}

}  // namespace morvane
