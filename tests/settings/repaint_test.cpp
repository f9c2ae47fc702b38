// The repaint pass over the windows of a run, on a list of plain windows standing for them.
#include "settings/repaint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui.h"

namespace {

class Repaint : public ::testing::Test {
 protected:
  void SetUp() override { Application->Reset(); }
  void TearDown() override {
    SetRepaintList(nullptr);
    Application->Reset();
  }
  TForm* window(const std::string& name, bool shown) {
    TForm* w = new TForm(Application);
    w->setName(name);
    w->AfterConstruction();
    if (shown) w->Show();
    w->OnPaint = [this, name](TObject*) { order.push_back(name); };
    return w;
  }
  std::vector<std::string> order;
};

TEST_F(Repaint, VisitsOpenWindowsInOrderTheMainWindowLast) {
  TForm* circuit = window("circuit", true);
  TForm* closed = window("closed", false);  // closed by the user, not yet released
  TForm* freq = window("freq", true);
  TForm* active = window("active", true);
  TForm* impedance = window("impedance", true);
  TForm* hiddenActive = window("hiddenActive", false);
  TForm* orphan = window("orphan", true);  // the graph of a hidden circuit window
  TForm* frozen = window("frozen", true);  // a frozen copy is in no list
  TForm* main = window("main", false);
  SetRepaintList([&] {
    return std::vector<RepaintVisit>{{circuit}, {nullptr}, {closed}, {freq},
                                     {active, impedance}, {hiddenActive, orphan},
                                     {nullptr, nullptr}, {main, nullptr, true}};
  });
  RepaintAllWindows();
  EXPECT_EQ(order, (std::vector<std::string>{"circuit", "freq", "active", "impedance", "main"}));
  (void)frozen;

  // With nothing else open only the main window repaints.
  order.clear();
  SetRepaintList([&] { return std::vector<RepaintVisit>{{closed}, {main, nullptr, true}}; });
  RepaintAllWindows();
  EXPECT_EQ(order, std::vector<std::string>{"main"});
}

}  // namespace
