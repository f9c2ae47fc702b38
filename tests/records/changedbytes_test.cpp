// Copying a record over another by the blocks that differ: whatever bytes differ, and
// wherever they lie against the blocks (the first, the last part block, runs of blocks next
// to each other or apart), the copy ends with every byte of the source.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <random>
#include <vector>

#include "records/changedbytes.h"

namespace {

struct DifferenceCase {
  const char* name;
  std::size_t bytes;
  std::vector<std::size_t> differing;  // offsets where the record copied into differs
  bool allDiffer = false;
};

TEST(ChangedBytes, EndsWithEveryByteOfTheSource) {
  const std::vector<DifferenceCase> cases = {
      {"nothing differs", 2000, {}},
      {"first byte", 2000, {0}},
      {"last byte of the first block", 2000, {511}},
      {"first byte of the second block", 2000, {512}},
      {"last byte of the part block at the end", 2000, {1999}},
      {"both ends", 2000, {0, 1999}},
      {"blocks apart", 2000, {100, 1100}},
      {"blocks next to each other", 2000, {600, 1100, 1600}},
      {"every other block", 2600, {10, 1030, 2050}},
      {"everything", 2000, {}, true},
      {"one byte", 1, {0}},
      {"exactly one block", 512, {300}},
      {"exactly two blocks, the second differs", 1024, {1023}},
      {"no bytes", 0, {}},
  };
  std::mt19937 random(20261218);
  for (const DifferenceCase& c : cases) {
    std::vector<unsigned char> from(c.bytes);
    for (unsigned char& b : from) b = static_cast<unsigned char>(random());
    std::vector<unsigned char> to = from;
    for (std::size_t at : c.differing) to[at] = static_cast<unsigned char>(from[at] ^ 0x5a);
    if (c.allDiffer)
      for (std::size_t at = 0; at < c.bytes; ++at) to[at] = static_cast<unsigned char>(~from[at]);
    const std::vector<unsigned char> source = from;
    morvane::CopyChangedBytes(to.data(), from.data(), c.bytes);
    EXPECT_EQ(to, source) << c.name;
    EXPECT_EQ(from, source) << c.name << ": the source is only read";
  }
}

// A record with padding between its fields, as the design's records have.
struct Padded {
  char mark = 0;
  long double value = 0.0L;
  int count = 0;
  long double table[100] = {};
};

TEST(ChangedBytes, RecordsEndEqualPaddingTooAndACopyOntoItselfChangesNothing) {
  Padded from, to;
  std::memset(static_cast<void*>(&from), 0x33, sizeof from);
  std::memset(static_cast<void*>(&to), 0xcc, sizeof to);
  from.mark = 'x';
  from.value = 1.5L;
  from.table[99] = -2.0L;
  morvane::AssignChangedBytes(to, from);
  EXPECT_EQ(std::memcmp(&to, &from, sizeof to), 0);

  Padded kept;
  std::memcpy(static_cast<void*>(&kept), &from, sizeof kept);
  morvane::AssignChangedBytes(from, from);
  EXPECT_EQ(std::memcmp(&kept, &from, sizeof kept), 0);
}

}  // namespace
