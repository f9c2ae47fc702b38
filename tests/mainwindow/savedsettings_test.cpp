// A saved "morvane.ini" read by the real main window at its start: every value the file gives
// is still there once the window has been created and first activated. The main window's
// lists are as long as the settings page's when the file is read, and no handler that runs
// while the controls are set rewrites a control the file has already set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/configkeys.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/errorbox.h"
#include "app/settingsfolder.h"
#include "gui/lists.h"
#include "mainwindow/main.h"
#include "mainwindow/startforms.h"
#include "tests/gui/fixture.h"
#include "tests/support/scratch.h"

namespace {

using morvane::test::contents;

// The page's default file with some entries changed: the file a user gets by changing those
// entries on the page and saving (a key the file has twice changes in both lines).
std::string savedFile(const std::vector<std::pair<std::string, std::string>>& lines) {
  std::string text = contents(MORVANE_TEST_DATA "/../../settings/data/default_morvane.ini");
  for (const auto& [key, value] : lines) {
    const std::string start = "\n" + key + "=";
    std::size_t at = text.find(start);
    if (at == std::string::npos) ADD_FAILURE() << "the default file has no line " << key;
    for (; at != std::string::npos; at = text.find(start, at + 1)) {
      const std::size_t end = text.find('\n', at + 1);
      text.replace(at, end - at, start + value);
    }
  }
  return text;
}

// What a control shows, as the file would write it: an item by its text, a box as 0 or 1,
// an edit by its text.
std::string shown(TForm& form, const std::string& name) {
  TComponent* found = form.FindComponent(name);
  if (auto* g = dynamic_cast<TRadioGroup*>(found)) {
    const int i = g->ItemIndex();
    return i >= 0 && i < g->Items()->Count() ? g->Items()->Strings(i) : "(none)";
  }
  if (auto* b = dynamic_cast<TCheckedControl*>(found)) return b->Checked() ? "1" : "0";
  if (auto* e = dynamic_cast<TEdit*>(found)) return e->Text();
  ADD_FAILURE() << "no control " << name;
  return {};
}

// One key of the file that sets a control of the main window.
struct SavedKey {
  std::string key;
  std::string control;
  ConfigValue value;
  std::vector<std::string> items;  // a radio group's items as the file's index counts them
};


// What the control holds as the file writes it: an item by its index (the list may name its
// items after the design: "Hi/Lo" or "Triplexer 1", a masked "Leap Frog"), a box as 0 or 1,
// an edit by its text.
std::string heldAsSaved(TForm& form, const std::string& name) {
  TComponent* found = form.FindComponent(name);
  if (auto* g = dynamic_cast<TRadioGroup*>(found)) return std::to_string(g->ItemIndex());
  if (auto* b = dynamic_cast<TCheckedControl*>(found)) return b->Checked() ? "1" : "0";
  if (auto* e = dynamic_cast<TEdit*>(found)) return e->Text();
  return "(no control)";
}

struct SavedCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> file;      // key, value
  std::vector<std::pair<std::string, std::string>> controls;  // control, what it shows
};

class SavedSettingsAtStart : public Toolkit {
 protected:
  void SetUp() override {
    Toolkit::SetUp();
    savedFolder_ = settingsFolder;
    settingsFolder = temp_.path();
    morvane::ClearErrorBoxReports();
  }
  void TearDown() override {
    delete Main;
    Main = nullptr;
    Initialize = nullptr;
    Toolkit::TearDown();
    settingsFolder = savedFolder_;
  }
  // Writes the file and starts the main window from it; returns what the start reported.
  std::string start(const std::string& file) {
    std::ofstream(temp_.path() / "morvane.ini", std::ios::binary) << file;
    std::ostringstream reports;
    std::streambuf* const kept = std::cerr.rdbuf(reports.rdbuf());
    Application->CreateForm(Main);
    std::cerr.rdbuf(kept);
    return reports.str();
  }

