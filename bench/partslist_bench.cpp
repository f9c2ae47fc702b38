// Speed of the standard parts window on full lists: creating it with three files of 2,500
// values of each kind (the files read and parsed), showing one list in the memo, and OK
// (the memo read back, sorted and the file replaced whole).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "app/settingsfolder.h"
#include "circuitwindows/partsform.h"
#include "tests/support/scratch.h"

namespace {

void WriteFullLists(const morvane::test::TempFolder& folder) {
  std::string text = "%Bench list\n";
  for (int i = 1; i <= PartsList::valueCapacity; ++i) {
    text += "R" + std::to_string(i) + ".5K\n";
    text += "C" + std::to_string(i) + "p\n";
    text += "L" + std::to_string(i) + "n\n";
  }
  for (int d = 0; d < 3; ++d) std::ofstream(folder.path() / PartsFileName(d)) << text;
}

void BM_PartsWindowCreateOnFullLists(benchmark::State& state) {
  morvane::test::TempFolder folder("morvane-bench");
  settingsFolder = folder.path();
  WriteFullLists(folder);
  auto* main = new TForm(Application);
  for (auto _ : state) {
    auto* f = new TPartsForm(Application);
    benchmark::DoNotOptimize(f->lists[2].inductorValues.size());
    delete f;
  }
  delete main;
  settingsFolder.clear();
}
BENCHMARK(BM_PartsWindowCreateOnFullLists)->Unit(benchmark::kMillisecond);

void BM_PartsWindowShowFullList(benchmark::State& state) {
  morvane::test::TempFolder folder("morvane-bench");
  settingsFolder = folder.path();
  WriteFullLists(folder);
  auto* main = new TForm(Application);
  auto* f = new TPartsForm(Application);
  for (auto _ : state) f->OpenList(1);
  delete f;
  delete main;
  settingsFolder.clear();
}
BENCHMARK(BM_PartsWindowShowFullList)->Unit(benchmark::kMillisecond);

void BM_PartsWindowOkOnFullList(benchmark::State& state) {
  morvane::test::TempFolder folder("morvane-bench");
  settingsFolder = folder.path();
  WriteFullLists(folder);
  auto* main = new TForm(Application);
  auto* f = new TPartsForm(Application);
  for (auto _ : state) {
    state.PauseTiming();
    f->OpenList(1);
    state.ResumeTiming();
    f->Save->Click();
  }
  delete f;
  delete main;
  settingsFolder.clear();
}
BENCHMARK(BM_PartsWindowOkOnFullList)->Unit(benchmark::kMillisecond);

}  // namespace
