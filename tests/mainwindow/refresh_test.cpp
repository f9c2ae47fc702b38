// The mode and layout refresh of the main window: the shown controls and captions of every
// design in a decision table written from the description of the rules, the code tables,
// the item lists it edits, the panel in front per implementation, and its guards.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/designchange.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "mainwindow/main.h"
#include "mainwindow/refresh.h"
#include "mainwindow/windows.h"
#include "numeric/constants.h"
#include "tests/gui/fixture.h"
#include "tests/mainwindow/handler_table.h"

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// getline yields no field after a final separator, so the empty last part is added by hand: "a;b;"
// gives "a", "b" and "". An empty string gives no parts at all.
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
    // The first '=' separates, so "x=a=b" gives the key "x" with the value "a=b". A piece without
    // '=' is dropped, and a repeated key keeps its last value.
    const auto eq = p.find('=');
    if (eq != std::string::npos) m[p.substr(0, eq)] = p.substr(eq + 1);
  }
  return m;
}

// The row order must match the flag arrays in className() and setClass(), which use the same
// index. The short code is the table's spelling; the long text is what the class list shows.
const char* const kClassTexts[][2] = {{"LP", "Low Pass"},   {"HP", "High Pass"},
                                      {"BP", "Band Pass"},  {"BS", "Band Stop"},
                                      {"D1", "Diplexer 1"}, {"D2", "Diplexer 2"}};
// The position is the number used by the "StopBand" setting. The text is looked up in the list
// because the list can lose entries, and "Atten (dB)" is then item 1 instead of 2.
const char* const kStopBandTexts[] = {"Ratio", "Freq", "Atten (dB)"};

// Joins the codes of the flags that are set, so a wrong combination stays visible: low pass and
// band pass together read "LPBP", and no class at all reads as an empty string.
std::string className() {
  const designflag* flags[] = {&lowPassClass,  &highPassClass,  &bandPassClass,
                               &bandStopClass, &diplexer1Class, &diplexer2Class};
  std::string name;
  for (int i = 0; i < 6; ++i)
    if (*flags[i]) name += kClassTexts[i][0];
  return name;
}

// Writes all six flags, so a known code leaves exactly one set. An unknown code clears them and
// leaves the selection in the class list as it was.
void setClass(TMain& m, const std::string& cls) {
  designflag* flags[] = {&lowPassClass,  &highPassClass,  &bandPassClass,
                         &bandStopClass, &diplexer1Class, &diplexer2Class};
  for (int i = 0; i < 6; ++i) {
    *flags[i] = cls == kClassTexts[i][0];
    // Found by text because the index depends on the list: "Band Pass" is item 2 among the four
    // classes and item 3 once the line mode has put in "Diplexer 1".
    if (*flags[i]) m.HiLoPass->setItemIndex(m.HiLoPass->Items()->IndexOf(kClassTexts[i][1]));
  }
}

// Makes settings on the window as a user would have left them, with no handler running (the
// handlers without a control-event guard are taken off while their control is set).
void apply(TMain& m, const Settings& settings) {
  suppressControlEvents = 1;
  for (const auto& [key, value] : settings) {
    if (key == "class") {
      setClass(m, value);
    } else if (key == "zeros") {
      // The zero count is written straight to its variable, not through a control.
      stopBandZeroCount = std::stoi(value);
    } else if (key == "StopBand") {
      m.StopBand->setItemIndex(m.StopBand->Items()->IndexOf(kStopBandTexts[std::stoi(value)]));
    } else if (key == "FilImp") {
      // Settings in the table are separated by blanks, so an implementation name carries '_' for
      // its own blank: "Tx_Line" selects "Tx Line".
      std::string text = value;
      for (char& c : text)
        if (c == '_') c = ' ';
      m.FilImp->setItemIndex(m.FilImp->Items()->IndexOf(text));
    } else if (auto* box = dynamic_cast<TCheckBox*>(m.FindComponent(key))) {
      Unbound(box->OnClick, [&] { box->setChecked(value == "1"); });
    } else if (auto* edit = dynamic_cast<TEdit*>(m.FindComponent(key))) {
      Unbound(edit->OnChange, [&] { edit->setText(value); });
    } else if (auto* group = dynamic_cast<TRadioGroup*>(m.FindComponent(key))) {
      Unbound(group->OnClick, [&] { group->setItemIndex(std::stoi(value)); });
    } else {
      // An unknown key fails the test but does not stop the loop, so the remaining settings are
      // still made.
      ADD_FAILURE() << "no setting " << key;
    }
  }
  // Cleared, not put back to its earlier value: a caller that wants the guard set has to set it
  // again after apply().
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

// A refresh also changes controls that it reads, as when "Raised Cos" moves the class to low pass,
// so a design gets several passes to come to rest before it is compared.
void refreshTimes(TMain& m, int n) {
  for (int i = 0; i < n; ++i) m.RefreshMainForm();
}

// The neutral design with the case's stop-band entry, then the case, each settled by its
// refreshes as the table's generator does.
void settle(TMain& m, int stopBand, const Settings& settings) {
  apply(m, kNeutral);
  // A mode that does not use one of these codes can leave it as it was: a passive refresh after a
  // digital design keeps digitalTransform. codes() compares both, so without the reset a row would
  // depend on the row before it.
  activeImplementation = 0;
  digitalTransform = 0;
  // These passes must come before the stop-band entry is chosen. A diplexer or asymmetric design
  // settled earlier has shortened that list, and the neutral low pass brings back all three
  // entries to look up.
  refreshTimes(m, 2);
  apply(m, {{"StopBand", std::to_string(stopBand)}});
  refreshTimes(m, 1);
  apply(m, settings);
  refreshTimes(m, 4);
}

// Unlike pairs(), this keeps the order of the text and any repeated key, because apply() makes the
// settings one after another. Words without '=' are dropped, among them the empty ones between two
// blanks.
Settings parseSettings(const std::string& s) {
  Settings out;
  for (const std::string& word : split(s, ' ')) {
    const auto eq = word.find('=');
    if (eq != std::string::npos) out.emplace_back(word.substr(0, eq), word.substr(eq + 1));
  }
  return out;
}

// Bit i belongs to control i, counted from the right end of the hex text. "a3" with a count of 8
// sets bits 0 and 1 from the '3' and bits 5 and 7 from the 'a'. Bits beyond the text stay false,
// so leading zeros may be left out.
std::vector<bool> maskBits(const std::string& hex, std::size_t count) {
  std::vector<bool> bits(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t digit = i / 4;
    if (digit >= hex.size()) continue;
    const char c = hex[hex.size() - 1 - digit];
    // The letters are expected in lower case; 'a' gives 10 and 'f' gives 15.
    const int v = c <= '9' ? c - '0' : c - 'a' + 10;
    bits[i] = (v >> (i % 4)) & 1;
  }
  return bits;
}

// Puts a comma between the items and none at the ends, so an empty list gives an empty string.
std::string joined(TStrings* items) {
  std::string s;
  for (int i = 0; i < items->Count(); ++i) s += (i ? "," : "") + items->Strings(i);
  return s;
}

// Two digits, checked and then enabled: "10" is a box that is checked and greyed, as the refresh
// leaves ETsegs for a stripline design.
std::string checkedEnabled(const TCheckBox* b) {
  return std::to_string(int(b->Checked())) + std::to_string(int(b->Enabled()));
}

// The states the table records, as the window shows them.
std::map<std::string, std::string> states(TMain& m) {
  // DipType while hidden and Invarmod outside the digital mode read "-", so what an earlier design
  // left in them does not count as a difference. The single entries of ActType and FilType stand
  // for lists whose length stays the same while their texts change.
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

// The result is compared as one string with the last column of a table row, so the order of the
// fields and the single blanks between them are part of the table's format.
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
    // The settings folder is a global that outlives the test, so it is kept here and put back in
    // TearDown(). It is emptied before CreateForm, so the window already comes up without one.
    savedFolder_ = settingsFolder;
    settingsFolder.clear();
    Application->CreateForm(Main);
    // m() dereferences Main, so a failed creation has to end the set-up here; a fatal failure in
    // SetUp keeps the test body from running.
    ASSERT_NE(Main, nullptr);
    // Set after the window exists, so these values replace whatever its creation left. The line
    // source resistance must not be zero for the line mode to offer the diplexers.
    sourceResistance = 1;
    loadResistance = 1;
    lineSourceResistance = 1;
    lineLoadResistance = 1;
    defaultInductorQ = 0;
    defaultCapacitorQ = 0;
  }
  void TearDown() override {
    Toolkit::TearDown();
    // The base class has just freed the windows, so the global pointer would dangle into the next
    // test.
    Main = nullptr;
    GSplane = nullptr;  // a window a test opened; the reset has freed it
    settingsFolder = savedFolder_;
    // A test's observer captures a local counter by reference and must not outlive that test.
    SetDesignChangedObserver(nullptr);
  }
  TMain& m() { return *Main; }

 private:
  std::filesystem::path savedFolder_;
};

