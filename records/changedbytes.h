#pragma once
// A large plain record copied over another of its kind where the two are mostly alike: a
// window's copy of the design's circuit, a set handed back to the working sets. Their
// fixed-capacity tables are used at the front and the same (cleared) behind, so reading both
// and writing only the blocks that differ costs a fraction of writing every byte. The record
// copied into ends with every byte of the source, padding too, as a memcpy leaves it.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace morvane {

// The bytes of `from` over those of `to` (the two do not overlap, or are the same), block by
// block: each run of blocks that differ written in one go, a block already equal left alone.
inline void CopyChangedBytes(void* to, const void* from, std::size_t bytes) {
  constexpr std::size_t block = 512;
  auto* t = static_cast<unsigned char*>(to);
  const auto* f = static_cast<const unsigned char*>(from);
  if (t == f) return;
  std::size_t runStart = 0;
  bool inRun = false;
  for (std::size_t at = 0; at < bytes; at += block) {
    const std::size_t n = std::min(block, bytes - at);
    const bool differs = std::memcmp(t + at, f + at, n) != 0;
    if (differs && !inRun) {
      runStart = at;
      inRun = true;
    } else if (!differs && inRun) {
      std::memcpy(t + runStart, f + runStart, at - runStart);
      inRun = false;
    }
  }
  if (inRun) std::memcpy(t + runStart, f + runStart, bytes - runStart);
}

// `to` made byte for byte `from`: for records whose copy is their bytes.
template <class Record>
void AssignChangedBytes(Record& to, const Record& from) {
  static_assert(std::is_trivially_copyable_v<Record>, "only a record whose copy is its bytes");
  CopyChangedBytes(static_cast<void*>(&to), static_cast<const void*>(&from), sizeof(Record));
}

}  // namespace morvane
