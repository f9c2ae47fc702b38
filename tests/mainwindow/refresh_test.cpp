// The mode and layout refresh of the main window: the shown controls and captions of every
// design in a decision table written from the description of the rules, the code tables,
// the item lists it edits, the panel in front per implementation, and its guards.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/settingsfolder.h"
#include "mainwindow/main.h"
#include "mainwindow/refresh.h"
#include "numeric/constants.h"
#include "tests/gui/fixture.h"

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

std::vector<std::string> split(const std::string& s, char by) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, by)) parts.push_back(part);
  if (!s.empty() && s.back() == by) parts.emplace_back();
  return parts;
}

// "a=b<sep>c=d" into its pairs; a value may hold blanks.
std::map<std::string, std::string> pairs(const std::string& s, char sep) {
  std::map<std::string, std::string> m;
  for (const std::string& p : split(s, sep)) {
    const auto eq = p.find('=');
    if (eq != std::string::npos) m[p.substr(0, eq)] = p.substr(eq + 1);
  }
  return m;
}

const char* const kClassTexts[][2] = {{"LP", "Low Pass"},   {"HP", "High Pass"},
                                      {"BP", "Band Pass"},  {"BS", "Band Stop"},
                                      {"D1", "Diplexer 1"}, {"D2", "Diplexer 2"}};
const char* const kStopBandTexts[] = {"Ratio", "Freq", "Atten (dB)"};

std::string className() {
  const designflag* flags[] = {&lowPassClass,  &highPassClass,  &bandPassClass,
                               &bandStopClass, &diplexer1Class, &diplexer2Class};
  std::string name;
  for (int i = 0; i < 6; ++i)
    if (*flags[i]) name += kClassTexts[i][0];
  return name;
}

void setClass(TMain& m, const std::string& cls) {
  designflag* flags[] = {&lowPassClass,  &highPassClass,  &bandPassClass,
                         &bandStopClass, &diplexer1Class, &diplexer2Class};
  for (int i = 0; i < 6; ++i) {
    *flags[i] = cls == kClassTexts[i][0];
    if (*flags[i]) m.HiLoPass->setItemIndex(m.HiLoPass->Items()->IndexOf(kClassTexts[i][1]));
  }
}

// Makes settings on the window as a user would have left them, with no handler running.
void apply(TMain& m, const Settings& settings) {
  suppressControlEvents = 1;
  for (const auto& [key, value] : settings) {
    if (key == "class") {
      setClass(m, value);
    } else if (key == "zeros") {
      stopBandZeroCount = std::stoi(value);
    } else if (key == "StopBand") {
      m.StopBand->setItemIndex(m.StopBand->Items()->IndexOf(kStopBandTexts[std::stoi(value)]));
    } else if (key == "FilImp") {
      std::string text = value;
      for (char& c : text)
        if (c == '_') c = ' ';
      m.FilImp->setItemIndex(m.FilImp->Items()->IndexOf(text));
    } else if (auto* box = dynamic_cast<TCheckBox*>(m.FindComponent(key))) {
      box->setChecked(value == "1");
    } else if (auto* edit = dynamic_cast<TEdit*>(m.FindComponent(key))) {
      edit->setText(value);
    } else if (auto* group = dynamic_cast<TRadioGroup*>(m.FindComponent(key))) {
      group->setItemIndex(std::stoi(value));
    } else {
      ADD_FAILURE() << "no setting " << key;
    }
  }
  suppressControlEvents = 0;
}

// The neutral design every case starts from: a passive Butterworth low pass of order 3.
const Settings kNeutral = {
    {"FilImp", "Passive"}, {"FilType", "2"},   {"class", "LP"},     {"Order", "3"},
    {"OrderHi", "3"},      {"Ntaps", "200"},   {"Nataps", "20"},    {"Asymmetric", "0"},
    {"EvenOrder", "0"},    {"BesEqui", "0"},   {"DelEqui", "1"},    {"Equal", "0"},
    {"ETsegs", "0"},       {"PhysType", "0"},  {"IIRFIR", "0"},     {"SwFir", "0"},
    {"ActType", "0"},      {"Digital", "0"},   {"FIRType", "0"},    {"SwFIRType", "0"},
    {"BWcorners", "0"},    {"DipType", "0"},   {"zeros", "0"},      {"HiLoStages", "0"}};

