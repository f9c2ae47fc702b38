// Start-up: factory defaults, the configuration file, the design values derived from the
// controls, the result-window geometry and the colour file, on a form with the main window's
// control names and kinds.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/configfile.h"
#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/settingsfolder.h"
#include "tests/app/startupform.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using morvane::test::TStartupForm;

namespace {

// Takes a form through start-up: factory defaults go into the controls, morvane.ini is applied
// over them, and the design values are derived from the result. What comes out lies partly in the
// controls and partly in globals, so the fixture resets both and builds a new form for each test.
// load() runs the settings step and returns what it wrote to standard error, which is where
// rejected entries are reported. Two tables of cases feed the parameterized tests, and the plain
// tests near the end check the parsing, corner, geometry and colour functions without a form.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    ResetDesignValues();
    configValues = ConfigurationValues{};
    settingsFolder = temp_.path();
    // Control events are off while the form is built and filled. LoadInitialSettings is expected
    // to have brought this back to 0 when it returns.
    suppressControlEvents = 1;
    // Application is the owner, so the fixture never deletes the form itself.
    form_ = new TStartupForm(Application);
  }
  void TearDown() override {
    // Cleared because the global would otherwise keep naming this test's scratch folder in later
    // tests.
    settingsFolder.clear();
    Application->Reset();
  }
  void writeConfig(const std::string& text) { morvane::test::writeFile(temp_.path() / "morvane.ini", text); }
  // LoadInitialSettings with standard error captured.
  std::string load() {
    ::testing::internal::CaptureStderr();
    LoadInitialSettings(*form_);
    return ::testing::internal::GetCapturedStderr();
  }
  // Every control's visible state, by name.
  std::map<std::string, std::string> state() {
    // A snapshot for comparing whole forms: two equal maps mean the same texts, ticks, radio
    // items, grid cells and visibility under the same names.
    std::map<std::string, std::string> s;
    for (int i = 0; i < form_->ComponentCount(); ++i) {
      TComponent* c = form_->Components(i);
      std::string v;
      if (auto* e = dynamic_cast<TEdit*>(c)) v = "text " + e->Text();
      if (auto* b = dynamic_cast<TCheckBox*>(c)) v = b->Checked() ? "checked" : "unchecked";
      if (auto* r = dynamic_cast<TRadioGroup*>(c)) v = "item " + std::to_string(r->ItemIndex());
      // Cells are joined row by row with a bar after each, so a value that moves to another cell
      // changes the string too.
      if (auto* g = dynamic_cast<TStringGrid*>(c))
        for (int row = 0; row < g->RowCount(); ++row)
          for (int col = 0; col < g->ColCount(); ++col) v += g->Cells(col, row) + "|";
      // Added to the text instead of replacing it, because visibility applies to every kind of
      // control above.
      if (auto* t = dynamic_cast<TControl*>(c)) v += t->Visible() ? "" : " hidden";
      s[c->Name()] = v;
    }
    return s;
  }
  morvane::test::TempFolder temp_{"morvane-startup"};
  TStartupForm* form_ = nullptr;
};

