// A Custom design from what the user types into the main window's memos: the continuous
// build reads the memos the window shows, and a memo that does not read is told in a box.
#include <gtest/gtest.h>

#include <string>

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "app/notice.h"
#include "mainwindow/main.h"
#include "synthesis/recompute.h"
#include "tests/mainwindow/window_fixture.h"

namespace {

using CustomDesign = MainWindowFixture;

TEST_F(CustomDesign, TheBuildReadsTheMemosTheWindowShows) {
  TMain* m = Main;
  m->FilType->userClickItem(7);  // Custom
  m->CusDef->userClickItem(1);   // "Act S"
  m->CusType->userClickItem(0);  // "Poly"
  m->CusNum->userTextEdited("2k");
  m->CusDen->userTextEdited("1\n\n1k");  // a blank line is skipped
  ASSERT_EQ(filterType, 7);
  ResetContinuousBuildReports();
  morvane::ClearErrorBoxReports();
  RecomputeTransferFunction();
  ASSERT_TRUE(workingFunction.valid);
  // 2000 / (s + 1000): 2 at DC
  EXPECT_EQ(workingFunction.numerator.degree, 0);
  EXPECT_EQ(workingFunction.denominator.degree, 1);
  EXPECT_NEAR(static_cast<double>(workingFunction.valueAt(0.0L)), 2.0, 1e-15);

  m->CusDen->userTextEdited("1\nten");  // the change marks the design stale
  RecomputeTransferFunction();
  EXPECT_FALSE(workingFunction.valid);
  ASSERT_EQ(morvane::ErrorBoxReports().size(), 1u);
  EXPECT_EQ(morvane::ErrorBoxReports()[0].line1, "Denominator line 2: \"ten\" Is Not a Number");
}

}  // namespace