// The layout table in memory. The order of controls fixes which mask bit belongs to which control.
// The two default maps hold the usual captions and states, so a row needs to name just those that
// differ.
struct CaseTable {
  std::vector<std::string> controls;
  std::vector<std::string> captioned;
  std::map<std::string, std::string> captionDefaults;
  std::map<std::string, std::string> stateDefaults;
  std::vector<std::vector<std::string>> rows;
  // No row count equals -1, so a table without its "lines." header fails the count check.
  int statedCount = -1;
};

// Parses the header lines by their prefix and keeps the other lines that are not empty and do not
// begin with '#' as rows. A file that cannot be opened is a non-fatal failure here and gives an
// empty table, which the caller's count check then stops.
CaseTable readCases() {
  CaseTable t;
  std::ifstream in(std::string(MORVANE_TEST_DATA) + "/layout_cases.txt");
  EXPECT_TRUE(in.good());
  std::string line;
  // Holds line by reference, so one lambda serves for each line the loop reads.
  auto after = [&line](const char* prefix) { return line.substr(std::string(prefix).size()); };
  while (std::getline(in, line)) {
    if (line.rfind("# controls: ", 0) == 0) {
      t.controls = split(after("# controls: "), ' ');
    } else if (line.rfind("# captioned: ", 0) == 0) {
      t.captioned = split(after("# captioned: "), ' ');
    } else if (line.rfind("# captions: ", 0) == 0) {
      t.captionDefaults = pairs(after("# captions: "), '|');
    } else if (line.rfind("# defaults: ", 0) == 0) {
      // Captions are separated by '|' but states by ';', and a state's value may itself contain
      // commas, as the joined lists do.
      t.stateDefaults = pairs(after("# defaults: "), ';');
    } else if (line.rfind("# ", 0) == 0 && line.find(" lines.") != std::string::npos) {
      // This test has to follow the named headers, which start with "# " too. stoi reads the
      // number at the start of the text and ignores the rest, so "# 2500 lines." gives 2500.
      t.statedCount = std::stoi(line.substr(2));
    } else if (!line.empty() && line[0] != '#') {
      // Fields are separated by tabs, and an empty one keeps its place, so a row without special
      // captions still has its six fields.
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
  // Compares the rows read with the number the file states about itself, so a table that was cut
  // short cannot pass on the rows that are left.
  ASSERT_EQ(int(table.rows.size()), table.statedCount);
  ASSERT_GT(table.rows.size(), 2000u);
  std::vector<TControl*> controls;
  std::set<std::string> ruled;
  for (const std::string& name : table.controls) {
    // FindComponent may find nothing or something that is no control; the cast gives null for
    // both, and the next line stops the test before the pointer is used.
    controls.push_back(dynamic_cast<TControl*>(m().FindComponent(name)));
    ASSERT_NE(controls.back(), nullptr) << name;
    ruled.insert(name);
  }
  // Differences are gathered per design and the loop goes on, so one run shows how far a broken
  // rule reaches instead of ending at the first bad row.
  int faults = 0;
  for (const auto& row : table.rows) {
    ASSERT_EQ(row.size(), 6u);
    // The columns are: stop-band entry, settings, mask of shown controls, captions that differ
    // from the defaults, states that differ, and the codes.
    settle(m(), std::stoi(row[0]), parseSettings(row[1]));
    std::ostringstream why;
    std::vector<bool> shownNow;
    for (TControl* c : controls) shownNow.push_back(c->Visible());
    const std::vector<bool> expected = maskBits(row[2], controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i)
      if (shownNow[i] != expected[i])
        why << ' ' << table.controls[i] << (expected[i] ? " hidden;" : " shown;");
    // Starts from a fresh copy of the defaults for each row and lays the row's own captions over
    // it, so nothing carries over from the row before.
    std::map<std::string, std::string> captions = table.captionDefaults;
    for (const auto& [name, text] : pairs(row[3], '|')) captions[name] = text;
    for (const std::string& name : table.captioned) {
      auto* c = dynamic_cast<TControl*>(m().FindComponent(name));
      // The caption of a control hidden by the rules is not compared. One that the table names
      // just for its caption is compared whether it shows or not.
      if (ruled.count(name) && !c->Visible()) continue;
      if (c->Caption() != captions[name])
        why << ' ' << name << " reads \"" << c->Caption() << "\";";
    }
    std::map<std::string, std::string> wantStates = table.stateDefaults;
    for (const auto& [name, value] : pairs(row[4], ';')) wantStates[name] = value;
    // The loop runs over what the window reports. A state that neither the defaults nor the row
    // names is looked up as an empty string, so it shows up as a difference.
    for (const auto& [name, value] : states(m()))
      if (wantStates[name] != value) why << ' ' << name << " is " << value << ";";
    if (codes() != row[5]) why << " codes " << codes() << " not " << row[5] << ";";
    // The counter goes up just for a design with differences, because && stops at an empty text.
    // The first 15 are printed in full; the rest appear in the total below.
    if (!why.str().empty() && ++faults <= 15)
      ADD_FAILURE() << row[0] << " " << row[1] << ":" << why.str();
  }
  EXPECT_EQ(faults, 0) << "of " << table.rows.size() << " designs";
}

// The layout cases the rules are known by, written out control by control.
TEST_F(Refresh, TheKnownLayoutCases) {
  // Each case is laid over the neutral design and lists what differs from it, and just the
  // controls its rule decides are checked. Neighbouring cases differ in one number: with an order
  // of 4, a high order of 5 hides EvenPass and EvenStop, while 4 shows them.
  const struct {
    const char* what;
    Settings settings;
    std::vector<const char*> shown, hidden;
  } cases[] = {
      {"Butterworth low pass, order 3",
       {{"FilType", "2"}, {"Order", "3"}},
       {"Zeros", "Equal"},
       {"Ripple", "StopBand", "F3", "EvenOrder"}},
      {"Butterworth low pass, order 4", {{"FilType", "2"}, {"Order", "4"}}, {}, {"EvenOrder"}},
      {"Chebyshev I low pass, order 4", {{"FilType", "3"}, {"Order", "4"}}, {"EvenOrder"}, {}},
      {"elliptic band pass, even order, even-order mode",
       {{"FilType", "6"}, {"class", "BP"}, {"Order", "4"}, {"EvenOrder", "1"}},
       {"EvenPass", "EvenStop"},
       {}},
      {"the same, asymmetric with another high order",
       {{"FilType", "6"}, {"class", "BP"}, {"Order", "4"}, {"EvenOrder", "1"},
        {"Asymmetric", "1"}, {"OrderHi", "5"}},
       {"OrderHi"},
       {"EvenPass", "EvenStop"}},
      {"the same with equal orders",
       {{"FilType", "6"}, {"class", "BP"}, {"Order", "4"}, {"EvenOrder", "1"},
        {"Asymmetric", "1"}, {"OrderHi", "4"}},
       {"EvenPass", "EvenStop"},
       {}},
      {"asymmetric elliptic line design, even low order",
       {{"FilImp", "Tx_Line"}, {"FilType", "6"}, {"class", "BP"}, {"Order", "4"},
        {"Asymmetric", "1"}, {"OrderHi", "5"}},
       {},
       {"Trefl"}},
      {"asymmetric elliptic line design, even high order",
       {{"FilImp", "Tx_Line"}, {"FilType", "6"}, {"class", "BP"}, {"Order", "3"},
        {"Asymmetric", "1"}, {"OrderHi", "4"}},
       {},
       {"Trefl"}},
      {"asymmetric elliptic line design, both orders odd",
       {{"FilImp", "Tx_Line"}, {"FilType", "6"}, {"class", "BP"}, {"Order", "3"},
        {"Asymmetric", "1"}, {"OrderHi", "5"}},
       {"Trefl"},
       {}},
      {"stop-band zeros with a high order of 3 or more only",
       {{"FilType", "2"}, {"class", "BP"}, {"Order", "1"}, {"Asymmetric", "1"},
        {"OrderHi", "3"}},
       {"Zeros"},
       {}},
      {"a low order of 3 and a high order of 2",
       {{"FilType", "2"}, {"class", "BP"}, {"Order", "3"}, {"Asymmetric", "1"},
        {"OrderHi", "2"}},
       {"Zeros"},
       {}},
      {"order 1 and high order 2",
       {{"FilType", "2"}, {"class", "BP"}, {"Order", "1"}, {"Asymmetric", "1"},
        {"OrderHi", "2"}},
       {},
       {"Zeros"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    settle(m(), 0, c.settings);
    for (const char* name : c.shown)
      EXPECT_TRUE(dynamic_cast<TControl*>(m().FindComponent(name))->Visible()) << name;
    for (const char* name : c.hidden)
      EXPECT_FALSE(dynamic_cast<TControl*>(m().FindComponent(name))->Visible()) << name;
  }
  // A positive SAB band pass with the high/low stages.
  settle(m(), 0, {{"FilImp", "Active"}, {"ActType", "3"}, {"class", "BP"}, {"HiLoStages", "1"}});
  // ActType entry 3 is "Pos SAB". The negative SAB design shows the same PosPart box with another
  // caption, "Equal Caps Gain", so the text matters here as much as the visibility.
  EXPECT_TRUE(m().HiLoStages->Visible());
  EXPECT_TRUE(m().PosPart->Visible());
  EXPECT_EQ(m().PosPart->Caption(), "Equal Parts Gain");
}

// Any text in the order and rate edits: the refresh derives what it reads and never fails.
TEST_F(Refresh, AnyTextInTheOrderAndRateEdits) {
  // Far more digits than an int can hold: the order is expected to stop at the largest or smallest
  // int, not to wrap or throw.
  const std::string digits(10000, '9');
  const struct {
    std::string text;
    int order;
  } texts[] = {{"", 0},          {"-", 0},
               {"1e999999", 1},  {"nan", 0},
               {"0", 0},         {digits, std::numeric_limits<int>::max()},
               {"-" + digits, std::numeric_limits<int>::min()}};
  // The implementation has to come first in each mode, because the trace message below takes its
  // text from the first setting.
  const Settings modes[] = {{{"FilImp", "Passive"}, {"class", "BP"}, {"Asymmetric", "1"}},
                            {{"FilImp", "Tx_Line"}, {"FilType", "6"}, {"class", "BP"},
                             {"Asymmetric", "1"}},
                            {{"FilImp", "Digital"}, {"IIRFIR", "1"}},
                            {{"FilImp", "Sw_Cap"}, {"SwFir", "1"}},
                            {{"FilImp", "Active"}, {"FilType", "4"}, {"ActType", "3"}}};
  for (const Settings& mode : modes) {
    for (const auto& t : texts) {
      // Cut to 12 characters, or the long cases would print ten thousand digits.
      SCOPED_TRACE(mode[0].second + " " + t.text.substr(0, 12));
      settle(m(), 0, mode);
      // The same text goes into each of these edits at once, because which of them is read depends
      // on the mode: Order in one, Ntaps or Nataps in another.
      apply(m(), {{"Order", t.text}, {"OrderHi", t.text}, {"Ntaps", t.text}, {"Nataps", t.text},
                  {"FIRtaps", t.text}, {"Frequency", t.text}, {"Srate", t.text}});
      refreshTimes(m(), 2);
      // An FIR order is one less than the number read, so an empty edit gives -1. The smallest int
      // is left as it is, since taking one from it would overflow.
      const int expected = firDesign && t.order > std::numeric_limits<int>::min() ? t.order - 1
                                                                                  : t.order;
      EXPECT_EQ(filterOrder, expected);
      EXPECT_GE(samplePeriod, 0);
      EXPECT_FALSE(std::isnan(samplePeriod));
    }
  }
}

// ---- the code tables ----

TEST(RefreshCodes, ResponseTypesFollowTheTypeListWithTheCustomMagnitudeDesign) {
  using morvane::mainwindow::ResponseTypeCode;
  // "Gaussian" .. "Custom" keep their index; "Raised Cos" 10, "Matched" 8, "Delay" 9.
  const int expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 8, 9};
  // "Raised Cos" stands at place 8 of the list but has code 10, so the two entries after it have
  // codes one below their place: 9 gives 8 and 10 gives 9.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(ResponseTypeCode(i, 0, 0), expected[i]) << i;
  // Code 11 needs three things together: the custom entry, definition 1 and type 1. The next lines
  // change one of them at a time and get the ordinary code back.
  EXPECT_EQ(ResponseTypeCode(7, 1, 1), 11);  // "Act S" with "Mag Freq"
  EXPECT_EQ(ResponseTypeCode(7, 0, 1), 7);   // "Proto S"
  EXPECT_EQ(ResponseTypeCode(7, 1, 0), 7);   // "S Trans"
  EXPECT_EQ(ResponseTypeCode(7, 2, 1), 7);   // "Act Z"
  EXPECT_EQ(ResponseTypeCode(8, 1, 1), 10);  // only the custom entry becomes 11
  // An index before or after the list gives a result that tests false.
  EXPECT_FALSE(ResponseTypeCode(-1, 0, 0));
  EXPECT_FALSE(ResponseTypeCode(11, 0, 0));
}

TEST(RefreshCodes, DiscreteTransformsOfBothPanels) {
  using morvane::mainwindow::DigitalTransformCode;
  using morvane::mainwindow::SwitchedCapTransformCode;
  // The modified option changes just the last two entries, from 2 to 5 and from 3 to 6; for the
  // first three it makes no difference.
  const struct {
    int item;
    bool modified;
    int code;
  } digital[] = {{0, false, 0}, {1, false, 1}, {2, false, 4}, {3, false, 2}, {4, false, 3},
                 {0, true, 0},  {1, true, 1},  {2, true, 4},  {3, true, 5},  {4, true, 6}};
  for (const auto& c : digital)
    EXPECT_EQ(DigitalTransformCode(c.item, c.modified), c.code) << c.item << c.modified;
  EXPECT_FALSE(DigitalTransformCode(5, false));
  EXPECT_FALSE(DigitalTransformCode(-1, true));
  // The switched-capacitor list has the modified forms as entries of their own, at places 4 and 5,
  // and no entry for code 4.
  const int switched[] = {0, 1, 2, 3, 5, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(SwitchedCapTransformCode(i), switched[i]) << i;
  EXPECT_FALSE(SwitchedCapTransformCode(6));
}

TEST(RefreshCodes, ActiveImplementationsOfBothPanels) {
  using morvane::mainwindow::ActiveImplementationCode;
  using morvane::mainwindow::SwitchedCapImplementationCode;
  // "Thomas 1", "Thomas 2", "Akerberg", "Pos SAB", "Neg SAB", entry 5, "Parallel", "GIC",
  // the empty entry.
  const int active[] = {0, 1, 6, 2, 3, 7, 4, 5, 8};
  // The list order and the codes differ from "Akerberg" on, so a number taken from the control
  // must go through this function before it is compared with a code.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(ActiveImplementationCode(i), active[i]) << i;
  EXPECT_FALSE(ActiveImplementationCode(9));
  // These codes lie above the active ones, which end at 8, so activeImplementation can hold either
  // kind without the two being mixed up.
  EXPECT_EQ(SwitchedCapImplementationCode(false, 0), 10);
  EXPECT_EQ(SwitchedCapImplementationCode(false, 1), 11);
  EXPECT_EQ(SwitchedCapImplementationCode(true, 1), 10);  // every FIR design is a cascade
  EXPECT_EQ(SwitchedCapImplementationCode(true, -1), 10);
  EXPECT_FALSE(SwitchedCapImplementationCode(false, 2));
}

TEST(RefreshCodes, TheImplementationTextSetsExactlyItsModeFlag) {
  using morvane::mainwindow::SetImplementationMode;
  const std::pair<const char*, designflag*> modes[] = {{"Passive", &passiveMode},
                                                       {"Tx Line", &txLineMode},
                                                       {"Active", &activeMode},
                                                       {"Sw Cap", &switchedCapMode},
                                                       {"Digital", &digitalMode}};
  for (const auto& [text, flag] : modes) {
    SetImplementationMode(text);
    for (const auto& [other, otherFlag] : modes) EXPECT_EQ(*otherFlag, other == text) << text;
  }
  // The text has to match exactly: another case, a trailing blank or an extra character selects
  // nothing, and the flag of the mode before is cleared as well.
  for (const char* text : {"", "tx line", "Passive ", "Digital2"}) {
    SetImplementationMode(text);
    for (const auto& mode : modes) EXPECT_EQ(*mode.second, 0) << '"' << text << '"';
  }
  // This test has no fixture to clean up after it, and the loop above has left every mode flag
  // clear.
  ResetDesignValues();
}

// ---- the codes as the window derives them ----

TEST_F(Refresh, RaisedCosineLocksTheClassToLowPassAndOtherTypesFreeIt) {
  // The setting is a place in the list and filterType is a code, so "8" here becomes 10 below.
  apply(m(), {{"class", "BP"}, {"FilType", "8"}});
  m().RefreshMainForm();
  EXPECT_EQ(filterType, 10);
  EXPECT_EQ(m().HiLoPass->ItemIndex(), 0);
  EXPECT_EQ(className(), "LP") << "the class handler ran on the new selection";
  EXPECT_FALSE(m().HiLoPass->Enabled());
  apply(m(), {{"FilType", "2"}});
  m().RefreshMainForm();
  EXPECT_EQ(filterType, 2);
  EXPECT_TRUE(m().HiLoPass->Enabled());
  // The cosine FIR window is low pass too, whatever the response type.
  apply(m(), {{"FilImp", "Digital"}, {"IIRFIR", "1"}, {"FIRType", "11"}});
  refreshTimes(m(), 2);
  EXPECT_EQ(firType, 11);
  EXPECT_FALSE(m().HiLoPass->Enabled());
}

TEST_F(Refresh, MatchedAndDelayResponsesTakeATimeInF1AndGiveTheFrequencyBack) {
  // Stored in radians per second, so the matching period is 2 pi / 2 = 3.1416, which the edit
  // shows with four digits.
  passBandFrequency = 2;
  m().RefreshMainForm();
  apply(m(), {{"FilType", "9"}});  // "Matched"
  m().RefreshMainForm();
  EXPECT_EQ(filterType, 8);
  EXPECT_EQ(m().F1->Text(), "3.142");  // the period 2 pi / 2
  EXPECT_EQ(m().F1txt->Caption(), "Rise Time");
  // The conversion hangs on the change of type, not on the type itself: if each pass converted,
  // the second would rewrite a text that already is a time.
  m().RefreshMainForm();
  EXPECT_EQ(m().F1->Text(), "3.142") << "written once, on the change";
  EXPECT_EQ(passBandFrequency, 2) << "the stored frequency stays";
  apply(m(), {{"FilType", "10"}});  // "Delay": still a time
  m().RefreshMainForm();
  EXPECT_EQ(filterType, 9);
  EXPECT_EQ(m().F1txt->Caption(), "Delay Time");
  EXPECT_EQ(m().F1->Text(), "3.142");
  apply(m(), {{"FilType", "2"}});
  m().RefreshMainForm();
  EXPECT_EQ(m().F1->Text(), "2");
  EXPECT_EQ(m().F1txt->Caption(), "Pass Band Freq");
  // In hertz the frequency is shown divided by 2 pi.
  hertzUnits = 1;
  // 2 pi times 50 rad/s is 50 Hz. The detour through "Matched" is needed because F1 is rewritten
  // when the type changes between a time and a frequency.
  passBandFrequency = 2 * double(pi) * 50;
  apply(m(), {{"FilType", "9"}});
  m().RefreshMainForm();
  apply(m(), {{"FilType", "2"}});
  m().RefreshMainForm();
  EXPECT_EQ(m().F1->Text(), "50");
}

TEST_F(Refresh, AZeroPassBandFrequencyGivesAFinitePeriod) {
  passBandFrequency = 0;
  apply(m(), {{"FilType", "9"}});
  m().RefreshMainForm();
  // Read back from the text the user would see. A plain division by zero would give infinity; the
  // value expected is 2 pi times 1e100, as if the frequency were 1e-100.
  const long double period = ParseEngValue(m().F1->Text());
  EXPECT_TRUE(std::isfinite(period)) << m().F1->Text();
  // Compared as a ratio, because the numbers are huge, and to one part in a thousand, because the
  // edit shows a rounded text.
  EXPECT_NEAR(double(period / (2 * pi * 1e100L)), 1.0, 1e-3) << m().F1->Text();
}

TEST_F(Refresh, CustomDesignsByDefinitionAndType) {
  apply(m(), {{"FilType", "7"}, {"CusDef", "1"}, {"Custom", "1"}});
  m().RefreshMainForm();
  EXPECT_EQ(filterType, 11);
  EXPECT_TRUE(m().MagBox->Visible());
  EXPECT_FALSE(m().HiLoPass->Visible());
  // Custom is still 1, so the definition alone takes the design from code 11 back to 7 and
  // exchanges the magnitude box for the custom box.
  apply(m(), {{"CusDef", "0"}});
  m().RefreshMainForm();
  EXPECT_EQ(filterType, 7);
  EXPECT_TRUE(m().CustomBox->Visible());
  EXPECT_FALSE(m().FilAttBox->Visible());
  EXPECT_TRUE(m().HiLoPass->Visible());
}

TEST_F(Refresh, AnFirOrderIsTheTapCountLessOne) {
  apply(m(), {{"FilImp", "Digital"}, {"IIRFIR", "1"}});
  // An empty edit counts as 0 taps, a blank and a plus sign in front are accepted, and text after
  // the digits is ignored, so " +7x" is 7 taps and order 6. The pole-zero button is there at 200
  // taps and gone at 201.
  const struct {
    const char* taps;
    int order;
    bool poleZeroButton;
  } cases[] = {{"200", 199, true}, {"", -1, true}, {"201", 200, false}, {" +7x", 6, true},
               {"-3", -4, true}};
  for (const auto& c : cases) {
    apply(m(), {{"Ntaps", c.taps}});
    refreshTimes(m(), 2);
    EXPECT_EQ(filterOrder, c.order) << '"' << c.taps << '"';
    EXPECT_EQ(m().Zplane->Visible(), c.poleZeroButton) << c.taps;
    EXPECT_TRUE(m().Ntaps->Visible());
    EXPECT_FALSE(m().Order->Visible());
    EXPECT_EQ(m().Ordertxt->Caption(), "Taps");
  }
  // The switched-capacitor FIR design counts its own taps.
  apply(m(), {{"FilImp", "Sw_Cap"}, {"SwFir", "1"}, {"Nataps", "20"}});
  refreshTimes(m(), 2);
  // 20 from Nataps less one; the 200 that belongs in Ntaps plays no part in this mode.
  EXPECT_EQ(filterOrder, 19);
  EXPECT_TRUE(m().Nataps->Visible());
  // An FIR design is a cascade whatever the implementation choice says, hence 10.
  EXPECT_EQ(activeImplementation, 10);
}

TEST_F(Refresh, ModifiedInvariantsOnlyForInfiniteImpulseResponses) {
  // Entry 3 has code 2, and the modified option makes it 5.
  apply(m(), {{"FilImp", "Digital"}, {"Digital", "3"}, {"Invarmod", "1"}});
  refreshTimes(m(), 2);
  EXPECT_EQ(digitalTransform, 5);
  EXPECT_TRUE(m().Invarmod->Visible());
  apply(m(), {{"Digital", "4"}});
  m().RefreshMainForm();
  EXPECT_EQ(digitalTransform, 6);
  // The Invarmod box is still checked here, but an FIR design takes the plain code 2 and hides the
  // box.
  apply(m(), {{"Digital", "3"}, {"IIRFIR", "1"}});
  refreshTimes(m(), 2);
  EXPECT_EQ(digitalTransform, 2);
  EXPECT_FALSE(m().Invarmod->Visible());
  // The other modes keep the code.
  apply(m(), {{"FilImp", "Passive"}});
  m().RefreshMainForm();
  EXPECT_EQ(digitalTransform, 2);
}

TEST_F(Refresh, SamplePeriodFromTheRateOfTheMode) {
  // The digital mode takes Frequency and the others take Srate: 10 gives 1/10 = 0.1, and "2K"
  // gives 1/2000 = 5e-4. An empty, zero, negative or unreadable rate gives 1e50, so the period
  // stays finite and positive.
  const struct {
    const char* mode;
    const char* frequency;
    const char* switchRate;
    double period;
  } cases[] = {{"Digital", "10", "4", 0.1},   {"Digital", "", "4", 1e50},
               {"Digital", "0", "4", 1e50},   {"Digital", "-5", "4", 1e50},
               {"Sw_Cap", "10", "4", 0.25},   {"Passive", "10", "2K", 5e-4},
               {"Active", "10", "junk", 1e50}};
  for (const auto& c : cases) {
    apply(m(), {{"FilImp", c.mode}, {"Frequency", c.frequency}, {"Srate", c.switchRate}});
    m().RefreshMainForm();
    EXPECT_DOUBLE_EQ(samplePeriod, c.period) << c.mode << " " << c.frequency;
  }
}

// ---- the stop-band entry ----

TEST_F(Refresh, AFrequencyEntryGivesTheRatioByClassAndAZeroDivisorIsFloored) {
  // Low pass divides the stop frequency by the pass frequency, 3/2; high pass the other way round.
  // Band pass divides the stop width by the pass width, 5/2, and band stop inverts that. A zero
  // divisor counts as 1e-100, so 3/0 becomes 3e100.
  const struct {
    const char* cls;
    double f0, width, fs;
    long double ratio;
  } cases[] = {{"LP", 2, 1, 3, 1.5L},     {"HP", 3, 1, 2, 1.5L},  {"BP", 1, 2, 5, 2.5L},
               {"BS", 1, 5, 2, 2.5L},     {"LP", 0, 1, 3, 3e100L}, {"HP", 3, 1, 0, 3e100L},
               {"BP", 1, 0, 5, 5e100L},   {"BS", 1, 5, 0, 5e100L}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls + std::string(" ") + std::to_string(c.f0));
    apply(m(), {{"class", c.cls}, {"FilType", "6"}, {"StopBand", "1"}});
    // Set after apply() and before the refresh, which is the step that derives the ratio from
    // them.
    passBandFrequency = c.f0;
    passBandWidth = c.width;
    stopBandFrequency = c.fs;
    m().RefreshMainForm();
    EXPECT_TRUE(stopBandByFreq);
    EXPECT_NEAR(double(stopBandRatio / c.ratio), 1.0, 1e-15);
    EXPECT_EQ(stopBandRatioEntered, stopBandRatio);
  }
  // A ratio entry gives the frequency.
  const struct {
    const char* cls;
    long double ratio;
    double fs;
  } back[] = {{"LP", 1.5L, 3}, {"HP", 1.5L, 2.0 / 1.5}, {"BP", 2.0L, 2}, {"BS", 0, 1e100}};
  // The inverse of the rules above: low pass gives 2 * 1.5 = 3, high pass 2 / 1.5, and band pass 2
  // * 1 = 2. The band stop case divides by a ratio of zero, which is floored as well and gives
  // 1e100.
  for (const auto& c : back) {
    apply(m(), {{"class", c.cls}, {"StopBand", "0"}});
    passBandFrequency = 2;
    passBandWidth = 1;
    stopBandRatio = c.ratio;
    m().RefreshMainForm();
    EXPECT_TRUE(stopBandByRatio);
    EXPECT_NEAR(stopBandFrequency / c.fs, 1.0, 1e-15) << c.cls;
  }
}

TEST_F(Refresh, DiplexersOfferRatioAndAttenuationAndTheFrequencyEntryComesBack) {
  apply(m(), {{"FilType", "6"}, {"StopBand", "2"}});
  m().RefreshMainForm();
  apply(m(), {{"class", "D1"}});
  m().RefreshMainForm();
  EXPECT_EQ(joined(m().StopBand->Items()), "Ratio,Atten (dB)");
  // The chosen entry is kept by meaning, not by place: attenuation moves from item 2 to item 1
  // when "Freq" leaves the list, and back to 2 when it returns.
  EXPECT_EQ(m().StopBand->ItemIndex(), 1);
  EXPECT_TRUE(stopBandByAtten);
  apply(m(), {{"class", "LP"}});
  m().RefreshMainForm();
  EXPECT_EQ(joined(m().StopBand->Items()), "Ratio,Freq,Atten (dB)");
  EXPECT_EQ(m().StopBand->ItemIndex(), 2);
  EXPECT_TRUE(stopBandByAtten);
  // A frequency entry turns into the ratio it gave, written into F3.
  apply(m(), {{"StopBand", "1"}});
  passBandFrequency = 2;
  stopBandFrequency = 5;
  // This pass has to run before the class changes: it turns 5 / 2 into the ratio 2.5, which is
  // what the diplexer then shows in F3.
  m().RefreshMainForm();
  ASSERT_TRUE(stopBandByFreq);
  apply(m(), {{"class", "D2"}});
  m().RefreshMainForm();
  EXPECT_EQ(m().StopBand->ItemIndex(), 0);
  EXPECT_TRUE(stopBandByRatio);
  EXPECT_EQ(m().F3->Text(), "2.5");
  // Asymmetric designs and the Remez FIR design have no attenuation entry.
  apply(m(), {{"class", "BP"}, {"Asymmetric", "1"}, {"OrderHi", "5"}});
  refreshTimes(m(), 2);
  EXPECT_EQ(joined(m().StopBand->Items()), "Ratio,Freq");
}

// ---- item lists and panels ----

TEST_F(Refresh, TheLineSourceResistanceOffersTheDiplexersAndActiveTakesThemAway) {
  apply(m(), {{"FilImp", "Active"}, {"class", "BP"}});
  m().RefreshMainForm();
  ASSERT_EQ(m().HiLoPass->Items()->Count(), 4);
  apply(m(), {{"FilImp", "Tx_Line"}});
  m().RefreshMainForm();
  EXPECT_EQ(joined(m().HiLoPass->Items()),
            "Low Pass,High Pass,Diplexer 1,Band Pass,Band Stop,Diplexer 2");
  EXPECT_EQ(m().HiLoPass->ItemIndex(), 3) << "the class is kept";
  EXPECT_EQ(className(), "BP");
  // Chosen while the line mode is still set, because the diplexer entries have to be in the list
  // for setClass() to find them.
  apply(m(), {{"class", "D1"}});
  m().RefreshMainForm();
  apply(m(), {{"FilImp", "Active"}});
  m().RefreshMainForm();
  EXPECT_EQ(joined(m().HiLoPass->Items()), "Low Pass,High Pass,Band Pass,Band Stop");
  EXPECT_EQ(m().HiLoPass->ItemIndex(), 0);
  EXPECT_EQ(className(), "LP") << "a diplexer becomes low pass";
  // Without a line source resistance the line mode has four classes.
  lineSourceResistance = 0;
  apply(m(), {{"FilImp", "Tx_Line"}});
  m().RefreshMainForm();
  EXPECT_EQ(m().HiLoPass->Items()->Count(), 4);
}

TEST_F(Refresh, CustomDefinitionsOfferTheZDomainInTheSampledModesOnly) {
  // The sampled modes follow one another and also come after modes without the entry, so adding
  // "Act Z" twice or failing to take it away would show.
  for (const char* mode : {"Digital", "Sw_Cap", "Passive", "Active", "Sw_Cap", "Tx_Line"}) {
    apply(m(), {{"FilImp", mode}});
    m().RefreshMainForm();
    // Made into strings because comparing the bare character pointers would compare addresses, not
    // texts.
    const bool sampled = mode == std::string("Digital") || mode == std::string("Sw_Cap");
    EXPECT_EQ(joined(m().CusDef->Items()), sampled ? "Proto S,Act S,Act Z" : "Proto S,Act S")
        << mode;
    // One column per entry, so the group keeps its entries in a single row.
    EXPECT_EQ(m().CusDef->Columns(), sampled ? 3 : 2) << mode;
  }
}

TEST_F(Refresh, StriplineAndMicrostripHaveNoEqualizerRaisedCosineOrDelay) {
  apply(m(), {{"FilImp", "Tx_Line"}, {"Equal", "1"}, {"PhysType", "2"}});
  m().RefreshMainForm();
  EXPECT_FALSE(m().Equal->Checked());
  EXPECT_FALSE(m().Equal->Enabled());
  EXPECT_TRUE(m().ETsegs->Checked());
  EXPECT_FALSE(m().ETsegs->Enabled());
  // The two types are blanked out instead of removed, so "Matched" stays at place 9 and the codes,
  // which are found by place, still hold.
  EXPECT_EQ(m().FilType->Items()->Strings(8), "*********");
  EXPECT_EQ(m().FilType->Items()->Strings(10), "*********");
  EXPECT_EQ(m().FilType->Items()->Strings(9), "Matched");
  apply(m(), {{"PhysType", "0"}});
  m().RefreshMainForm();
  // The refresh frees the two boxes again. Whether they return to their earlier check marks is not
  // asked here.
  EXPECT_TRUE(m().Equal->Enabled());
  EXPECT_TRUE(m().ETsegs->Enabled());
  EXPECT_EQ(m().FilType->Items()->Strings(8), "Raised Cos");
  EXPECT_EQ(m().FilType->Items()->Strings(10), "Delay");
  // Stripline in another mode changes nothing.
  apply(m(), {{"FilImp", "Passive"}, {"PhysType", "1"}});
  m().RefreshMainForm();
  EXPECT_TRUE(m().Equal->Enabled());
}

// The panel of the chosen implementation in front of the others at their common place.
TControl* frontPanel(TMain& m) {
  // Children later in the list lie above earlier ones, so the last visible panel met is the one in
  // front. The result is null if none of the six is visible.
  TControl* front = nullptr;
  for (int i = 0; i < m.ControlCount(); ++i) {
    TControl* c = m.Controls(i);
    for (TControl* panel : {static_cast<TControl*>(m.DigBox), static_cast<TControl*>(m.Active),
                            static_cast<TControl*>(m.Passive), static_cast<TControl*>(m.Switch),
                            static_cast<TControl*>(m.Trans), static_cast<TControl*>(m.Ideal)})
      if (c == panel && c->Visible()) front = c;
  }
  return front;
}

TEST_F(Refresh, EachImplementationBringsItsPanelToTheFront) {
  // Passive is clicked twice, the second time after the other panels have been in front, so a
  // panel that is raised just once would be noticed.
  const std::pair<int, TControl*> fronts[] = {{4, m().DigBox}, {2, m().Active}, {0, m().Passive},
                                              {3, m().Switch}, {1, m().Trans},  {0, m().Passive}};
  for (const auto& [entry, panel] : fronts) {
    m().FilImp->userClickItem(entry);  // through the handler
    EXPECT_EQ(frontPanel(m()), panel) << m().FilImp->Items()->Strings(entry);
  }
  // No entry chosen: no mode, and the response buttons lie in front.
  suppressControlEvents = 1;
  m().FilImp->setItemIndex(-1);
  // The guard goes back before the refresh, so the refresh alone has to work out that no mode is
  // chosen.
  suppressControlEvents = 0;
  m().RefreshMainForm();
  EXPECT_EQ(frontPanel(m()), m().Ideal);
  EXPECT_EQ(passiveMode + activeMode + digitalMode + switchedCapMode + txLineMode, 0);
}

// The equal-capacitor choice of a negative-feedback SAB low pass of odd order comes with
// the s-plane pole-zero window, and goes when the window is closed.
TEST_F(Refresh, TheSPlaneWindowOnTheScreenOffersTheEqualCapacitorChoice) {
  // The neutral design supplies the rest of the condition, low pass and order 3, which is odd.
  // List entry 4 becomes implementation code 3.
  settle(m(), 0, {{"FilImp", "Active"}, {"ActType", "4"}});  // "Neg SAB"
  ASSERT_EQ(activeImplementation, 3);
  // The box is checked from the start, so what follows is about its visibility, not its value.
  ASSERT_TRUE(m().Tcaps->Checked());
  EXPECT_FALSE(m().Tcaps->Visible());
  EXPECT_FALSE(m().PosPart->Visible());
  Application->CreateForm(GSplane);
  ASSERT_NE(GSplane, nullptr);
  GSplane->Show();
  m().RefreshMainForm();
  EXPECT_TRUE(m().Tcaps->Visible());
  EXPECT_TRUE(m().PosPart->Visible());
  EXPECT_EQ(m().PosPart->Caption(), "Equal Caps Gain");
  GSplane->Hide();  // closed by the user: the window stays, hidden
  // GSplane is still not null here, so the refresh has to go by whether the window is visible, not
  // by whether it exists.
  m().RefreshMainForm();
  EXPECT_FALSE(m().Tcaps->Visible());
  EXPECT_FALSE(m().PosPart->Visible());
}

TEST_F(Refresh, TheStopBandGroupWidensWhereNoPartsListApplies) {
  apply(m(), {{"FilImp", "Digital"}});
  m().RefreshMainForm();
  EXPECT_FALSE(m().Parts1But->Visible());
  // The right edges must meet: the group takes up the room of the hidden parts-list button without
  // growing past it.
  EXPECT_EQ(m().StopBand->Left() + m().StopBand->Width(),
            m().Parts1But->Left() + m().Parts1But->Width());
  apply(m(), {{"FilImp", "Active"}});
  m().RefreshMainForm();
  EXPECT_EQ(m().StopBand->Width(), stopBandBoxWidth);
}

TEST_F(Refresh, EditsAndLabelsTakeTheirHeightsFromTheLayoutMetric) {
  m().RefreshMainForm();
  // A few edits stand for the rest; the casts give the list one common type.
  for (TControl* c : {static_cast<TControl*>(m().F1), static_cast<TControl*>(m().Zeromax),
                      static_cast<TControl*>(m().SWclip)})
    EXPECT_EQ(c->Height(), controlHeight - 1) << c->Name();
  EXPECT_EQ(m().Maxttxt->Height(), controlHeight - 3);
}

TEST_F(Refresh, TheSwitchedCapacitorGainMovesBesideTheFirOptionAndBack) {
  m().RefreshMainForm();
  // Taken after a first refresh, so it is the settled place that the gain edit has to return to,
  // and not one that the layout has yet to change.
  const TRect home = m().Sgain->BoundsRect();
  apply(m(), {{"FilImp", "Sw_Cap"}, {"SwFir", "1"}, {"class", "BP"}});
  refreshTimes(m(), 2);
  EXPECT_EQ(m().Sgain->Top(), m().Sccon->Top());
  EXPECT_EQ(m().Sgain->Left(), m().MinCap->Left());
  EXPECT_EQ(m().Sgaintxt->Top(), m().Sccontxt->Top());
  EXPECT_TRUE(m().SwFIRopt->Visible());
  apply(m(), {{"SwFir", "0"}});
  m().RefreshMainForm();
  // Compares the whole rectangle, so a change of size on the way there or back would fail too.
  EXPECT_EQ(m().Sgain->BoundsRect(), home);
}

// ---- line geometry ----

TEST_F(Refresh, RatioGeometryFollowsThePassBandFrequency) {
  // With ETtheta checked the ratios are the given values, and the refresh derives the lengths and
  // frequencies from them.
  apply(m(), {{"FilImp", "Tx_Line"}, {"ETtheta", "1"}});
  segmentLengthNormalised = 0.25L;
  // The refresh takes the permittivity edit's velocity (50 %) and re-reads the shown length.
  suppressControlEvents = 1;
  // The edit's handler is held off while the text is set, so the velocity is entered by hand below
  // to match it.
  m().ETVo->setText("4");
  suppressControlEvents = 0;
  lineVelocityPercent = 50;
  lineAliasRatio = 5;
  passBandFrequency = 2;
  m().RefreshMainForm();
  EXPECT_TRUE(m().DTnull->Visible());
  EXPECT_FALSE(m().ETnull->Visible());
  // Copied, because the next refresh overwrites both variables.
  const long double length = segmentLength, alias = lineAliasFrequency;
  // An exact match, because the length is read back from the shown text. That text is rounded,
  // which is why the line below allows 5e-4 for 0.25 * 50 * 2 pi / 2, about 39.27.
  EXPECT_EQ(length, ParseEngValue(m().ETSo->Text()));
  EXPECT_NEAR(double(length / (0.25L * 50 * twoPi / 2)), 1.0, 5e-4);
  EXPECT_NEAR(double(alias), 10.0, 1e-15);
  // Twice the frequency: half the segment length, twice the alias frequency.
  passBandFrequency = 4;
  m().RefreshMainForm();
  EXPECT_NEAR(double(segmentLength / (length / 2)), 1.0, 5e-4);
  EXPECT_NEAR(double(lineAliasFrequency / (alias * 2)), 1.0, 1e-18);
  // The ratio 5 times the frequency 4.
  EXPECT_EQ(m().ETnull->Text(), "20");
  // In hertz the alias frequency shows in hertz; the length in the chosen unit.
  hertzUnits = 1;
  lineUnits = 1;
  m().RefreshMainForm();
  // The stored alias frequency stays 20 rad/s; just the text changes, to about 3.183. The rounding
  // of that text sets the tolerance.
  EXPECT_NEAR(double(ParseEngValue(m().ETnull->Text())), 20 / (2 * double(pi)), 5e-3);
  EXPECT_NEAR(double(ParseEngValue(m().ETSo->Text()) / (segmentLength * 3.2808398950131231941L)),
              1.0, 1e-3);
  // Unchecked, the ratios follow the entered values.
  apply(m(), {{"ETtheta", "0"}});
  // The pass-band frequency is still 4, so the alias ratio becomes 8 / 4 = 2, and the normalised
  // length is 3 * 4 / (2 pi * 50).
  segmentLength = 3;
  lineAliasFrequency = 8;
  m().RefreshMainForm();
  EXPECT_TRUE(m().ETnull->Visible());
  EXPECT_NEAR(double(segmentLengthNormalised / (3 * 4 / (twoPi * 50))), 1.0, 1e-18);
  EXPECT_NEAR(double(lineAliasRatio), 2.0, 1e-18);
  EXPECT_EQ(m().DTnull->Text(), "2");
  // A zero frequency or velocity leaves the values as they are.
  passBandFrequency = 0;
  // Either zero would end up as a divisor in the ratios just derived.
  lineVelocityPercent = 0;
  m().RefreshMainForm();
  EXPECT_NEAR(double(lineAliasRatio), 2.0, 1e-18);
  EXPECT_TRUE(std::isfinite(double(segmentLengthNormalised)));
}

// ---- the complex-termination box ----

TEST_F(Refresh, TheTerminationBoxShowsTheGridOrTheResistanceOfItsDefinition) {
  m().Zbox->setVisible(true);  // the passive source termination is the one shown
  // The reactance choice counts just where the definition is not magnitude and degrees: it turns
  // the last title from "(im)" into "(H)" or "(C)", and its own group is hidden in the first case.
  const struct {
    int zdef, xdef, radHz;
    const char *col0, *col1, *col2;
    bool jx;
  } cases[] = {{0, 0, 0, "Frq (R/S)", "Zsource (Mag)", "Zsource (Deg)", false},
               {1, 0, 1, "Freq (Hz)", "Zsource (Re)", "Zsource (im)", true},
               {2, 1, 0, "Frq (R/S)", "Zsource (R)", "Zsource (H)", true},
               {1, 2, 0, "Frq (R/S)", "Zsource (R)", "Zsource (C)", true}};
  for (const auto& c : cases) {
    apply(m(), {{"ZdefCirRS", std::to_string(c.zdef)}, {"XdefCirRS", std::to_string(c.xdef)},
                {"RadHz", std::to_string(c.radHz)}});
    m().RefreshMainForm();
    // Cells takes the column first, so these are the titles along the top row.
    EXPECT_EQ(m().ZgridCirRS->Cells(0, 0), c.col0);
    EXPECT_EQ(m().ZgridCirRS->Cells(1, 0), c.col1);
    EXPECT_EQ(m().ZgridCirRS->Cells(2, 0), c.col2);
    EXPECT_EQ(m().XdefCirRS->Visible(), c.jx);
    EXPECT_TRUE(m().ZgridCirRS->Visible());
    EXPECT_TRUE(m().ZtuneCir->Visible());
    EXPECT_FALSE(m().GenResistorz->Visible());
  }
  apply(m(), {{"ZdefCirRS", "3"}});  // "Real"
  m().RefreshMainForm();
  EXPECT_FALSE(m().ZgridCirRS->Visible());
  EXPECT_FALSE(m().ZCirRScomp->Visible());
  EXPECT_TRUE(m().GenResistorz->Visible());
  // A plain resistance leaves nothing to tune, print or order, so these controls go along with the
  // grid.
  EXPECT_FALSE(m().ZtuneCir->Visible());
  EXPECT_FALSE(m().ZtuneTrn->Visible());
  EXPECT_FALSE(m().Zprint->Visible());
  EXPECT_FALSE(m().Zorder->Visible());
  // The line load: the last shown definition is the one edited, with the load's titles.
  m().ZdefCirRS->setVisible(false);
  // Which termination is being edited follows from the visible definition group, so the source's
  // group is hidden before the load's is shown.
  m().ZdefTrnRL->setVisible(true);
  apply(m(), {{"ZdefTrnRL", "0"}, {"ZTrnRLcomp", "1"}});
  m().RefreshMainForm();
  EXPECT_EQ(m().ZgridTrnRL->Cells(1, 0), "Zload (Mag)");
  EXPECT_TRUE(m().ZtuneTrn->Visible());
  EXPECT_TRUE(m().ZorTrnRL->Visible());
  EXPECT_TRUE(m().Zorder->Visible());
}

// ---- guards ----

struct Guards {
  // The default initialisers read the globals when an object is made, so Guards() is a snapshot of
  // this moment and comparing two of them shows any guard that was left changed.
  designflag events = suppressControlEvents, layout = suppressLayoutRefresh,
             busy = layoutRefreshBusy, realTime = realTimeUpdates,
             changes = suppressDesignChanged;
  bool operator==(const Guards&) const = default;
};

TEST_F(Refresh, ARefreshFromAHandlerItTriggeredReturnsAtOnce) {
  // The class lock runs the class group's click handler with the control-event guard clear.
  apply(m(), {{"class", "BP"}, {"FilType", "8"}});
  int nested = 0;
  // Takes the place of the class handler and counts its calls. It does not look at the
  // control-event guard, so it runs whenever the selection is set.
  m().HiLoPass->OnClick = [&](TObject*) {
    ++nested;
    const Guards before;
    EXPECT_EQ(before.busy, 1);
    EXPECT_EQ(before.realTime, 0) << "the handlers never re-run the windows";
    filterType = -99;  // a run would derive it again
    m().RefreshMainForm();
    EXPECT_EQ(filterType, -99);
    EXPECT_TRUE(Guards() == before);
    // Gives the outer refresh, which is still running, the code it had already derived for "Raised
    // Cos".
    filterType = 10;
  };
  // Set to 1 so that the 0 seen inside the handler proves the refresh switches it off for the time
  // being, and the 1 afterwards that it puts it back.
  realTimeUpdates = 1;
  const Guards outside;
  m().RefreshMainForm();
  EXPECT_EQ(nested, 1);
  EXPECT_TRUE(Guards() == outside);
  EXPECT_EQ(realTimeUpdates, 1);
  EXPECT_EQ(layoutRefreshBusy, 0);
  EXPECT_EQ(suppressControlEvents, 0);
  // With the control-event guard set by the caller it is set again afterwards.
  suppressControlEvents = 1;
  m().RefreshMainForm();
  // The refresh must return the guard to the caller's value, not simply clear it.
  EXPECT_EQ(suppressControlEvents, 1);
  suppressControlEvents = 0;
  // A handler that throws leaves the guards as they were before the refresh.
  m().HiLoPass->OnClick = nullptr;
  // The counting handler had to come off first: it ignores the guard that apply() relies on and
  // would have run when the class was set.
  apply(m(), {{"FilType", "2"}, {"class", "BP"}});
  m().RefreshMainForm();
  // "Matched" makes the refresh call the class handler just as "Raised Cos" does, and here that
  // call throws from the middle of the refresh.
  apply(m(), {{"FilType", "9"}});
  m().HiLoPass->OnClick = [](TObject*) { throw std::runtime_error("handler"); };
  EXPECT_THROW(m().RefreshMainForm(), std::runtime_error);
  EXPECT_TRUE(Guards() == outside);
  // While the layout refresh is suppressed nothing runs.
  suppressLayoutRefresh = 1;
  // A value the refresh would never derive, so finding it unchanged shows that nothing ran.
  filterType = -99;
  m().RefreshMainForm();
  EXPECT_EQ(filterType, -99);
  suppressLayoutRefresh = 0;
}

TEST_F(Refresh, TheLineHandlersReReadTheirEditsWithTheLayoutRefreshSuppressed) {
  int reads = 0;
  // Replaces the edit's own handler with a counter; apply() does not touch this edit, so the count
  // starts with the refresh.
  m().ETnull->OnChange = [&](TObject*) { ++reads; };
  apply(m(), {{"FilImp", "Tx_Line"}, {"ETtheta", "1"}});
  // The refresh works out 3 * 2 = 6 and writes it into the edit, which is the one change the
  // counter should see.
  lineAliasRatio = 3;
  passBandFrequency = 2;
  m().RefreshMainForm();
  EXPECT_EQ(reads, 1) << "the text change fires the edit's handler, which then returns";
}

// ---- the implementation handler ----

TEST_F(Refresh, ChangingTheImplementationRewritesTheStopBandEntryAndTheCutOff) {
  stopBandRatio = 1.5L;
  m().FilImp->userClickItem(4);
  EXPECT_EQ(m().F3->Text(), "1.5");
  EXPECT_EQ(enteredCutOffAtten, passBandAtten);
  // Back to passive with the standard cut-off unchecked: 3 and -3 both give -3 dB.
  for (const char* text : {"3", "-3"}) {
    apply(m(), {{"StandardCut", "0"}, {"CutOffAtten", text}});
    // Digital is chosen first so that the click on entry 0 is a real change of implementation in
    // the second round as well, which starts out passive.
    m().FilImp->userClickItem(4);
    m().FilImp->userClickItem(0);
    EXPECT_EQ(passBandAtten, -3) << text;
    EXPECT_EQ(enteredCutOffAtten, -3) << text;
  }
  // An attenuation entry is written with four digits, a frequency in the entry unit.
  apply(m(), {{"FilType", "6"}, {"StopBand", "2"}});
  // Four digits turn this into 45.68.
  stopBandAtten = 45.678;
  m().FilImp->userClickItem(2);
  EXPECT_EQ(m().F3->Text(), "45.68");
  apply(m(), {{"StopBand", "1"}});
  // The stored value is in radians per second; in hertz it is 1000, which the edit shows with its
  // prefix as "1 K".
  stopBandFrequency = 2 * double(pi) * 1000;
  hertzUnits = 1;
  m().FilImp->userClickItem(1);
  EXPECT_EQ(m().F3->Text(), "1 K");
}

TEST_F(Refresh, ChangingTheImplementationOfADiplexerRebuildsTheDesignTwice) {
  int changes = 0;
  SetDesignChangedObserver([&] { ++changes; });
  m().FilImp->userClickItem(1);
  EXPECT_EQ(changes, 0);
  // The first click chose the line mode, whose list has the diplexers, so the class can be found
  // there. Leaving that mode with a diplexer chosen is what reports the design twice.
  apply(m(), {{"class", "D1"}});
  m().FilImp->userClickItem(0);
  EXPECT_EQ(changes, 2);
  // The handler stays quiet while the control events are suppressed.
  suppressControlEvents = 1;
  m().FilImp->setItemIndex(2);
  suppressControlEvents = 0;
  // The selection has moved to Active, but with the handler held off and no refresh run the mode
  // is still passive.
  EXPECT_EQ(passiveMode, 1);
}

TEST_F(Refresh, ChangingTheImplementationClearsTheMarksItNames) {
  // The working function starts unmarked while the transfer function is marked, so a 1 in it after
  // the click can be told from a value that was just left alone.
  discreteFunction.valid = 1;
  sfuncFunction.valid = 1;
  workingFunction.valid = 0;
  ladderSynthesisMark = 1;
  m().FilImp->userClickItem(1);  // line: the ladder mark stays
  EXPECT_EQ(ladderSynthesisMark, 1);
  EXPECT_EQ(discreteFunction.valid, 0);
  EXPECT_EQ(workingFunction.valid, 1) << "takes the transfer function's mark";
  // Made without the handler, so the marks keep their state until the click below; the refresh is
  // what carries the box over into includeSourceBias.
  apply(m(), {{"GenBias", "1"}, {"FilImp", "Passive"}});
  m().RefreshMainForm();
  ASSERT_EQ(includeSourceBias, 1);
  m().FilImp->userClickItem(2);
  // With the source bias included the transfer function loses its mark as well, and this time the
  // working function ends up unmarked along with it.
  EXPECT_EQ(sfuncFunction.valid, 0);
  EXPECT_EQ(workingFunction.valid, 0);
  EXPECT_EQ(ladderSynthesisMark, 0);
}

}  // namespace
