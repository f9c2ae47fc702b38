// What the user meets on typing what cannot be designed: each hostile text in each number
// edit that defines the filter gives one box that says why when a response is asked for, no
// window, and the design values are the same before the box and after it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/designvalues.h"
#include "app/notice.h"
#include "graphs/freqgraf.h"
#include "mainwindow/main.h"
#include "tests/mainwindow/command_fixture.h"

namespace {

class Refusals : public CommandFixture {
 protected:
  // The box the command gives with `text` in `edit`, pressed twice: the box is the same
  // each time, and the second press changes no design value. (The first may complete the
  // band from what was typed, as every build does before it checks, and puts the band edges
  // in order, as every command does; neither is the refusal's doing.)
  std::string refusalOf(TEdit* edit, const std::string& text, TButton* command) {
    type(edit, text);
    morvane::ClearErrorBoxReports();
    command->userClick();
    auto before = std::make_unique<DesignValues>();
    std::memcpy(static_cast<void*>(before.get()), &designValues, sizeof(DesignValues));
    command->userClick();
    const bool unchanged = std::memcmp(before.get(), &designValues, sizeof(DesignValues)) == 0;
    EXPECT_TRUE(unchanged) << edit->Name() << " \"" << text << "\"";
    const auto& reports = morvane::ErrorBoxReports();
    if (reports.size() != 2) return "(" + std::to_string(reports.size()) + " boxes for two presses)";
    const auto text0 = reports[0].heading + "|" + reports[0].line1 + "|" + reports[0].line2.value_or("");
    const auto text1 = reports[1].heading + "|" + reports[1].line1 + "|" + reports[1].line2.value_or("");
    EXPECT_EQ(text0, text1);
    return text0;
  }
};

// Designs the edits belong to.
void LowPass(TMain*) {}
void Elliptic(TMain* m) { m->FilType->userClickItem(6); }
void BandPass(TMain* m) { m->HiLoPass->userClickItem(3); }
void Digital(TMain* m) { m->FilImp->userClickItem(4); }

TEST_F(Refusals, HostileTextsInTheFilterEditsAreRefusedAndChangeNothing) {
  const std::string range = "ERROR!|Frequencies Must Lie Between|1e-12 and 1e15";
  const std::string minimumOrder = "ERROR!|Minimum Order is 1|";
  auto nan = [](const char* label, const char* text) {
    return std::string("ERROR!|Not a Number:|") + label + " \"" + text + "\"";
  };
  struct Case {
    const char* design;
    std::function<void(TMain*)> arrange;
    TEdit* TMain::*edit;
    bool digital;
    const char* text;
    std::string box;
  };
  const std::string ratioHigh = "ERROR!|Stop band ratio is greater than 50|All filters must have a stop band ratio less than 50.";
  const std::string ratioLow = "ERROR!|Stop Band Ratio is Less Than 1.|All Filters Must Have a Stop Band Ratio Greater Than 1.0";
  const std::string ripple = "ERROR!|Ripple Must Be Less Than 100 dB|";
  const Case cases[] = {
      {"low pass", LowPass, &TMain::F1, false, "1e9999", range},
      {"low pass", LowPass, &TMain::F1, false, "-1e9999", range},
      {"low pass", LowPass, &TMain::F1, false, "nan", nan("Pass Band Freq", "nan")},
      {"low pass", LowPass, &TMain::F1, false, "1e300", range},
      {"low pass", LowPass, &TMain::F1, false, "1e-300", range},
      {"low pass", LowPass, &TMain::F1, false, "1,5", nan("Pass Band Freq", "1,5")},
      {"low pass", LowPass, &TMain::F1, false, "10kk", nan("Pass Band Freq", "10kk")},
      {"low pass", LowPass, &TMain::F1, false, "2.7.1", nan("Pass Band Freq", "2.7.1")},
      {"low pass", LowPass, &TMain::Order, false, "", minimumOrder},
      {"low pass", LowPass, &TMain::Order, false, "1e9999", minimumOrder},
      {"low pass", LowPass, &TMain::Order, false, "-1e9999", minimumOrder},
      {"low pass", LowPass, &TMain::Order, false, "nan", minimumOrder},
      {"low pass", LowPass, &TMain::Order, false, "2.7.1", minimumOrder},
      {"band pass", BandPass, &TMain::F2, false, "1e9999", range},
      {"band pass", BandPass, &TMain::F2, false, "-1e9999", range},
      {"band pass", BandPass, &TMain::F2, false, "nan", nan("Pass Band Width", "nan")},
      {"band pass", BandPass, &TMain::F2, false, "1e300", range},
      {"band pass", BandPass, &TMain::F2, false, "1e-300", range},
      {"elliptic", Elliptic, &TMain::F3, false, "1e9999", ratioHigh},
      {"elliptic", Elliptic, &TMain::F3, false, "-1e9999", ratioLow},
      {"elliptic", Elliptic, &TMain::F3, false, "nan", nan("Stop Band Ratio", "nan")},
      {"elliptic", Elliptic, &TMain::F3, false, "1e300", ratioHigh},
      {"elliptic", Elliptic, &TMain::F3, false, "1e-300", ratioLow},
      {"elliptic", Elliptic, &TMain::Ripple, false, "1e9999", ripple},
      {"elliptic", Elliptic, &TMain::Ripple, false, "-1e9999", ripple},
      {"elliptic", Elliptic, &TMain::Ripple, false, "nan", nan("Pass Band Ripple (dB)", "nan")},
      {"elliptic", Elliptic, &TMain::Ripple, false, "1e300", ripple},
      {"digital", Digital, &TMain::Frequency, true, "1e9999", range},
      {"digital", Digital, &TMain::Frequency, true, "-1e9999", range},
      {"digital", Digital, &TMain::Frequency, true, "nan", nan("Samp Rate", "nan")},
      {"digital", Digital, &TMain::Frequency, true, "1e300", range},
      {"digital", Digital, &TMain::Frequency, true, "1e-300", range},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.design) + ": " + (m->*c.edit)->Name() + " \"" + c.text + "\"");
    TearDown();
    SetUp();
    c.arrange(m);
    TButton* command = c.digital ? m->FreqZ : m->FreqI;
    EXPECT_EQ(refusalOf(m->*c.edit, c.text, command), c.box);
    TFreqGraf* w = c.digital ? m->discreteFreqWindow : m->continuousFreqWindow;
    EXPECT_TRUE(w == nullptr || !w->Visible()) << "a refused design shows no window";
  }
}

}  // namespace
