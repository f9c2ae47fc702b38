// Reading a user time-data file of 2505 lines (the most the data holds): the reader alone,
// and the whole "Read Data" command of the main window (dialog answer, file, folder file,
// samples, label). Aim: 5 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/designvalues.h"
#include "app/settingsfolder.h"
#include "gui/dialogs.h"
#include "mainwindow/main.h"
#include "mainwindow/userdata.h"

namespace {

// 2505 lines of signed decimals with exponents, CR LF ends, in a fresh temporary folder.
std::filesystem::path dataFile() {
  static const std::filesystem::path file = [] {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "morvane-userdata-bench";
    std::filesystem::create_directories(folder);
    const std::filesystem::path p = folder / "samples.dat";
    std::ofstream out(p, std::ios::binary);
    for (int i = 0; i < kUserDataCapacity; ++i) {
      char line[64];
      std::snprintf(line, sizeof line, "%.15e\r\n", (i % 2 ? -1.0 : 1.0) * (i + 0.123456789) * 1e-3);
      out << line;
    }
    return p;
  }();
  return file;
}

void BM_ReadUserDataSamples(benchmark::State& state) {
  const std::filesystem::path file = dataFile();
  for (auto _ : state) {
    std::ifstream in(file);
    const int n = ReadUserDataSamples(in, userData, kUserDataCapacity).samples;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_ReadUserDataSamples)->Unit(benchmark::kMicrosecond);

void BM_ReadDataCommand(benchmark::State& state) {
  const std::filesystem::path file = dataFile();
  settingsFolder = file.parent_path();
  auto* m = new TMain(Application);
  for (auto _ : state) {
    morvane::DialogAnswers::pushOpen(file.string());
    m->ReadDataClick(m);
    benchmark::DoNotOptimize(userDataLast);
  }
  delete m;
  settingsFolder.clear();
  ResetDesignValues();
}
BENCHMARK(BM_ReadDataCommand)->Unit(benchmark::kMicrosecond);

}  // namespace