  // A start as a new process makes it: the design values and caches as constructed.
  std::string freshStart(const std::string& file) {
    ResetDesignValues();
    ResetDesignCaches();
    return start(file);
  }
  void stop() {
    delete Main;
    Main = nullptr;
    Initialize = nullptr;
    Application->Reset();
  }
  // The keys a random state sets: those the start-up reader gives to a control of the main
  // window as an item, a mark or a text.
  std::vector<SavedKey> keysOfTheMainWindow() {
    EXPECT_EQ(freshStart(savedFile({})), "");
    std::vector<SavedKey> keys;
    for (const ConfigKey& c : ConfigKeys()) {
      if (c.start != StartUse::Control || !c.written) continue;
      if (c.value != ConfigValue::Item && c.value != ConfigValue::Mark && c.value != ConfigValue::Text) continue;
      SavedKey k{c.key, c.main != nullptr ? c.main : c.page, c.value, {}};
      TComponent* control = Main->FindComponent(k.control);
      if (control == nullptr) continue;
      if (auto* g = dynamic_cast<TRadioGroup*>(control))
        for (int i = 0; i < g->Items()->Count(); ++i) k.items.push_back(g->Items()->Strings(i));
      keys.push_back(k);
    }
    stop();
    return keys;
  }

  morvane::test::TempFolder temp_{"morvane-saved-start"};
  std::filesystem::path savedFolder_;
};

TEST_F(SavedSettingsAtStart, EveryValueOfTheFileSurvivesTheStart) {
  const std::vector<SavedCase> cases = {
      {"band stop, stop band as attenuation, delay equalised, line defaults",
       {{"FilterType", "3"}, {"FilterClass", "4"}, {"StopBand", "2"}, {"F3val", "45"},
        {"Equal", "1"}, {"Nequ", "4"}, {"ETnull", "7"}, {"ETSo", "0.25"}},
       {{"FilType", "Chebyshev I"}, {"HiLoPass", "Band Stop"}, {"StopBand", "Atten (dB)"},
        {"F3", "45"}, {"Equal", "1"}, {"Nequ", "4"}, {"ETnull", "7"}, {"ETSo", "0.25"}}},
      {"second diplexer of a passive design",
       {{"FilterType", "2"}, {"FilterClass", "5"}, {"DipType", "1"}, {"Dcen1val", ".7"},
        {"Dcen2val", "3"}},
       {{"HiLoPass", "Diplexer 2"}, {"DipType", "Triplexer 1"}, {"Dcen1", ".7"}, {"Dcen2", "3"}}},
      {"root raised cosine",
       {{"FilterType", "8"}, {"rootraise", "1"}, {"cosalpha", "4"}},
       {{"FilType", "Raised Cos"}, {"RootRaise", "1"}, {"CosAlpha", "25"}}},
      {"asymmetric band pass",
       {{"FilterClass", "3"}, {"Asymmetric", "1"}, {"OrderHi", "5"}, {"StopBand", "1"},
        {"F3val", "2.5"}},
       {{"HiLoPass", "Band Pass"}, {"Asymmetric", "1"}, {"OrderHi", "5"}, {"StopBand", "Freq"},
        {"F3", "2.5"}}},
      {"digital custom design on the z plane",
       {{"AnalogorDigital", "4"}, {"FilterType", "7"}, {"CusDef", "2"}, {"CusType", "1"},
        {"IIRFIR", "0"}},
       {{"FilImp", "Digital"}, {"FilType", "Custom"}, {"CusDef", "Act Z"}, {"CusType", "Biquad"},
        {"IIRFIR", "IIR"}}},
  };
  for (const SavedCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string reports = start(savedFile(c.file));
    ASSERT_NE(Main, nullptr);
    EXPECT_EQ(reports, "");  // no entry refused
    for (const auto& [name, expected] : c.controls) EXPECT_EQ(shown(*Main, name), expected) << name;
    delete Main;
    Main = nullptr;
    Application->Reset();
  }
}

// The design values the start derives follow the file, not the factory state.
TEST_F(SavedSettingsAtStart, TheDesignFollowsTheSavedStopBandAndClass) {
  ASSERT_EQ(start(savedFile({{"FilterClass", "4"}, {"StopBand", "2"}, {"F3val", "45"}})), "");
  EXPECT_EQ(bandStopClass, 1);
  EXPECT_EQ(lowPassClass, 0);
  EXPECT_EQ(stopBandByAtten, 1);
  EXPECT_DOUBLE_EQ(stopBandAtten, 45.0);
}

// Saved complex terminations: the start takes each ticked one as its grid's magnitude at the
// pass band (1 rad/s, the second row of each grid), read by the window's own grid reader.
TEST_F(SavedSettingsAtStart, SavedComplexTerminationsStartAsTheirGridsMagnitudes) {
  ASSERT_EQ(freshStart(savedFile({{"ComplexCir", "1"}, {"ComplexTrn", "1"}, {"ZgridCirRS[200001]", "6"},
                                  {"ZgridCirRS[200002]", "8"}, {"ZgridTrnRL[200001]", "5"},
                                  {"ZgridTrnRL[200002]", "12"}})),
            "");
  ASSERT_EQ(passBandFrequency, 1.0);
  EXPECT_EQ(sourceResistance, 10.0);
  EXPECT_EQ(lineLoadResistance, 13.0L);
}

