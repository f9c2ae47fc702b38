#pragma once
// Counting stand-ins for what the main window's handlers call: design changes, the eight
// result families' invalidators (by the marks each clears), the re-runs of the open windows
// and of each circuit family, the line Circuits command the line source edit runs, and the
// handlers entered. Open circuit windows of each family make the circuit re-runs reachable.

#include <map>
#include <string>
#include <vector>

#include "app/designchange.h"
#include "mainwindow/circuitforms.h"
#include "mainwindow/commands.h"
#include "mainwindow/filterhandlers.h"
#include "mainwindow/main.h"
#include "mainwindow/passivehandlers.h"
#include "tests/mainwindow/window_fixture.h"

class HandlerCounts : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    m = Main;
    ResetDesignValues();
    SetFilterHandlerTrace([this](std::string_view name) { ++calls[std::string(name)]; });
    SetDesignChangedObserver([this] { ++calls["DesignChanged"]; });
    SetOpenWindowsRerun([this](bool) { ++calls["RefreshOpenWindows"]; });
    RerunCommands c;
    c.passiveCircuit = [this] { ++calls["RedrawPassiveCircuits"]; };
    c.lineCircuit = [this] { ++calls["RedrawTxLineCircuits"]; };
    c.activeCircuit = [this] { ++calls["RedrawActiveCircuits"]; };
    SetRerunCommands(c);
    SetLineCircuitsCommand([this] { ++calls["LineCircuitsCommand"]; });
    const std::pair<MarkFamily, const char*> families[] = {
        {MarkFamily::Frequency, "Frequency"}, {MarkFamily::PoleZero, "PoleZero"},
        {MarkFamily::Digital, "Digital"},     {MarkFamily::Time, "Time"},
        {MarkFamily::Passive, "Passive"},     {MarkFamily::TxLine, "TxLine"},
        {MarkFamily::Active, "Active"},       {MarkFamily::SwitchedCap, "SwitchedCap"}};
    for (const auto& [family, name] : families) {
      const std::string n = name;
      handles.push_back(AddWindowMarks(family, [this, n] { ++calls[n]; }));
    }
  }
  void TearDown() override {
    for (int h : handles) RemoveWindowMarks(h);
    SetFilterHandlerTrace({});
    SetDesignChangedObserver({});
    SetOpenWindowsRerun({});
    SetRerunCommands({});
    SetLineCircuitsCommand({});
    MainWindowFixture::TearDown();
    ResetDesignValues();
  }

 public:
  // One open window of each circuit family.
  void openCircuitWindows() {
    m->passiveWindows[0] = new TCirDraw(m);
    m->txLineWindows[0] = new TCirTline(m);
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

  TMain* m = nullptr;
  std::map<std::string, int> calls;
  std::vector<int> handles;
};
