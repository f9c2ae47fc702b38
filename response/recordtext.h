#pragma once
// Texts written into the fixed fields of the graph records: cut at the field, always ended.
#include <cstddef>
#include <cstring>

#include "os/host.h"
#include "records/data.h"

inline void SetText(char* field, int capacity, const char* text) {
  morvane::os::copyBounded(field, static_cast<std::size_t>(capacity), text);
}

// An annotation of a record, read no further than its field even when it lacks its end.
inline void SetAnnotation(char* field, const char* text) {
  const std::size_t length = strnlen(text, graphAnnotationCapacity - 1);
  std::memcpy(field, text, length);
  field[length] = '\0';
}
