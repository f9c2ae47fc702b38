// The user time-analysis data box: reading a data file into the sample record, clearing it,
// its sample rate and interpolation, and the page of sample files.
#include "mainwindow/userdata.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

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

int ReadUserDataSamples(std::istream& in, long double* out, int capacity) {
  int n = 0;
  std::string line;
  while (n < capacity && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out[n++] = UserDataLineValue(line);
  }
  return n;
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

  // The folder for the next read, now and in later runs (a folder file that cannot be
  // written is no reason not to read the data).
  const std::filesystem::path folder = UserDataFolderOf(file);
  WriteFolderFile(kFolderFile, folder.string());
  DataDial->setInitialDir(folder.string());

  userDataLast = -1;
  userDataLast = ReadUserDataSamples(in, userData, kUserDataCapacity) - 1;
  in.close();
  InvalidateTimeResults();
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