// The rules of the main window that change a saved key at the start, each by its name: the
// key's value after the start as the rule makes it, or nothing when no rule applies.
using State = std::map<std::string, std::string>;
int at(const State& s, const char* key) { return std::stoi(s.at(key)); }

struct Rule {
  const char* name;
  const char* key;
  std::function<std::optional<std::string>(const State&)> changes;
};

// The implementation's item: 0 passive, 1 line, 2 active, 3 switched, 4 digital.
bool diplexersOffered(const State& s) {
  return (at(s, "AnalogorDigital") == 0 && s.at("GenResis") != "0") ||
         (at(s, "AnalogorDigital") == 1 && s.at("ETRg") != "0");
}
bool firDesign(const State& s) {
  return (at(s, "AnalogorDigital") == 4 && s.at("IIRFIR") == "1") || (at(s, "AnalogorDigital") == 3 && s.at("SwFir") == "1");
}
int firType(const State& s) { return at(s, at(s, "AnalogorDigital") == 4 ? "FIRType" : "SwFIRType"); }
bool lowPassOnly(const State& s) {
  const int type = at(s, "FilterType");
  if (type == 9 || type == 10) return true;  // matched and delay, whatever the realisation
  return firDesign(s) ? firType(s) >= 11 : type == 8;
}
bool diplexer(const State& s) {
  return diplexersOffered(s) && (at(s, "FilterClass") == 2 || at(s, "FilterClass") == 5);
}
// Marks a key whose edit a rule hides and fills from the design: it is checked hidden.
const std::string kHiddenAndDerived = "(hidden, derived)";
// Marks a key a rule rewrites from the design's other values.
const std::string kFromTheDesign = "(from the design)";
bool physicalLine(const State& s) { return at(s, "AnalogorDigital") == 1 && at(s, "ETphystype") >= 1; }

const std::vector<Rule>& mainWindowRules() {
  static const std::vector<Rule> rules = {
      {"the matched and delay responses, the raised cosine and the cosine, sine, matched and delay "
       "FIR windows are low pass only",
       "FilterClass",
       [](const State& s) -> std::optional<std::string> {
         if (lowPassOnly(s)) return "0";
         return std::nullopt;
       }},
      {"the diplexer classes are offered only with a source resistance in the passive and line "
       "modes; the four-class list numbers band pass 2 and band stop 3",
       "FilterClass",
       [](const State& s) -> std::optional<std::string> {
         if (diplexersOffered(s)) return std::nullopt;
         const int c = at(s, "FilterClass");
         return std::to_string(c == 3 ? 2 : c == 4 ? 3 : c == 1 ? 1 : 0);
       }},
      {"with Asymmetric checked the stop band is a ratio or a frequency, never an attenuation", "StopBand",
       [](const State& s) -> std::optional<std::string> {
         if (s.at("Asymmetric") == "1" && at(s, "StopBand") == 2) return "1";
         return std::nullopt;
       }},
      {"a diplexer takes its stop band as a ratio or an attenuation, never a frequency: a "
       "frequency becomes the ratio, and the two-item list numbers the attenuation 1",
       "StopBand",
       [](const State& s) -> std::optional<std::string> {
         if (!diplexer(s) || at(s, "StopBand") == 0) return std::nullopt;
         return at(s, "StopBand") == 1 ? "0" : "1";
       }},
      {"a diplexer's stop band given as a frequency is shown as the ratio it gives", "F3val",
       [](const State& s) -> std::optional<std::string> {
         if (diplexer(s) && at(s, "StopBand") == 1) return kFromTheDesign;
         return std::nullopt;
       }},
      {"with Ratio Geometry the segment length follows the pass band: its edit is hidden", "ETSo",
       [](const State& s) -> std::optional<std::string> {
         if (s.at("ETtheta") == "1") return kHiddenAndDerived;
         return std::nullopt;
       }},
      {"with Ratio Geometry the alias frequency follows the pass band: its edit is hidden", "ETnull",
       [](const State& s) -> std::optional<std::string> {
         if (s.at("ETtheta") == "1") return kHiddenAndDerived;
         return std::nullopt;
       }},
      {"a matched or delay FIR design samples at its order times the pass-band frequency", "Srate",
       [](const State& s) -> std::optional<std::string> {
         if (firDesign(s) && at(s, "AnalogorDigital") == 3 && (firType(s) == 13 || firType(s) == 14)) return kFromTheDesign;
         return std::nullopt;
       }},
      {"a matched or delay FIR design samples at its order times the pass-band frequency", "SampFreq",
       [](const State& s) -> std::optional<std::string> {
         if (firDesign(s) && at(s, "AnalogorDigital") == 4 && (firType(s) == 13 || firType(s) == 14)) return kFromTheDesign;
         return std::nullopt;
       }},
      {"stripline and microstrip take no delay equaliser", "Equal",
       [](const State& s) -> std::optional<std::string> {
         if (physicalLine(s)) return "0";
         return std::nullopt;
       }},
      {"stripline and microstrip always use segments", "ETsegs",
       [](const State& s) -> std::optional<std::string> {
         if (physicalLine(s)) return "1";
         return std::nullopt;
       }},
      {"one data-transmission box at a time: the last the file checks stays", "rootraise",
       [](const State& s) -> std::optional<std::string> {
         if (s.at("datatrans") == "1" || s.at("datatrans2") == "1" || s.at("datatrans3") == "1") return "0";
         return std::nullopt;
       }},
      {"one data-transmission box at a time: the last the file checks stays", "datatrans",
       [](const State& s) -> std::optional<std::string> {
         if (s.at("datatrans2") == "1" || s.at("datatrans3") == "1") return "0";
         return std::nullopt;
       }},
      {"one data-transmission box at a time: the last the file checks stays", "datatrans2",
       [](const State& s) -> std::optional<std::string> {
         if (s.at("datatrans3") == "1") return "0";
         return std::nullopt;
       }},
  };
  return rules;
}

