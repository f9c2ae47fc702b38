// The error box and the release rule of secondary forms, on the headless toolkit model.
#include "app/errorbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// What a box looked like while it was shown.
struct Seen {
  // Null when the form run modally was not a TError. The box is destroyed before ShowErrorBox
  // returns, so afterwards this pointer may be compared with null but not followed.
  TError* box = nullptr;
  // In this and the other three-element arrays, index 0 is Text1 (the heading), 1 is Text2 (the
  // first line) and 2 is Text3 (the optional second line).
  bool visible[3] = {false, false, false};
  std::string text[3];
  int width = 0, height = 0, left = 0, top = 0, clientWidth = 0, clientHeight = 0;
  int panelLeft = 0, panelTop = 0, panelWidth = 0, panelHeight = 0;
  int labelLeft[3] = {0, 0, 0}, labelWidth[3] = {0, 0, 0}, labelTop[3] = {0, 0, 0};
  int okLeft = 0, okWidth = 0, okTop = 0;
  std::string caption;
  TFormBorderStyle border = bsSizeable;
  TFormStyle style = fsNormal;
  TCursor cursor = crDefault;
  bool modal = false;
};

// The box exists only inside ShowErrorBox, so its state has to be copied from within the modal
// loop. The hook set in SetUp does that, appends one Seen per modal run, and then clicks OK; the
// tests look only at the copies.
class ErrorBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Reset();
    // The centring checks compute their expected positions from this size.
    Screen->setSize(1024, 768);
    // Each modal run: record the box, then press its OK button.
    Application->OnModalLoop = [this](TForm* form) {
      Seen s;
      s.box = dynamic_cast<TError*>(form);
      // A form that is not the current Error box is still recorded, with its other fields at their
      // defaults, so the count of modal runs stays true.
      if (s.box == nullptr || s.box != Error) {
        seen.push_back(s);
        return;
      }
      TLabel* labels[3] = {s.box->Text1, s.box->Text2, s.box->Text3};
      for (int i = 0; i < 3; ++i) {
        s.visible[i] = labels[i]->Visible();
        s.text[i] = labels[i]->Caption();
        s.labelLeft[i] = labels[i]->Left();
        s.labelWidth[i] = labels[i]->Width();
        s.labelTop[i] = labels[i]->Top();
      }
      s.width = form->Width();
      s.height = form->Height();
      s.left = form->Left();
      s.top = form->Top();
      s.clientWidth = form->ClientWidth();
      s.clientHeight = form->ClientHeight();
      s.panelLeft = s.box->Panel->Left();
      s.panelTop = s.box->Panel->Top();
      s.panelWidth = s.box->Panel->Width();
      s.panelHeight = s.box->Panel->Height();
      s.okLeft = s.box->OK->Left();
      s.okWidth = s.box->OK->Width();
      s.okTop = s.box->OK->Top();
      s.caption = form->Caption();
      s.border = form->BorderStyle();
      s.style = form->FormStyle();
      s.cursor = Screen->Cursor();
      s.modal = form->Modal();
      // Runs after the fields are copied, so whatever it changes in the box does not appear in
      // this box's own record.
      if (beforeOk) beforeOk(s.box);
      seen.push_back(s);
      s.box->OK->userClick();
    };
  }
  void TearDown() override { Application->Reset(); }

  std::vector<Seen> seen;
  std::function<void(TError*)> beforeOk;
};

}  // namespace

TEST_F(ErrorBoxTest, ShowsTheHeadingAndItsLinesCentred) {
  struct Case { const char* heading; const char* line1; std::optional<std::string> line2; };
  const Case cases[] = {
      {"ERROR!", "Order must be from 1 to 20", std::nullopt},
      {"Warning!", "Stop band not reached", std::string("Attenuation reached 41.2 dB")},
  };
  for (const Case& c : cases) {
    seen.clear();
    // The beep counter is compared as a difference, because it keeps running from one case to the
    // next.
    const int beeps = Application->BeepCount();
    ShowErrorBox(c.heading, c.line1, c.line2);
    ASSERT_EQ(seen.size(), 1u);
    const Seen& s = seen[0];
    ASSERT_NE(s.box, nullptr);
    EXPECT_TRUE(s.modal);
    EXPECT_TRUE(s.visible[0] && s.visible[1]);
    EXPECT_EQ(s.visible[2], c.line2.has_value()) << "the second line shows only when given";
    EXPECT_EQ(s.text[0], c.heading);
    EXPECT_EQ(s.text[1], c.line1);
    if (c.line2) {
      EXPECT_EQ(s.text[2], *c.line2);
    }
    EXPECT_EQ(s.border, bsNone);
    EXPECT_EQ(s.caption, c.heading) << "titled by its heading in a window list";
    EXPECT_EQ(s.width, 319) << "short lines keep the designed width";
    EXPECT_EQ(s.height, 188);
    EXPECT_EQ(s.clientWidth, 319) << "a borderless box has no frame";
    // Each half is truncated on its own: 512 - 159 = 353, where (1024 - 319) / 2 would give 352.
    EXPECT_EQ(s.left, 1024 / 2 - 319 / 2);
    EXPECT_EQ(s.top, 768 / 2 - 188 / 2);
    // The panel leaves a margin of 8 on every side: 319 - 16 = 303 wide and 188 - 16 = 172 high.
    EXPECT_EQ(s.panelWidth, s.clientWidth - 16);
    EXPECT_EQ(s.panelHeight, s.clientHeight - 16);
    EXPECT_EQ(s.panelLeft, 8);
    EXPECT_EQ(s.panelTop, 8);
    const int tops[3] = {16, 48, 72};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(s.labelTop[i], tops[i]);
      if (s.visible[i]) {
        EXPECT_EQ(s.labelLeft[i], s.panelWidth / 2 - s.labelWidth[i] / 2) << i;
      }
    }
    EXPECT_EQ(s.okTop, 110);
    EXPECT_EQ(s.okWidth, 75);
    // With a panel of 303 this is 151 - 37 = 114.
    EXPECT_EQ(s.okLeft, s.panelWidth / 2 - 75 / 2);
    EXPECT_EQ(Application->BeepCount(), beeps + 1) << "every box beeps";
    EXPECT_EQ(Error, nullptr) << "the box is gone after use";
  }
}

