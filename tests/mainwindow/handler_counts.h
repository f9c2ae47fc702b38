#pragma once
// Counting stand-ins for what the main window's handlers call: design changes, the eight
// result families' invalidators (by the marks each clears), the re-runs of the open windows
// and of each circuit family, the line Circuits command the line source edit runs, and the
// handlers entered. Open circuit windows of each family make the circuit re-runs reachable.

#include <map>
#include <string_view>
#include <utility>
#include <string>
#include <vector>

#include "app/designchange.h"
#include "mainwindow/circuitforms.h"
#include "mainwindow/commands.h"
#include "mainwindow/filterhandlers.h"
#include "mainwindow/main.h"
#include "mainwindow/passivehandlers.h"
#include "tests/mainwindow/window_fixture.h"

// The stand-ins both handler fixtures install: the handler trace, design changes and the
// re-run of the open windows counted in `calls`, each family's invalidation counted by name in
// the map `marks` points at.
class HandlerStandIns : public MainWindowFixture {
 protected:
  explicit HandlerStandIns(std::map<std::string, int>& marks) : marks_(marks) {}
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    m = Main;
    ResetDesignValues();
    SetFilterHandlerTrace([this](std::string_view name) { ++calls[std::string(name)]; });
    SetDesignChangedObserver([this] { ++calls["DesignChanged"]; });
    SetOpenWindowsRerun([this](bool) { ++calls["RefreshOpenWindows"]; });
    const std::pair<MarkFamily, const char*> families[] = {
        {MarkFamily::Frequency, "Frequency"}, {MarkFamily::PoleZero, "PoleZero"},
        {MarkFamily::Digital, "Digital"},     {MarkFamily::Time, "Time"},
        {MarkFamily::Passive, "Passive"},     {MarkFamily::TxLine, "TxLine"},
        {MarkFamily::Active, "Active"},       {MarkFamily::SwitchedCap, "SwitchedCap"},
        {MarkFamily::PassiveFreqGraphs, "PassiveFreqGraphs"}};
    for (const auto& [family, name] : families) {
      const std::string key = name;
      handles_.push_back(AddWindowMarks(family, [this, key] { ++marks_[key]; }));
    }
  }
  void TearDown() override {
    for (int h : handles_) RemoveWindowMarks(h);
    SetFilterHandlerTrace({});
    SetDesignChangedObserver({});
    SetOpenWindowsRerun({});
    MainWindowFixture::TearDown();
    ResetDesignValues();
  }

 public:
  TMain* m = nullptr;
  std::map<std::string, int> calls;

 private:
  std::map<std::string, int>& marks_;
  std::vector<int> handles_;
};

// Invalidations counted with the calls; the circuit re-runs and the line command too.
class HandlerCounts : public HandlerStandIns {
 protected:
  HandlerCounts() : HandlerStandIns(calls) {}
  void SetUp() override {
    HandlerStandIns::SetUp();
    if (HasFatalFailure()) return;
    RerunCommands c;
    c.passiveCircuit = [this] { ++calls["RedrawPassiveCircuits"]; };
    c.lineCircuit = [this] { ++calls["RedrawTxLineCircuits"]; };
    c.activeCircuit = [this] { ++calls["RedrawActiveCircuits"]; };
    SetRerunCommands(c);
    SetLineCircuitsCommand([this] { ++calls["LineCircuitsCommand"]; });
  }
  void TearDown() override {
    SetRerunCommands({});
    SetLineCircuitsCommand({});
    HandlerStandIns::TearDown();
  }

 public:
  // One open window of each circuit family.
  void openCircuitWindows() {
    m->passiveWindows[0] = new TCirDraw(m, 1, SlotReading::fromSlots);
    m->txLineWindows[0] = new TCirTline(m, 1, SlotReading::fromSlots);
    m->activeWindows[0] = new TCirAct(m);
    for (TForm* w : {static_cast<TForm*>(m->passiveWindows[0]), static_cast<TForm*>(m->txLineWindows[0]),
                     static_cast<TForm*>(m->activeWindows[0])})
      w->Show();
  }


  // The counts of the families, design changes and re-runs only.
  std::map<std::string, int> effects() const {
    static const char* const kept[] = {"DesignChanged", "Frequency", "PoleZero", "Digital", "Time",
                                       "Passive", "TxLine", "Active", "SwitchedCap",
                                       "RefreshOpenWindows", "RedrawPassiveCircuits",
                                       "RedrawTxLineCircuits", "RedrawActiveCircuits",
                                       "LineCircuitsCommand"};
    std::map<std::string, int> out;
    for (const char* k : kept) {
      auto it = calls.find(k);
      if (it != calls.end() && it->second != 0) out[k] = it->second;
    }
    return out;
  }

  // What one call of each named step counts: an invalidator its family (the switched-
  // capacitor one the digital family too), a design change what it was measured to count.
  std::map<std::string, int> expected(const std::vector<std::string>& steps,
                                      const std::map<std::string, int>& designChange) const {
    std::map<std::string, int> out;
    for (const std::string& s : steps) {
      if (s == "DesignChanged") {
        for (const auto& [k, v] : designChange) out[k] += v;
      } else {
        ++out[s];
        if (s == "SwitchedCap") ++out["Digital"];
      }
    }
    return out;
  }

};