void refreshTimes(TMain& m, int n) {
  for (int i = 0; i < n; ++i) m.RefreshMainForm();
}

// The neutral design with the case's stop-band entry, then the case, each settled by its
// refreshes as the table's generator does.
void settle(TMain& m, int stopBand, const Settings& settings) {
  apply(m, kNeutral);
  activeImplementation = 0;
  digitalTransform = 0;
  refreshTimes(m, 2);
  apply(m, {{"StopBand", std::to_string(stopBand)}});
  refreshTimes(m, 1);
  apply(m, settings);
  refreshTimes(m, 4);
}

Settings parseSettings(const std::string& s) {
  Settings out;
  for (const std::string& word : split(s, ' ')) {
    const auto eq = word.find('=');
    if (eq != std::string::npos) out.emplace_back(word.substr(0, eq), word.substr(eq + 1));
  }
  return out;
}

std::vector<bool> maskBits(const std::string& hex, std::size_t count) {
  std::vector<bool> bits(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t digit = i / 4;
    if (digit >= hex.size()) continue;
    const char c = hex[hex.size() - 1 - digit];
    const int v = c <= '9' ? c - '0' : c - 'a' + 10;
    bits[i] = (v >> (i % 4)) & 1;
  }
  return bits;
}

std::string joined(TStrings* items) {
  std::string s;
  for (int i = 0; i < items->Count(); ++i) s += (i ? "," : "") + items->Strings(i);
  return s;
}

std::string checkedEnabled(const TCheckBox* b) {
  return std::to_string(int(b->Checked())) + std::to_string(int(b->Enabled()));
}

// The states the table records, as the window shows them.
std::map<std::string, std::string> states(TMain& m) {
  return {
      {"HiLoPass", std::to_string(m.HiLoPass->Items()->Count())},
      {"HiLoPass.item", std::to_string(m.HiLoPass->ItemIndex())},
      {"HiLoPass.enabled", std::to_string(int(m.HiLoPass->Enabled()))},
      {"StopBand", joined(m.StopBand->Items())},
      {"StopBand.item", std::to_string(m.StopBand->ItemIndex())},
      {"ActType.5", m.ActType->Items()->Strings(5)},
      {"FilType.8", m.FilType->Items()->Strings(8)},
      {"FilType.10", m.FilType->Items()->Strings(10)},
      {"CusDef", std::to_string(m.CusDef->Items()->Count())},
      {"Equal", checkedEnabled(m.Equal)},
      {"ETsegs", checkedEnabled(m.ETsegs)},
      {"DipType", m.DipType->Visible() ? joined(m.DipType->Items()) : "-"},
      {"Invarmod", digitalMode ? std::to_string(int(m.Invarmod->Visible())) : "-"},
  };
}

std::string codes() {
  std::ostringstream s;
  s << filterType << ' ' << int(firDesign) << ' ' << firType << ' ' << filterOrder << ' '
    << filterOrderHi << ' ' << digitalTransform << ' ' << activeImplementation << ' '
    << int(stopBandByAtten) << ' ' << int(stopBandByFreq) << ' ' << int(stopBandByRatio) << ' '
    << int(evenOrderModification) << ' ' << className();
  return s.str();
}

// A clean toolkit, no settings folder, the main window created and activated.
class Refresh : public Toolkit {
 protected:
  void SetUp() override {
    Toolkit::SetUp();
    savedFolder_ = settingsFolder;
    settingsFolder.clear();
    Application->CreateForm(Main);
    ASSERT_NE(Main, nullptr);
    sourceResistance = 1;
    loadResistance = 1;
    lineSourceResistance = 1;
    lineLoadResistance = 1;
    defaultInductorQ = 0;
    defaultCapacitorQ = 0;
  }
  void TearDown() override {
    Toolkit::TearDown();
    Main = nullptr;
    settingsFolder = savedFolder_;
    SetDesignChangedObserver(nullptr);
  }
  TMain& m() { return *Main; }