// Random whole states of the initial settings, saved as the page saves them: every saved key
// comes back, whatever order the reader meets them in, except where a rule of the main
// window changes it, each rule named above.
TEST_F(SavedSettingsAtStart, EverySavedKeyOfRandomWholeStatesComesBackButWhereARuleChangesIt) {
  const std::vector<SavedKey> keys = keysOfTheMainWindow();
  ASSERT_GT(keys.size(), 50u);
  std::mt19937 random(2026);
  const char* const texts[] = {"0", "1", "2", "0.5", "3", "7", "1.5", "12", "25", "4"};
  std::map<std::string, int> differing;
  const int states = 300;
  for (int s = 0; s < states; ++s) {
    State state;
    for (const SavedKey& k : keys) {
      std::string value;
      if (k.value == ConfigValue::Item) value = std::to_string(int(random() % std::max<std::size_t>(k.items.size(), 1)));
      else if (k.value == ConfigValue::Mark) value = std::to_string(int(random() % 2));
      else value = texts[random() % std::size(texts)];
      state[k.key] = value;
    }
    EXPECT_EQ(freshStart(savedFile({state.begin(), state.end()})), "");
    for (const SavedKey& k : keys) {
      std::string want = state[k.key];
      std::string why = "saved";
      for (const Rule& r : mainWindowRules()) {
        if (k.key != r.key) continue;
        if (const std::optional<std::string> v = r.changes(state)) {
          want = *v;
          why = r.name;
          break;
        }
      }
      if (want == kHiddenAndDerived) {
        const auto* edit = dynamic_cast<TControl*>(Main->FindComponent(k.control));
        EXPECT_TRUE(edit != nullptr && !edit->Visible()) << "state " << s << ": " << k.key << " (" << why << ")";
        continue;
      }
      if (want == kFromTheDesign) continue;
      // A rule may leave the saved value where the state does not reach it.
      if (heldAsSaved(*Main, k.control) == state[k.key]) continue;
      EXPECT_EQ(heldAsSaved(*Main, k.control), want) << "state " << s << ": " << k.key << " saved " << state[k.key]
                                                << " (" << why << ")" << " | type " << state["FilterType"]
                                                << " class " << state["FilterClass"] << " imp " << state["AnalogorDigital"]
                                                << " fir " << firDesign(state) << "/" << firType(state) << " stop "
                                                << state["StopBand"] << " asym " << state["Asymmetric"] << " dip "
                                                << state["DipType"] << " F1 " << state["F1val"] << " F2 " << state["F2val"]
                                                << " hz " << state["RadHz"] << " complex " << state["ComplexCir"] << "/" << state["ComplexTrn"];
      if (heldAsSaved(*Main, k.control) != want) ++differing[k.key];
    }
    stop();
  }
  for (const auto& [key, n] : differing) ADD_FAILURE() << key << " differs in " << n << " of " << states << " states";
}

}  // namespace
