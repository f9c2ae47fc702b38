// The user time-analysis data box: reading a data file into the sample record, clearing it,
// its sample rate and interpolation, and the page of sample files.
#include "mainwindow/userdata.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/designchange.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"
#include "app/errorbox.h"
#include "app/plainnumbers.h"
#include "app/settingsfolder.h"
#include "app/startup.h"
#include "app/webpages.h"
#include "mainwindow/filterhandlers.h"
#include "mainwindow/handlerkit.h"
#include "mainwindow/main.h"

using namespace morvane::handlers;

namespace {

constexpr const char* kFolderFile = "datadirectory.ini";
constexpr double kStartPeriod = 0.1;  // s: a rate of 10 Hz

void showDataCount(TMain& m) {
  if (userDataLast < 0) {
    m.Datatxt->setCaption("No User Data");
    return;
  }
  char text[48];
  std::snprintf(text, sizeof text, "%d User Data Points", userDataLast + 1);
  m.Datatxt->setCaption(text);
}

// A zero rate keeps the period in force.
void readDataRate(TMain& m) {
  const long double rate = ParseEngValue(m.DataRate->Text());
  if (rate != 0.0L) userDataInterval = double(1.0L / rate);
}

// Only regular files: a pipe or a device could block the read for good.
bool readableFile(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec);
}

}  // namespace

long double UserDataLineValue(std::string_view line) { return ReadPlainReal(line); }

bool IsUserDataSample(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i == line.size()) return true;  // blank: a sample of 0
  if (line[i] == '+' || line[i] == '-') ++i;
  const bool digit = i < line.size() && line[i] >= '0' && line[i] <= '9';
  const bool pointDigit = i + 1 < line.size() && line[i] == '.' && line[i + 1] >= '0' && line[i + 1] <= '9';
  if (!digit && !pointDigit) return false;
  return std::isfinite(ReadPlainReal(line));
}

UserDataReading ReadUserDataSamples(std::istream& in, long double* out, int capacity) {
  UserDataReading r;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (r.samples == capacity) {
      r.truncated = true;
      break;
    }
    const bool sample = IsUserDataSample(line);
    if (!sample && ++r.badLines == 1) r.firstBadLine = r.samples + 1;
    out[r.samples++] = sample ? UserDataLineValue(line) : 0.0L;
  }
  return r;
}

std::filesystem::path UserDataFolderOf(const std::filesystem::path& file) {
  return file.parent_path();
}

void ResetUserTimeData() {
  userDataLast = -1;
  userDataInterval = kStartPeriod;
}

void TMain::DataClick(TObject*) {
  TraceHandler("DataClick");
  DataBox->setVisible(!DataBox->Visible());
  DataRate->setHeight(controlHeight - 1);
  if (DataBox->Visible()) DataBox->BringToFront();
}

void TMain::DcloseClick(TObject*) {
  TraceHandler("DcloseClick");
  DataBox->setVisible(false);
}

void TMain::ReadDataClick(TObject*) {
  TraceHandler("ReadDataClick");
  if (!DataDial->Execute()) return;
  const std::filesystem::path file = DataDial->FileName();
  std::ifstream in;
  if (readableFile(file)) in.open(file, std::ios::in);
  if (!in.is_open()) {
    ShowErrorBox("Error!", "Cannot Read the Data File", file.string());
    return;
  }

  // Read aside first: a file that is refused leaves the data in force as it was.
  std::vector<long double> samples(kUserDataCapacity);
  const UserDataReading reading = ReadUserDataSamples(in, samples.data(), kUserDataCapacity);
  in.close();
  if (reading.badLines > 0) {
    char first[64], count[64];
    std::snprintf(first, sizeof first, "Line %d Is Not a Number", reading.firstBadLine);
    std::snprintf(count, sizeof count, reading.badLines == 1 ? "%d Line of the File Is Not a Number"
                                                              : "%d Lines of the File Are Not Numbers",
                  reading.badLines);
    ShowErrorBox("ERROR!", first, std::string(count));
    return;
  }

  // The folder for the next read, now and in later runs (a folder file that cannot be
  // written is no reason not to read the data).
  const std::filesystem::path folder = UserDataFolderOf(file);
  WriteFolderFile(kFolderFile, folder.string());
  DataDial->setInitialDir(folder.string());

  std::copy_n(samples.begin(), reading.samples, userData);
  userDataLast = reading.samples - 1;
  InvalidateTimeResults();
  if (reading.truncated) {
    ShowErrorBox("Warning!", "Only the First " + std::to_string(kUserDataCapacity) + " Samples Were Read");
  }
  readDataRate(*this);
  if (userDataLast == 0) {
    ShowErrorBox("ERROR!", "Only 1 Data Point Was Input", "Minimum Data Points is 2");
    userDataLast = -1;
  }
  showDataCount(*this);
}

void TMain::ClearDataClick(TObject*) {
  TraceHandler("ClearDataClick");
  userDataLast = -1;
  InvalidateTimeResults();
  showDataCount(*this);
}

void TMain::DataRateChange(TObject*) {
  TraceHandler("DataRateChange");
  readDataRate(*this);
  InvalidateTimeResults();
  if (realTimeUpdates) RefreshOpenWindows(false);
}

void TMain::InterpClick(TObject*) {
  TraceHandler("InterpClick");
  InvalidateTimeResults();
  if (realTimeUpdates) RefreshOpenWindows(false);
}

void TMain::DataLinkClick(TObject*) {
  TraceHandler("DataLinkClick");
  OpenWebPage(sampleDataPage);
}