// A test name from a case's description.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  std::string n;
  // GoogleTest accepts only letters, digits and underscores here, so "order with CRLF" becomes
  // order_with_CRLF. Two descriptions that differ only in punctuation would collide, and names
  // within a suite must be unique. The cast is needed because isalnum is undefined for negative
  // char values.
  for (char ch : std::string(param.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
}

// ---- factory state ----

TEST_F(Startup, WithoutAFileTheFormShowsTheFactoryDesign) {
  // A missing file is an ordinary start and must not be reported.
  EXPECT_EQ(load(), "");
  TStartupForm& f = *form_;
  EXPECT_EQ(f.radio("FilType").ItemIndex(), 2);  // Butterworth
  EXPECT_EQ(f.radio("HiLoPass").ItemIndex(), 0);
  EXPECT_EQ(f.edit("Order").Text(), "3");
  EXPECT_EQ(f.edit("Ripple").Text(), "1");
  EXPECT_EQ(f.edit("CutOffAtten").Text(), "3.010");
  EXPECT_EQ(f.edit("GenResistor").Text(), "1");
  EXPECT_EQ(f.edit("LoadResistor").Text(), "1");
  EXPECT_EQ(f.edit("Minf").Text(), "0.1");
  EXPECT_EQ(f.edit("Maxf").Text(), "10");
  EXPECT_EQ(f.edit("Strip_Thick").Text(), "2.54 uM");
  EXPECT_TRUE(f.check("Logdef").Checked());
  EXPECT_TRUE(f.check("StandardCut").Checked());
  EXPECT_FALSE(f.check("ZCirRScomp").Checked());
  EXPECT_FALSE(f.check("DataTrans2").Visible());
  EXPECT_FALSE(f.FindComponent("Zbox") == nullptr);
  EXPECT_FALSE(dynamic_cast<TControl*>(f.FindComponent("Zbox"))->Visible());
  EXPECT_EQ(f.radio("ZdefTrnRL").ItemIndex(), 1);
  EXPECT_EQ(f.radio("CosAlpha").ItemIndex(), 1);
  EXPECT_EQ(realTimeUpdates, 0);
  EXPECT_EQ(logFrequencyAxis, 1);
  EXPECT_EQ(configValues, ConfigurationValues{});
  // The factory rows of the tables.
  EXPECT_EQ(f.grid("MagGrid").Cells(0, 0), "Frequency");
  // Cells takes the column first, so this is the second column of the fourth row.
  EXPECT_EQ(f.grid("MagGrid").Cells(1, 3), "-60");
  EXPECT_EQ(f.grid("ZgridTrnRL").Cells(0, 3), "10.00");
  EXPECT_EQ(f.grid("ZgridCirRS").Cells(1, 2), "1.000");
}

TEST_F(Startup, OnlyTheStartHandlersRunWithEventsLive) {
  writeConfig("FilterType=4\nF1val=3\nStopBand=1\n");
  load();
  std::vector<std::string> live;
  // The form logs each handler it runs and marks those that ran while events were suppressed.
  // Dropping the marked ones leaves the handlers that really took effect.
  for (const std::string& r : form_->ran)
    if (r.find("(suppressed)") == std::string::npos) live.push_back(r);
  // The order counts as well as the names. The file sets neither F2 nor F3, yet their handlers run
  // too.
  EXPECT_EQ(live, (std::vector<std::string>{"FilImp", "F1", "F2", "F3", "StopBand"}));
  EXPECT_EQ(suppressControlEvents, 0);
  EXPECT_EQ(stopBandAtten, 60.0);
}

TEST_F(Startup, AMissingOrMistypedControlIsLoud) {
  // Deleting a component also takes it off its owner's list, so the lookup by name fails from here
  // on.
  delete form_->FindComponent("Ndel2");
  EXPECT_THROW(ApplyFactoryDefaults(*form_), EComponentError);
  // The call above has shown that it throws; this second one is made to read the message, which
  // must name the control so that the fault can be found.
  try {
    ApplyFactoryDefaults(*form_);
  } catch (const EComponentError& e) {
    EXPECT_NE(std::string(e.what()).find("Ndel2"), std::string::npos) << e.what();
  }
}

TEST_F(Startup, TerminationGridColumnsShareTheWidth) {
  // Set before loading, because the table rows get their height then: 24 for a control height of
  // 25.
  controlHeight = 25;
  load();
  // 320 wide, 3 columns: (300 / 3) - 2 = 98 for the first two, the last 300 - 200 - 2 = 98.
  for (const char* g : {"ZgridCirRS", "ZgridTrnRS"}) {
    EXPECT_EQ(form_->grid(g).ColWidths(0), 98) << g;
    EXPECT_EQ(form_->grid(g).ColWidths(2), 98) << g;
  }
  EXPECT_EQ(form_->grid("MagGrid").DefaultRowHeight(), 24);
}

// ---- the configuration file ----

struct ConfigCase {
  const char* name;
  // The complete content of morvane.ini for the case. Whatever it does not mention keeps its
  // factory value, such as "3" for Order.
  std::string text;
  // Runs after the load. Some cases look only at globals and ignore the form.
  std::function<void(TStartupForm&)> check;
  const char* report;  // a piece of the one report line, or "" for none
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConfigCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

void orderIs(TStartupForm& f, const char* t) { EXPECT_EQ(f.edit("Order").Text(), t); }

// An index on a termination table packs row and column as row * 100000 + column: 200001 is row 2,
// column 1, and 100003 is row 1, column 3, one past the three columns of ZgridCirRS. A velocity
// given in per cent is turned into a permittivity, (100 / 50) squared = 4.00 for 50%. allrts
// counts only as the last entry of the file. An entry that is out of range is reported with its
// line number and leaves the earlier value standing.
const ConfigCase kConfigCases[] = {
    {"order", "Order=5\n", [](TStartupForm& f) { orderIs(f, "5"); }, ""},
    {"order with CRLF", "Order=5\r\n", [](TStartupForm& f) { orderIs(f, "5"); }, ""},
    {"last line without line end read whole", "morvane 10.0\nOrder=7",
     [](TStartupForm& f) { orderIs(f, "7"); }, ""},
    {"allrts last with line end", "Order=5\nallrts=1\n", [](TStartupForm&) { EXPECT_EQ(realTimeUpdates, 1); }, ""},
    {"allrts last without line end", "Order=5\nallrts=1", [](TStartupForm&) { EXPECT_EQ(realTimeUpdates, 1); }, ""},
    {"allrts not last", "allrts=1\nOrder=5\n", [](TStartupForm&) { EXPECT_EQ(realTimeUpdates, 0); }, ""},
    {"key in another case", "order=5\n", [](TStartupForm& f) { orderIs(f, "3"); }, ""},
    {"unknown key", "Nonsense=5\nDTnull=9\nDispqdef=1\n",
     [](TStartupForm& f) { EXPECT_EQ(f.edit("DTnull").Text(), "5"); }, ""},
    {"separator first", "=5\nOrder=4\n", [](TStartupForm& f) { orderIs(f, "4"); }, ""},
    {"key listed twice", "ETnull=7\n", [](TStartupForm& f) {
       // One ETnull line fills both edits, since the key stands for two controls.
       EXPECT_EQ(f.edit("ETnull").Text(), "7");
       EXPECT_EQ(f.edit("DTnull").Text(), "7");
     }, ""},
    {"old velocity entry", "ETVo=50%\n", [](TStartupForm& f) { EXPECT_EQ(f.edit("ETVo").Text(), "4.00 "); }, ""},
    {"permittivity entry", "ETVo=4\n", [](TStartupForm& f) { EXPECT_EQ(f.edit("ETVo").Text(), "4"); }, ""},
    {"velocity of 0 per cent", "ETVo=0%\n", [](TStartupForm& f) { EXPECT_EQ(f.edit("ETVo").Text(), "1"); },
     "line 1: ETVo=0%"},
    {"radio index", "FilterType=5\n", [](TStartupForm& f) { EXPECT_EQ(f.radio("FilType").ItemIndex(), 5); }, ""},
    {"radio index past the items", "Order=4\nFilterType=11\n",
     [](TStartupForm& f) { EXPECT_EQ(f.radio("FilType").ItemIndex(), 2); }, "line 2: FilterType=11"},
    {"negative radio index", "StopBand=-1\n",
     [](TStartupForm& f) { EXPECT_EQ(f.radio("StopBand").ItemIndex(), 0); }, "line 1: StopBand=-1"},
    {"magnitude cell", "MagGrid1[2]=-3\n", [](TStartupForm& f) {
       // The digit in the key is the column and the bracket holds the row, so MagGrid1[2] is
       // column 1, row 2.
       EXPECT_EQ(f.grid("MagGrid").Cells(1, 2), "-3");
       EXPECT_EQ(f.grid("MagGrid").Cells(0, 1), "");  // a file empties the tables first
       EXPECT_EQ(f.grid("MagGrid").Cells(0, 0), "Frequency");
     }, ""},
    {"magnitude row past the grid", "MagGrid0[4]=1\n",
     [](TStartupForm& f) { EXPECT_EQ(f.grid("MagGrid").Cells(0, 4), ""); }, "line 1: MagGrid0[4]=1"},
    {"magnitude cell without index", "MagGrid0=1\n", [](TStartupForm&) {}, "line 1: MagGrid0=1"},
    {"termination cell", "ZgridCirRS[200001]=1.000\n",
     [](TStartupForm& f) { EXPECT_EQ(f.grid("ZgridCirRS").Cells(1, 2), "1.000"); }, ""},
    {"termination column past three", "ZgridCirRS[100003]=7\n",
     [](TStartupForm& f) { EXPECT_EQ(f.grid("ZgridCirRS").Cells(3, 1), ""); }, "line 1: ZgridCirRS[100003]=7"},
    // The line source table has five columns, all of them written.
    {"line source column four", "ZgridTrnRS[100004]=7\n",
     [](TStartupForm& f) { EXPECT_EQ(f.grid("ZgridTrnRS").Cells(4, 1), "7"); }, ""},
    {"line source column past five", "ZgridTrnRS[100005]=7\n",
     [](TStartupForm& f) { EXPECT_EQ(f.grid("ZgridTrnRS").Cells(5, 1), ""); }, "line 1: ZgridTrnRS[100005]=7"},
    {"negative termination index", "ZgridCirRL[-100001]=7\n", [](TStartupForm&) {}, "line 1: ZgridCirRL"},
    {"huge termination index", "ZgridCirRL[99999999999999999999999]=7\n", [](TStartupForm&) {},
     "line 1: ZgridCirRL"},
    {"point counts in range", "ifreqp=2500\nitimep=1\n", [](TStartupForm&) {
       // 2500 is the largest count accepted; the next case shows 2501 refused and the factory 500
       // kept.
       EXPECT_EQ(frequencyPointCount, 2500);
       EXPECT_EQ(timePointCount, 1);
     }, ""},
    {"point count past the graph records", "ifreqp=2501\n",
     [](TStartupForm&) { EXPECT_EQ(frequencyPointCount, 500); }, "line 1: ifreqp=2501"},
    {"negative point count", "itimep=-5\n", [](TStartupForm&) { EXPECT_EQ(timePointCount, 300); },
     "line 1: itimep=-5"},
    {"negative digit count", "sigdigdef=-3\n", [](TStartupForm&) { EXPECT_EQ(configValues.sigdigdef, 4); },
     "line 1: sigdigdef=-3"},
    {"window size", "iwidth=800\niheight=0\n", [](TStartupForm&) {
       EXPECT_EQ(configuredWindowWidth, 800);
       // The refused 0 leaves the factory height, which is 462 for the control height of 20 that
       // the test sets.
       EXPECT_EQ(configuredWindowHeight, 462);
     }, "line 2: iheight=0"},
    {"configuration flags", "logdef=0\nCursEn=0\ndelayrdef=1\ngzlclrange=2.5\n", [](TStartupForm&) {
       EXPECT_EQ(logFrequencyAxis, 0);
       EXPECT_EQ(hintsEnabled, 0);
       EXPECT_EQ(configValues.delayrdef, 1);
       EXPECT_EQ(configValues.gzlclrange, 2.5);
     }, ""},
    {"check box under another name", "Prewarp=0\nSync=1\n", [](TStartupForm& f) {
       // The key differs from the control's name here: Prewarp drives Alias, and Sync drives
       // SyncDroop.
       EXPECT_FALSE(f.check("Alias").Checked());
       EXPECT_TRUE(f.check("SyncDroop").Checked());
     }, ""},
    {"a value longer than 199 characters is read whole", "GenResis=" + std::string(300, '7') + "\n",
     [](TStartupForm& f) { EXPECT_EQ(f.edit("GenResistor").Text(), std::string(300, '7')); }, ""},
    {"a line over 64 KB is skipped", "F1val=" + std::string(70000, '9') + "\nOrder=6\n",
     [](TStartupForm& f) {
       // The oversized line is dropped as a whole, so F1 keeps its factory "1", and reading goes
       // on with the next line.
       EXPECT_EQ(f.edit("F1").Text(), "1");
       orderIs(f, "6");
     }, "line 1: longer than 64 KB"},
};

// Startup is already a Test, so only the parameter interface is added; TestWithParam would bring
// in a second Test base.
class ConfigFile : public Startup, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(ConfigFile, AppliesRangeChecksAndReportsOnce) {
  const ConfigCase& c = GetParam();
  // The factory window size depends on the control height, so this comes before the call below,
  // and both before the load that may override the size.
  controlHeight = toolbarHeight = 20;
  SetFactoryResultWindowSize();
  writeConfig(c.text);
  // Taken after the file is written and before it is loaded. With the content check at the end it
  // shows that loading never writes the file back, not even with the same text.
  const fs::file_time_type before = fs::last_write_time(temp_.path() / "morvane.ini");
  const std::string errors = load();
  c.check(*form_);
  if (*c.report == '\0') {
    EXPECT_EQ(errors, "");
  } else {
    EXPECT_NE(errors.find(c.report), std::string::npos) << errors;
    // One newline means one report: a bad entry is neither repeated nor followed by further
    // complaints.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  }
  EXPECT_EQ(morvane::test::contents(temp_.path() / "morvane.ini"), c.text);
  EXPECT_EQ(fs::last_write_time(temp_.path() / "morvane.ini"), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigFile, ::testing::ValuesIn(kConfigCases),
                         CaseName<ConfigCase>);

TEST_F(Startup, HostileFilesLeaveTheFactoryState) {
  load();
  const auto factory = state();
  // A file that is read empties the tables first, so these five grids are left out when such a
  // form is compared with the factory one.
  const auto withoutTables = [](std::map<std::string, std::string> s) {
    for (const char* g : {"MagGrid", "ZgridCirRS", "ZgridCirRL", "ZgridTrnRS", "ZgridTrnRL"}) s.erase(g);
    return s;
  };
  // A fixed seed makes the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(20261215);
  std::string garbage(10u << 20, '\0');
  // Drawn from the characters the format uses, so separators, brackets and line ends turn up by
  // chance. The string has 25 characters and index 25 is its closing zero byte, so zero bytes turn
  // up as well.
  for (char& ch : garbage) ch = char(" =[]\n\r%0123456789abcdefgh"[random() % 26]);
  std::string binary(200000, '\0');
  for (char& ch : binary) ch = char(random() & 0xFF);
  const std::string longLine(1000000, 'x');

  struct Hostile {
    const char* name;
    std::string text;
    // False for the 10 MB file: it is refused before anything is applied, so even the tables must
    // match the factory state.
    bool read;  // the file is read (its tables are emptied)
  };
  for (const Hostile& h : {Hostile{"10 MB of garbage", garbage, false},
                           Hostile{"a 1 MB line", "Order=" + longLine + "\n", true},
                           Hostile{"binary", binary, true}}) {
    SCOPED_TRACE(h.name);
    // Each file gets a fresh form and fresh design values; otherwise a change made by one would be
    // blamed on the next.
    Application->Reset();
    ResetDesignValues();
    form_ = new TStartupForm(Application);
    writeConfig(h.text);
    const std::string errors = load();
    if (h.read) {
      EXPECT_EQ(withoutTables(state()), withoutTables(factory));
    } else {
      EXPECT_EQ(state(), factory);
    }
    EXPECT_EQ(realTimeUpdates, 0);
    EXPECT_EQ(frequencyPointCount, 500);
    // Bounds the reports, so that a file full of bad lines cannot flood standard error.
    EXPECT_LT(errors.size(), 200000u);
  }
}

TEST(ConfigText, SplitsKeysIndexesAndValues) {
  const ConfigText t = ParseConfigText("A=1\nno separator\nMagGrid1[ 12]=x=y\r\nB[3=4\n" +
                                       std::string(101, 'k') + "=late\nlast=");
  ASSERT_EQ(t.entries.size(), 4u);
  EXPECT_EQ(t.entries[0].key, "A");
  EXPECT_EQ(t.entries[0].value, "1");
  EXPECT_EQ(t.entries[1].keyProper, "MagGrid1");
  // The blank before 12 does not spoil the index.
  EXPECT_TRUE(t.entries[1].hasIndex);
  EXPECT_EQ(t.entries[1].index, 12);
  // Only the first equals sign separates, so later ones belong to the value; the carriage return
  // at the end is dropped.
  EXPECT_EQ(t.entries[1].value, "x=y");
  // Skipped lines still count, so a report points to the right line of the file.
  EXPECT_EQ(t.entries[1].line, 3);
  // The key proper ends at the opening bracket even when no valid index follows.
  EXPECT_EQ(t.entries[2].keyProper, "B");
  EXPECT_FALSE(t.entries[2].hasIndex);  // no closing bracket
  EXPECT_EQ(t.entries[3].key, "last");  // the sign past the 101st character skips line 5
  EXPECT_EQ(t.entries[3].value, "");
}

// ---- the start-up derivation ----

struct DerivationCase {
  const char* name;
  // Changes controls, or globals the controls do not cover, after the factory state has been
  // loaded.
  std::function<void(TStartupForm&)> set;
  std::function<void()> check;
};

// Each case starts from the factory design and names only what differs from it. The zero inputs
// matter most: a sample frequency of 0 gives a period of 1e50 instead of a division by zero. In
// the hertz case F1 = 1 becomes 2 pi, because frequencies are kept in radians per second.
const DerivationCase kDerivations[] = {
    {"factory design", [](TStartupForm&) {}, [] {
       EXPECT_EQ(filterOrder, 3);
       EXPECT_EQ(lowPassClass, 1);
       EXPECT_EQ(bandPassClass + highPassClass + bandStopClass + diplexer1Class + diplexer2Class, 0);
       EXPECT_EQ(passBandFrequency, 1.0);
       EXPECT_EQ(userPassBandFrequency, 1.0);
       EXPECT_EQ(passBandRipple, -1.0L);
       // The standard cut-off is the exact half-power value, 10 * log10(1/2) = -3.0103, not the
       // 3.010 shown in the edit. The tolerance of 5e-5 tells the two apart, as they differ by
       // 0.0003. Attenuations in the pass band are stored as negative numbers.
       EXPECT_NEAR(passBandAtten, -3.0103, 5e-5);
       EXPECT_EQ(enteredCutOffAtten, passBandAtten);
       EXPECT_EQ(stopBandByRatio, 1);
       EXPECT_DOUBLE_EQ(double(stopBandRatio), 1.1);
       EXPECT_DOUBLE_EQ(stopBandFrequency, 1.1);
       EXPECT_EQ(stopBandAtten, 60.0);
       EXPECT_EQ(sourceResistance, 1.0);
       EXPECT_EQ(loadResistance, 1.0);
       EXPECT_DOUBLE_EQ(minFrequency, 0.1);
       EXPECT_EQ(maxFrequency, 10.0);
       EXPECT_DOUBLE_EQ(samplePeriod, 0.1);
       EXPECT_EQ(logFrequencyAxis, 1);
       EXPECT_EQ(userDataLast, -1);
       EXPECT_DOUBLE_EQ(rolloffAlpha, 0.0);
     }},
    {"centre and width", [](TStartupForm& f) {
       f.radio("HiLoPass").setItemIndex(3);
       f.edit("F1").setText("10");
       f.edit("F2").setText("2");
     }, [] {
       // sqrt(101) -+ 1
       EXPECT_NEAR(lowerBandEdge, 9.04987562112089, 1e-12);
       EXPECT_NEAR(upperBandEdge, 11.0498756211209, 1e-12);
       // The centre is the geometric mean of the edges, so their product is F1 squared. Their
       // plain average would be about 10.05, not 10.
       EXPECT_NEAR(lowerBandEdge * upperBandEdge, 100.0, 1e-12);
       EXPECT_EQ(passBandFrequency, 10.0);
       EXPECT_EQ(passBandWidth, 2.0);
     }},
    {"corners", [](TStartupForm& f) {
       f.radio("HiLoPass").setItemIndex(3);
       f.radio("BWcorners").setItemIndex(1);
       f.edit("F1").setText("10");
       f.edit("F2").setText("2");
     }, [] {
       // With corners selected, F1 and F2 are the band edges themselves: the centre is sqrt(10 *
       // 2) = 4.472 and the width 10 - 2 = 8. The higher corner may be entered first.
       EXPECT_NEAR(passBandFrequency, 4.47213595499958, 1e-13);
       EXPECT_EQ(passBandWidth, 8.0);
     }},
    {"hertz", [](TStartupForm& f) { f.radio("RadHz").setItemIndex(1); },
     [] { EXPECT_EQ(passBandFrequency, 6.283185307179586); }},
    {"own cut-off attenuation", [](TStartupForm& f) {
       f.check("StandardCut").setChecked(false);
       f.edit("CutOffAtten").setText("2");
     }, [] {
       EXPECT_EQ(passBandAtten, -2.0);
       EXPECT_EQ(enteredCutOffAtten, -2.0);
     }},
    {"standard cut-off ignores the edit", [](TStartupForm& f) { f.edit("CutOffAtten").setText("2"); },
     [] { EXPECT_NEAR(passBandAtten, -3.0103, 5e-5); }},
    {"sample frequency 0", [](TStartupForm& f) { f.edit("Frequency").setText("0"); },
     [] { EXPECT_EQ(samplePeriod, 1e50); }},
    {"stop band by frequency at a pass band of 0", [](TStartupForm& f) {
       f.radio("StopBand").setItemIndex(1);
       // A pass band of 0 divides as if it were 1e-100, so the ratio 2 / 1e-100 comes out as
       // 2e100.
       f.edit("F1").setText("0");
       f.edit("F3").setText("2");
     }, [] { EXPECT_DOUBLE_EQ(double(stopBandRatio), 2e100); }},
    {"stop band by attenuation", [](TStartupForm& f) {
       f.radio("StopBand").setItemIndex(2);
       f.edit("F3").setText("-40");
     }, [] {
       // The sign of the entry is dropped, so -40 and 40 mean the same here, and the ratio stays
       // at its factory 1.1.
       EXPECT_EQ(stopBandAtten, 40.0);
       EXPECT_DOUBLE_EQ(double(stopBandRatio), 1.1);
     }},
    {"diplexer by frequency with a width of 0", [](TStartupForm& f) {
       f.radio("HiLoPass").setItemIndex(2);
       f.radio("StopBand").setItemIndex(1);
       f.edit("F2").setText("0");
       f.edit("F3").setText("3");
     }, [] {
       // The ratio is a long double, which on some platforms holds values that turn infinite as a
       // double, so it is checked after narrowing.
       EXPECT_TRUE(std::isfinite(static_cast<double>(stopBandRatio)));
       EXPECT_DOUBLE_EQ(double(stopBandRatio), 3e100);
     }},
    {"diplexer by frequency", [](TStartupForm& f) {
       f.radio("HiLoPass").setItemIndex(2);
       f.radio("StopBand").setItemIndex(1);
       f.edit("F2").setText("4");
       f.edit("F3").setText("2");
     }, [] {
       EXPECT_EQ(enteredF3, 2.0);
       EXPECT_DOUBLE_EQ(double(stopBandRatio), 2.0);
     }},
    {"line velocity", [](TStartupForm& f) { f.edit("ETVo").setText("4"); }, [] {
       // Velocity goes with one over the root of the permittivity: 100 / sqrt(4) = 50 per cent,
       // and half of 299792458 is 149896229.
       EXPECT_EQ(lineVelocityPercent, 50.0L);
       EXPECT_EQ(lineVelocity, 149896229.0L);
     }},
    {"line permittivity of 0", [](TStartupForm& f) { f.edit("ETVo").setText("0"); },
     [] { EXPECT_TRUE(std::isfinite(static_cast<double>(lineVelocity))); }},
    {"FIR taps", [](TStartupForm& f) {
       // Set straight in the globals; they have to be in place before the derivation reads Ntaps.
       // A design of 200 taps has order 199.
       firDesign = 1;
       digitalMode = 1;
       f.edit("Ntaps").setText("200");
     }, [] { EXPECT_EQ(filterOrder, 199); }},
    {"matched type takes a time", [](TStartupForm& f) {
       f.radio("FilType").setItemIndex(9);
       // For this type F1 is a time, and the frequency is 2 pi divided by it: 2 pi / 2 = pi.
       f.edit("F1").setText("2");
     }, [] { EXPECT_DOUBLE_EQ(passBandFrequency, 3.141592653589793); }},
    {"second band", [](TStartupForm& f) { f.edit("F1").setText("10"); }, [] {
       // The second band's edges are worked out even though the design is still low pass, by the
       // same centre-and-width rule as above.
       EXPECT_NEAR(secondLowerEdge, 9.04987562112089, 1e-12);
       EXPECT_NEAR(secondUpperEdge - secondLowerEdge, 2.0, 1e-12);
     }},
};

void PrintTo(const DerivationCase& c, std::ostream* os) { *os << c.name; }

class Derivation : public Startup, public ::testing::WithParamInterface<DerivationCase> {};

TEST_P(Derivation, GivesTheDesignValues) {
  load();
  GetParam().set(*form_);
  // Runs after set, so that the changed controls are what it reads. The empty function means that
  // terminations come from their resistance edits.
  DeriveStartupValues(*form_, {});
  GetParam().check();
}

INSTANTIATE_TEST_SUITE_P(Cases, Derivation, ::testing::ValuesIn(kDerivations),
                         CaseName<DerivationCase>);

// A ticked complex termination whose Z definition is not "Real" takes the magnitude the
// caller hands in, asked with its own grid and items at the pass-band frequency; every other
// termination, and every one when no magnitude is handed in, takes its resistance edit.
TEST_F(Startup, ComplexTerminationsTakeTheMagnitudeHandedIn) {
  load();
  const char* edits[] = {"GenResistor", "LoadResistor", "ETRg", "ETRl"};
  // The edits get 2, 3, 4 and 5, all different, so a resistance taken from the wrong control shows
  // up.
  for (int i = 0; i < 4; ++i) form_->edit(edits[i]).setText(std::to_string(i + 2));
  // Index 3 is the "Real" definition, so ZdefTrnRL is the one termination that must never ask for
  // a magnitude, even with its box ticked.
  const std::pair<const char*, int> zdefs[] = {{"ZdefCirRS", 0}, {"ZdefCirRL", 2}, {"ZdefTrnRS", 1}, {"ZdefTrnRL", 3}};
  for (const auto& [name, index] : zdefs) form_->radio(name).setItemIndex(index);
  form_->radio("XdefCirRL").setItemIndex(1);
  std::vector<std::string> asked;
  const TerminationMagnitude magnitude = [&](TStringGrid& grid, int form, int reactanceForm, double w) {
    asked.push_back(grid.Name() + " " + std::to_string(form) + " " + std::to_string(reactanceForm) + " " +
                    std::to_string(w));
    // Answers 101, 102 and 103 in the order of asking, which ties each resistance to the call it
    // came from.
    return 100.0 + static_cast<double>(asked.size());
  };
  auto resistances = [] {
    return std::vector<long double>{sourceResistance, loadResistance, lineSourceResistance, lineLoadResistance};
  };
  const std::vector<long double> plain = {2.0L, 3.0L, 4.0L, 5.0L};

  passBandFrequency = 7.0;
  DeriveStartupValues(*form_, magnitude);
  EXPECT_TRUE(asked.empty()) << "no complex box is ticked";
  EXPECT_EQ(resistances(), plain);

  form_->check("ComplexCir").setChecked(true);
  form_->check("ComplexTrn").setChecked(true);
  // Set again because the derivation before has overwritten it from F1. That the function is then
  // asked at 7 shows that the terminations are worked out before the new pass-band frequency is
  // stored.
  passBandFrequency = 7.0;
  DeriveStartupValues(*form_, magnitude);
  const int xCirRS = form_->radio("XdefCirRS").ItemIndex(), xTrnRS = form_->radio("XdefTrnRS").ItemIndex();
  EXPECT_EQ(asked, (std::vector<std::string>{"ZgridCirRS 0 " + std::to_string(xCirRS) + " 7.000000",
                                             "ZgridCirRL 2 1 7.000000",
                                             "ZgridTrnRS 1 " + std::to_string(xTrnRS) + " 7.000000"}));
  // The first three are the magnitudes handed in; the last is the plain edit value of the real
  // termination.
  EXPECT_EQ(resistances(), (std::vector<long double>{101.0L, 102.0L, 103.0L, 5.0L}));
  EXPECT_EQ(lineLoadResistanceCopy, 5.0L);

  // Both boxes are still ticked, but without a function all four fall back to their edits.
  DeriveStartupValues(*form_, {});
  EXPECT_EQ(resistances(), plain);
}

TEST(Corners, ProductAndDifferenceHoldAcrossScales) {
  // The pairs include widths far beyond the centre. For f0 = 1e-6 and w = 1e8 the lower corner is
  // about 1e-20, and taking it as a difference of two nearly equal numbers would lose it
  // altogether.
  for (double f0 : {1e-6, 1.0, 10.0, 1e6})
    for (double w : {1e-9, 0.1, 2.0, 1e8}) {
      const BandCorners c = CornersFromCentre(f0, w);
      // Compared as a ratio to f0 squared, since one absolute tolerance could not serve both 1e-6
      // and 1e6.
      EXPECT_NEAR(c.lower * c.upper / (f0 * f0), 1.0, 1e-14) << f0 << " " << w;
      // The difference of two corners can be no better than the corners' last bits.
      EXPECT_NEAR(c.upper - c.lower, w, 4 * 2.2e-16 * c.upper) << f0 << " " << w;
      EXPECT_GT(c.lower, 0.0);
    }
}

// ---- geometry ----

TEST(Geometry, CascadeCountAndOrigin) {
  struct Case {
    int screenW, screenH, top, mainW, mainH, resultW;
    CascadeGeometry expected;
  };
  // The origin is an eighth of the main window's width across and 10 below its bottom edge: 800 /
  // 8 = 100 and 0 + 500 + 10 = 510. If centring the result window gives a smaller x, that is used,
  // as in (800 - 726) / 2 = 37 against 125. A main window whose top is at half the screen height
  // or lower, 384 of 768, sends the cascade to (0, 0).
  const Case cases[] = {
      {1024, 768, 0, 800, 500, 726, {100, 510, 20, 0, 4}},      // (768-500)/20-10 = 3 -> 4
      {1920, 1200, 0, 800, 300, 726, {100, 310, 20, 0, 18}},    // 35 -> 18
      {1920, 1080, 10, 1000, 480, 726, {125, 500, 20, 0, 18}},  // 20 -> 18
      {800, 1000, 0, 1000, 400, 726, {37, 410, 20, 0, 18}},     // centred result window is nearer
      {1024, 768, 384, 800, 300, 726, {0, 0, 20, 0, 13}},       // lower half: origin (0, 0)
      {1024, 768, 383, 800, 300, 726, {100, 693, 20, 0, 13}},
  };
  for (const Case& c : cases) {
    const CascadeGeometry g = ComputeCascadeGeometry({c.screenW, c.screenH, c.top, c.mainW, c.mainH, c.resultW});
    SCOPED_TRACE(std::to_string(c.screenH) + " " + std::to_string(c.top));
    EXPECT_EQ(g.originX, c.expected.originX);
    EXPECT_EQ(g.originY, c.expected.originY);
    EXPECT_EQ(g.step, 20);
    EXPECT_EQ(g.index, 0);
    EXPECT_EQ(g.count, c.expected.count);
  }
  EXPECT_EQ(CascadeCount(768, 500), 4);
  EXPECT_EQ(CascadeCount(1200, 300), 18);
  EXPECT_EQ(CascadeCount(1080, 480), 18);
  // (900 - 400) / 20 - 10 = 15 lies between the limits of 4 and 18, so it is neither raised nor
  // cut.
  EXPECT_EQ(CascadeCount(900, 400), 15);
  EXPECT_EQ(CascadeCount(300, 500), 4);  // a window taller than the screen
}

TEST(Geometry, FactoryResultWindowSizeAndLayoutMetrics) {
  EXPECT_EQ(FactoryResultWindowSize(25).width, 726);
  EXPECT_EQ(FactoryResultWindowSize(25).height, 523);
  EXPECT_EQ(FactoryResultWindowSize(20).width, 660);
  EXPECT_EQ(FactoryResultWindowSize(20).height, 462);
  SetLayoutMetrics(75, 24);
  EXPECT_EQ(controlHeight, 25);
  EXPECT_EQ(toolbarHeight, 25);
  // Button widths are capped at 40: 75 is cut down, while 36 below passes unchanged. Both heights
  // come out one above the 24 handed in.
  EXPECT_EQ(buttonWidth, 40);
  SetLayoutMetrics(36, 24);
  EXPECT_EQ(buttonWidth, 36);
}

// ---- colours ----

TEST(Colours, FileSetsFieldsByExactKey) {
  colourscheme s;
  // Only exact keys count: BackColor differs in case and cannot override the 255, and both custom1
  // and the line without a key are ignored. "12 green" reads as 12.
  ParseColourFile("backcolor=255\nBackColor=7\ncustom1=9\n=4\nforecolor=12 green\ntxtgrcolor=65280", s);
  EXPECT_EQ(s.backcolor, 255u);
  EXPECT_EQ(s.forecolor, 12u);
  EXPECT_EQ(s.txtgrcolor, 65280u);  // last line without line end, read whole
  // Starts from the defaults and sets just the three expected fields, so comparing whole records
  // shows that no other field was touched.
  colourscheme expected;
  expected.backcolor = 255;
  expected.forecolor = 12;
  expected.txtgrcolor = 65280;
  EXPECT_EQ(s, expected);
}

// ---- snapshots, circuit slots, view states ----

TEST_F(Startup, ViewStatesTakeTheConfigurationDefaults) {
  // The circuit slots and caches as a fresh start finds them, whatever ran before.
  circuitSlots.resetAll();
  ResetDesignCaches();
  writeConfig("sigdigdef=6\nzoomdef=1\nbal2def=1\ncompdef=0\nCasc=1\nStand=0\ndelayzdef=1\nstepdef=0\n");
  load();
  SetSnapshotStartValues();
  DeriveStartupValues(*form_, {});
  // Comes last, once the configuration is loaded and the values are derived, because the records
  // checked below hold both: 6 digits from sigdigdef and a load resistance of 1 from the edit.
  SetDesignStartValues();
  EXPECT_EQ(cirViewStates[8].sigDigits, 6);
  EXPECT_EQ(cirViewStates[8].balance1, 1);
  EXPECT_EQ(cirViewStates[8].compensate, 0);
  EXPECT_EQ(trnViewStates[0].balance, 1);
  EXPECT_EQ(trnViewStates[0].fit, 1);
  EXPECT_EQ(actViewStates[10].sigDigits, 6);
  // Form 2 is what Casc=1 together with Stand=0 leads to, and the snapshots below must carry the
  // same form.
  EXPECT_EQ(continuousDisplayForm, 2);
  EXPECT_EQ(sfuncFunction.design.continuousForm, 2);
  EXPECT_EQ(sfuncFunction.digits, 6);
  EXPECT_EQ(passiveCircuitStates[4].snapshot.continuousForm, 2);
  EXPECT_EQ(circuitSlots[6][8].design.digits, 6);
  EXPECT_EQ(circuitSlots[2][8].design.digits, 0);  // variant 2 keeps the reset record's
  EXPECT_EQ(activeCircuitStates[10].snapshot.digits, 6);
  EXPECT_EQ(activeCircuitStates[7].snapshot.loadResistance, 1.0);
  EXPECT_EQ(zinGraphDefaults[10].groupDelay, 1);
  EXPECT_EQ(zinGraphDefaults[0].base, 1);
  EXPECT_EQ(timeGraphDefaults.step, 0);
  EXPECT_EQ(timeGraphDefaults.ramp, 1);
  EXPECT_EQ(freqGraphDefaults.step, 0);
  // Stays 0 although the impedance graphs above have it on: the file sets delayzdef but not
  // delayrdef.
  EXPECT_EQ(reflGraphDefaults.groupDelay, 0);
  EXPECT_EQ(passiveCircuitsStale, 1);
  // Start-up ends with the circuits stale and the caches invalid, so nothing worked out for
  // earlier values can pass as current.
  EXPECT_TRUE(AllCachesInvalid());
}

}  // namespace
