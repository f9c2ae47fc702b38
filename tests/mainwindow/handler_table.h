#pragma once
// The real main window with counting stand-ins for what a handler sets off: design changes,
// the invalidators of each result family, the layout refresh, the re-run of every open window
// and the re-run of the digital windows. Counts are by name, so that a case states exactly
// what one user action called.

#include <functional>
#include <map>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "app/designchange.h"
#include "app/designvalues.h"
#include "mainwindow/digitalhandlers.h"
#include "mainwindow/filterhandlers.h"
#include "tests/mainwindow/handler_counts.h"
#include "tests/mainwindow/window_fixture.h"

// Sets a control with its handler taken off, for the handlers that have no control-event
// guard.
template <class Event, class F>
void Unbound(Event& event, F set) {
  Event saved = std::move(event);
  event = nullptr;
  set();
  event = std::move(saved);
}

// Invalidations counted apart from the calls; the digital re-run counted too.
class HandlerTableCounts : public HandlerStandIns {
 protected:
  HandlerTableCounts() : HandlerStandIns(invalidated) {}
  void SetUp() override {
    HandlerStandIns::SetUp();
    if (HasFatalFailure()) return;
    SetDigitalWindowsRerun([this] { ++calls["RefreshDigitalWindows"]; });
  }
  void TearDown() override {
    SetDigitalWindowsRerun({});
    HandlerStandIns::TearDown();
  }

 public:
  // Code sets controls with the guarded handlers kept out.
  void quietly(const std::function<void()>& f) {
    HeldFlag guard(suppressControlEvents, 1);
    f();
  }
  // The user types a whole new text into an edit.
  void type(TEdit* e, const std::string& text) {
    Unbound(e->OnChange, [&] { e->setText(text == "#" ? "" : "#"); });
    e->userTextEdited(text);
  }
  // The user ticks or unticks a box; a hidden box is set as the program would set it.
  void toggle(TCheckBox* b) {
    if (b->Showing()) b->userClick();
    else b->setChecked(!b->Checked());
  }
  // A choice made without its handler, so that the user's next click changes it.
  void choose(TRadioGroup* g, int item) {
    Unbound(g->OnClick, [&] { g->setItemIndex(item); });
  }
  void forget() {
    calls.clear();
    invalidated.clear();
  }
  int count(const std::string& name) const {
    auto it = calls.find(name);
    return it == calls.end() ? 0 : it->second;
  }
  // "Digital:2 SwitchedCap:1": the families marked stale, by name.
  std::string families() const {
    std::string s;
    for (const auto& [name, n] : invalidated) s += (s.empty() ? "" : " ") + name + ":" + std::to_string(n);
    return s;
  }

  std::map<std::string, int> invalidated;
};


// One user action and what it must set off: the design changes, the families marked stale
// (checked only where no whole design change runs; nullptr: not checked), and the re-runs
// with real-time updates on (none with them off). `stored` checks the value afterwards.
struct HandlerCase {
  const char* what;
  std::function<void()> setUp;
  std::function<void()> act;
  int designChanges;
  const char* families;
  int openReruns;
  int digitalReruns;
  std::function<bool()> stored;
};

// Runs every case twice, real-time updates on and off, from its own set-up each time.
inline void WalkHandlerCases(HandlerTableCounts& f, const std::vector<HandlerCase>& cases) {
  for (const HandlerCase& c : cases) {
    for (const designflag live : {designflag{1}, designflag{0}}) {
      SCOPED_TRACE(std::string(c.what) + (live ? ", real-time updates on" : ", off"));
      if (c.setUp) c.setUp();
      f.forget();
      realTimeUpdates = live;
      c.act();
      EXPECT_EQ(realTimeUpdates, live) << "real-time updates not restored";
      EXPECT_EQ(f.count("DesignChanged"), c.designChanges);
      if (c.families != nullptr) {
        EXPECT_EQ(f.families(), c.families);
      }
      EXPECT_EQ(f.count("RefreshOpenWindows"), live ? c.openReruns : 0);
      EXPECT_EQ(f.count("RefreshDigitalWindows"), live ? c.digitalReruns : 0);
      if (c.stored) {
        EXPECT_TRUE(c.stored()) << "value stored";
      }
      realTimeUpdates = 0;
    }
  }
}