 private:
  std::filesystem::path savedFolder_;
};

struct CaseTable {
  std::vector<std::string> controls;
  std::vector<std::string> captioned;
  std::map<std::string, std::string> captionDefaults;
  std::map<std::string, std::string> stateDefaults;
  std::vector<std::vector<std::string>> rows;
  int statedCount = -1;
};

CaseTable readCases() {
  CaseTable t;
  std::ifstream in(std::string(MORVANE_TEST_DATA) + "/layout_cases.txt");
  EXPECT_TRUE(in.good());
  std::string line;
  auto after = [&line](const char* prefix) { return line.substr(std::string(prefix).size()); };
  while (std::getline(in, line)) {
    if (line.rfind("# controls: ", 0) == 0) {
      t.controls = split(after("# controls: "), ' ');
    } else if (line.rfind("# captioned: ", 0) == 0) {
      t.captioned = split(after("# captioned: "), ' ');
    } else if (line.rfind("# captions: ", 0) == 0) {
      t.captionDefaults = pairs(after("# captions: "), '|');
    } else if (line.rfind("# defaults: ", 0) == 0) {
      t.stateDefaults = pairs(after("# defaults: "), ';');
    } else if (line.rfind("# ", 0) == 0 && line.find(" lines.") != std::string::npos) {
      t.statedCount = std::stoi(line.substr(2));
    } else if (!line.empty() && line[0] != '#') {
      t.rows.push_back(split(line, '\t'));
    }
  }
  return t;
}

// Every design of the table: response type x class as offered x implementation (FIR and IIR
// in the digital and switched-capacitor modes) x order parity, with the asymmetric, even-order,
// stop-band entry, equiripple-delay, line type, topology and stop-band-zero settings rotated
// through them, plus the described edge cases.
TEST_F(Refresh, EveryDesignShowsTheControlsAndCaptionsOfItsRules) {
  const CaseTable table = readCases();
  ASSERT_EQ(int(table.rows.size()), table.statedCount);
  ASSERT_GT(table.rows.size(), 2000u);
  std::vector<TControl*> controls;
  std::set<std::string> ruled;
  for (const std::string& name : table.controls) {
    controls.push_back(dynamic_cast<TControl*>(m().FindComponent(name)));
    ASSERT_NE(controls.back(), nullptr) << name;
    ruled.insert(name);
  }
  int faults = 0;
  for (const auto& row : table.rows) {
    ASSERT_EQ(row.size(), 6u);
    settle(m(), std::stoi(row[0]), parseSettings(row[1]));
    std::ostringstream why;
    std::vector<bool> shownNow;
    for (TControl* c : controls) shownNow.push_back(c->Visible());
    const std::vector<bool> expected = maskBits(row[2], controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i)
      if (shownNow[i] != expected[i])
        why << ' ' << table.controls[i] << (expected[i] ? " hidden;" : " shown;");
    std::map<std::string, std::string> captions = table.captionDefaults;
    for (const auto& [name, text] : pairs(row[3], '|')) captions[name] = text;
    for (const std::string& name : table.captioned) {
      auto* c = dynamic_cast<TControl*>(m().FindComponent(name));
      if (ruled.count(name) && !c->Visible()) continue;
      if (c->Caption() != captions[name])
        why << ' ' << name << " reads \"" << c->Caption() << "\";";
    }
    std::map<std::string, std::string> wantStates = table.stateDefaults;
    for (const auto& [name, value] : pairs(row[4], ';')) wantStates[name] = value;
    for (const auto& [name, value] : states(m()))
      if (wantStates[name] != value) why << ' ' << name << " is " << value << ";";
    if (codes() != row[5]) why << " codes " << codes() << " not " << row[5] << ";";
    if (!why.str().empty() && ++faults <= 15)
      ADD_FAILURE() << row[0] << " " << row[1] << ":" << why.str();
  }
  EXPECT_EQ(faults, 0) << "of " << table.rows.size() << " designs";
}

}  // namespace
