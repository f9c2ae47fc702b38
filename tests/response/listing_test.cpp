// The data table of a graph record: the exact listing of a small record, the column and
// unit rules, the x values of log, time and sampled records, and reading the table back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/constants.h"
#include "records/data.h"
#include "response/listing.h"

namespace {

data record;

std::vector<std::string> List(int first, int second, int third) {
  return ListResponseText(record, first, second, third);
}

// Linear axis in Hz, 0 to 1500 Hz in three intervals, dB and degrees shown.
void FrequencyRecord() {
  record = data{};
  record.isFreqGraph = 1;
  record.pointCount = 3;
  record.xStart = 0.0;
  record.xStop = 1500.0;
  record.magInDb = 1;
  record.phaseInDeg = 1;
  record.snapshot.hertzUnits = true;
  std::snprintf(record.title[7], graphTitleCapacity, "Continuous Frequency Response");
  const double curves[3][4] = {{0, -1.234567e-3, -3.0102999566, -123.456789},
                               {0, -85.123456, -180, 1e-5},
                               {0.00026, 3.1415926e-4, 4e-4, -1.23456e-100}};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 4; ++i) record.curve[c][i] = curves[c][i];
}

TEST(ListResponseText, ListsASmallFrequencyRecordExactly) {
  FrequencyRecord();
  const std::vector<std::string> want = {
      "Continuous Frequency Response",
      "Frequency   Magnitude   Phase       Delay",
      "(Hz)        (dB)        (Deg)       (Sec)",
      " ",
      "0           0           0           0.00026",
      "500         -0.0012346  -85.123     0.00031416",
      "1000        -3.0103     -180        0.0004",
      "1500        -123.46     1e-05       -1.2346e-100",
  };
  EXPECT_EQ(List(0, 1, 2), want);
}

TEST(ListResponseText, ColumnsUnitsAndAxes) {
  FrequencyRecord();
  // Every value column off: the 12-character x field alone.
  std::vector<std::string> lines = List(-1, -1, -1);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[1], "Frequency   ");
  EXPECT_EQ(lines[2], "(Hz)        ");
  EXPECT_EQ(lines[5], "500         ");

  // Radians with a delay column; linear magnitude; rad/s units.
  record.phaseInDeg = 0;
  record.magInDb = 0;
  record.snapshot.hertzUnits = false;
  lines = List(3, 4, 2);
  EXPECT_EQ(lines[2], "(R/S)       (Arith)     (Rad)       (Sec)");
  lines = List(-1, 4, 2);
  EXPECT_EQ(lines[1], "Frequency   Phase       Delay");
  EXPECT_EQ(lines[2], "(R/S)       (Rad)       (Sec)");

  // A log axis in Hz holds rad/s and lists Hz: 2 pi .. 2000 pi rad/s is 1 .. 1000 Hz.
  record.logX = 1;
  record.snapshot.logFrequencyAxis = true;
  record.snapshot.hertzUnits = true;
  record.xStart = static_cast<double>(twoPi);
  record.xStop = static_cast<double>(twoPi * 1000);
  lines = List(-1, -1, -1);
  EXPECT_EQ(lines[4], "1           ");
  EXPECT_EQ(lines[5], "10          ");
  EXPECT_EQ(lines[7], "1000        ");
  // A linear record in Hz lists as stored.
  record.logX = 0;
  record.snapshot.logFrequencyAxis = false;
  record.xStart = 2.0;
  record.xStop = 5.0;
  lines = List(-1, -1, -1);
  EXPECT_EQ(lines[5], "3           ");
}

TEST(ListResponseText, TimeRecords) {
  record = data{};
  record.isTimeGraph = 1;
  record.pointCount = 2;
  record.xStart = 0.0;
  record.xStop = 2e-3;
  std::snprintf(record.title[7], graphTitleCapacity, "Continuous Time Response");
  for (int i = 0; i <= 2; ++i) {
    record.curve[0][i] = i;
    record.curve[1][i] = 10 * i;
    record.curve[2][i] = -i;
  }
  std::vector<std::string> lines = List(0, 1, 2);
  ASSERT_EQ(lines.size(), 6u);  // no units line
  EXPECT_EQ(lines[1], "Time        Step        Ramp        Impulse");
  EXPECT_EQ(lines[2], " ");
  EXPECT_EQ(lines[4], "0.001       1           10          -1");
  // Without the impulse shown there is no third column, whatever index is given.
  record.showImpulse = 0;
  lines = List(0, 1, 2);
  EXPECT_EQ(lines[1], "Time        Step        Ramp        ");
  EXPECT_EQ(lines[4], "0.001       1           10          ");
  // The response to the user's data.
  record.userDataInput = 1;
  EXPECT_EQ(List(0, 1, 2)[1], "Time        Output      Input       ");

  // Samples kept one per point: times i T + firstSampleTime, one period earlier when the
  // record starts between two samples.
  record.sampledCurve = 1;
  record.samplesPerPoint = 1;
  record.snapshot.samplePeriod = 1e-3;
  record.firstSampleTime = 3e-3;
  record.xStart = 2.5e-3;
  lines = List(-1, -1, -1);
  EXPECT_EQ(lines[3], "0.002       ");
  EXPECT_EQ(lines[4], "0.003       ");
  record.xStart = 3e-3;
  EXPECT_EQ(List(-1, -1, -1)[3], "0.003       ");
}

TEST(ListResponseText, DataLinesReadBackByBlanks) {
  // Values of every length, a negative three-digit exponent in a padded field among them.
  record = data{};
  record.isFreqGraph = 1;
  record.pointCount = 4;
  record.xStart = -1.5e-101;
  record.xStop = 1e7;
  const double values[3][5] = {{-1.23456789e-100, 123456.789, -0.000123456, 9.87654e200, 0},
                               {-9.999999e-300, -1.5e-100, 2.5, -180, 42},
                               {-1.23456e-100, 1, 2, 3, 4}};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i <= 4; ++i) record.curve[c][i] = values[c][i];
  const std::vector<std::string> lines = List(0, 1, 2);
  for (int i = 0; i <= 4; ++i) {
    std::istringstream in(lines[4 + i]);
    std::vector<double> read;
    std::string word;
    while (in >> word) read.push_back(std::strtod(word.c_str(), nullptr));
    ASSERT_EQ(read.size(), 4u) << lines[4 + i];
    // Five significant digits; fewer where they would leave a padded field less than two
    // blanks before the next column (a negative value of eleven characters in "%.5g").
    auto tolerance = [](double v, bool padded) {
      char five[32];
      std::snprintf(five, sizeof five, "%.5g", v);
      int digits = 5;
      for (std::size_t length = std::strlen(five); padded && length > 10; --length) --digits;
      return std::fabs(v) * 5.0 * std::pow(10.0, -digits);
    };
    const double x = record.xStart + i * (record.xStop - record.xStart) / 4;
    EXPECT_NEAR(read[0], x, tolerance(x, true)) << lines[4 + i];
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(read[1 + c], values[c][i], tolerance(values[c][i], c < 2)) << lines[4 + i];
    // Two blanks at least before every next column.
    for (std::size_t k = 0; k + 1 < 4; ++k)
      EXPECT_EQ(lines[4 + i].substr(12 * k + 10, 2), "  ") << lines[4 + i];
  }
  EXPECT_EQ(lines[4].substr(0, 12), "-1.5e-101   ");
  EXPECT_EQ(lines[4].substr(12, 12), "-1.23e-100  ");
  EXPECT_EQ(lines[6].substr(12, 12), "-0.0001235  ");
}

}  // namespace
