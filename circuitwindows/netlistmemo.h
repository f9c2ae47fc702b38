#pragma once
// A netlist writer's line sink onto a memo: the deck's lines become the memo's lines, and
// the writer's update bracket holds back the memo's mirror until the deck is complete.

#include <string>

#include "gui/gui.h"
#include "netlist/deck.h"

class MemoNetlistSink : public NetlistSink {
 public:
  explicit MemoNetlistSink(TMemo* memo) : lines_(memo->Lines()) {}
  void clear() override { lines_->Clear(); }
  void beginUpdate() override { lines_->BeginUpdate(); }
  void add(const std::string& line) override { lines_->Add(line); }
  void endUpdate() override { lines_->EndUpdate(); }

 private:
  TStrings* lines_;
};