TEST_F(ErrorBoxTest, WidensToTwelveTenthsOfALongLine) {
  const std::string longLine =
      "The stop-band attenuation cannot be reached with an order of twenty or less at this ratio";
  ShowErrorBox("Error", "short", longLine);
  ASSERT_EQ(seen.size(), 1u);
  const Seen& s = seen[0];
  // In integer arithmetic a label of 266 still gives 319, and 267 is the first to give 320.
  // Without this check a narrower font could leave the designed width in force.
  ASSERT_GT(s.labelWidth[2] * 12 / 10, 319) << "the line must be long enough for this test";
  EXPECT_EQ(s.width, s.labelWidth[2] * 12 / 10);
  EXPECT_EQ(s.height, 188);
  EXPECT_EQ(s.panelWidth, s.width - 16);
  EXPECT_EQ(s.labelLeft[2], s.panelWidth / 2 - s.labelWidth[2] / 2);
  EXPECT_EQ(s.left, 1024 / 2 - s.width / 2);

  // The heading font is larger: a long heading widens the box too.
  seen.clear();
  ShowErrorBox("A heading long enough to be wider than the box", "x");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].width, std::max(319, seen[0].labelWidth[0] * 12 / 10));
  EXPECT_GT(seen[0].width, 319);
}

TEST_F(ErrorBoxTest, EachReportGetsAFreshBox) {
  const int formsBefore = Screen->FormCount();
  // The first box is tampered with while shown: nothing of it may reach the second.
  beforeOk = [](TError* box) {
    box->Text3->setCaption("left over");
    box->Text3->setVisible(true);
    box->setWidth(600);
  };
  ShowErrorBox("Error!", "first");
  EXPECT_EQ(Error, nullptr);
  EXPECT_EQ(Screen->FormCount(), formsBefore);
  beforeOk = nullptr;
  ShowErrorBox("Error!", "second");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[1].visible[2]);
  // With no second line given, the hidden label keeps its designed caption, which shows that "left
  // over" went with the first box.
  EXPECT_EQ(seen[1].text[2], "Text");
  EXPECT_EQ(seen[1].width, 319);
  EXPECT_EQ(Screen->FormCount(), formsBefore);
}

TEST_F(ErrorBoxTest, ShowsTheArrowAndStaysOnTopOverAMaximisedMainWindow) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  ASSERT_NE(main, nullptr);
  main->Show();
  // The maximised main window is what makes the box stay on top; the second half changes only this
  // state and expects fsNormal.
  main->setWindowState(wsMaximized);
  Screen->setCursor(crHourGlass);
  ShowErrorBox("Error!", "while computing");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].style, fsStayOnTop);
  EXPECT_EQ(seen[0].cursor, crDefault) << "no hourglass over the box";

  main->setWindowState(wsNormal);
  seen.clear();
  ShowErrorBox("Error!", "again");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].style, fsNormal);
}

TEST_F(ErrorBoxTest, ReleaseKeepsOnlyThePermanentForms) {
  struct Case { const char* name; bool kept; };
  // Names are matched with regard to case: "Main" is kept, "main" is released.
  const Case cases[] = {{"Main", true}, {"graphics", true}, {"AddZeros", true},
                        {"Initialize", true}, {"FreqGraf", false}, {"main", false}, {"GSfreq", false}};
  for (const Case& c : cases) {
    TForm* form = new TForm(Application);
    form->setName(c.name);
    form->Show();
    // ReleaseUnlessPermanent sets its argument to null on release, so it is given a second
    // variable and form keeps the original address for the comparison.
    TForm* variable = form;
    ReleaseUnlessPermanent(variable);
    if (c.kept) {
      EXPECT_EQ(variable, form) << c.name;
      EXPECT_FALSE(form->Visible()) << c.name << " is closed";
      // A kept form is closed but not destroyed, so the test deletes it before the next case.
      delete form;
    } else {
      EXPECT_EQ(variable, nullptr) << c.name;
    }
  }
  TForm* empty = nullptr;
  ReleaseUnlessPermanent(empty);
  EXPECT_EQ(empty, nullptr);
  EXPECT_TRUE(IsPermanentFormName("Main"));
  EXPECT_FALSE(IsPermanentFormName("Error"));
}

TEST_F(ErrorBoxTest, ReportsAreKeptForTestsOfFailingComputations) {
  // Reports accumulate across calls, so the list is emptied before counting.
  morvane::ClearErrorBoxReports();
  // This replaces the hook from SetUp, so nothing is added to seen and the checks rely on the kept
  // reports.
  Application->OnModalLoop = nullptr;  // nobody answers: headless, the box ends by itself
  ShowErrorBox("Error!", "No solution");
  ShowErrorBox("Warning!", "Stop band", std::string("not reached"));
  const auto& reports = morvane::ErrorBoxReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].heading, "Error!");
  EXPECT_EQ(reports[0].line1, "No solution");
  EXPECT_FALSE(reports[0].line2.has_value());
  EXPECT_EQ(reports[1].line2, std::optional<std::string>("not reached"));
  EXPECT_EQ(Error, nullptr);
  morvane::ClearErrorBoxReports();
  EXPECT_TRUE(morvane::ErrorBoxReports().empty());
}
