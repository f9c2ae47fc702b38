// Shared test helpers: a clean toolkit per test and a backend that records what it is told.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui.h"

class Toolkit : public ::testing::Test {
 protected:
  void SetUp() override { Application->Reset(); }
  void TearDown() override {
    morvane::SetBackend(nullptr);
    Application->Reset();
  }
};

// Records the notifications a window system would get.
struct RecordingBackend : TBackend {
  std::vector<std::pair<TControl*, Prop>> changes;
  std::vector<TCursor> cursors;
  std::vector<std::string> calls;
  void changed(TControl* c, Prop p) override { changes.emplace_back(c, p); }
  void cursorChanged(TCursor c) override { cursors.push_back(c); }
  void raiseForm(TForm*) override { calls.push_back("raise"); }
  void activateForm(TForm*) override { calls.push_back("activate"); }
  void invalidate(TForm*) override { calls.push_back("invalidate"); }
  int count(TControl* c, Prop p) const {
    int n = 0;
    for (auto& [cc, pp] : changes)
      if (cc == c && pp == p) ++n;
    return n;
  }
  int countFor(TControl* c) const {
    int n = 0;
    for (auto& ch : changes)
      if (ch.first == c) ++n;
    return n;
  }
};
