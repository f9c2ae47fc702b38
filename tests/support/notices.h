#pragma once
// What the computations show the user, for tests that run them without windows.
#include <vector>

#include "app/notice.h"

namespace morvane::test {

// Each change of the busy state (true: the hourglass shown) from construction on; the
// indicator is removed again at destruction.
class BusyRecorder {
 public:
  BusyRecorder() {
    SetBusyIndicator([this](bool busy) { states.push_back(busy); });
  }
  ~BusyRecorder() { SetBusyIndicator({}); }
  BusyRecorder(const BusyRecorder&) = delete;
  BusyRecorder& operator=(const BusyRecorder&) = delete;

  // Whether the hourglass is up now.
  bool Busy() const { return !states.empty() && states.back(); }

  std::vector<bool> states;
};

}  // namespace morvane::test
