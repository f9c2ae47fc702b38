// The configuration-file reader fed arbitrary bytes: splitting must respect its own bounds,
// and applying the entries to a form with the main window's controls must keep every index
// and count inside the ranges the controls and records hold, whatever the file says.
//
// Needs the app, gui, os, poly, records and numeric libraries; seeds in fuzz/corpus/configfile.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/configfile.h"
#include "app/startup.h"
#include "records/data.h"
#include "tests/app/startupform.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ConfigText parsed = ParseConfigText(text);
  int previousLine = 0;
  for (const ConfigEntry& e : parsed.entries) {
    check(e.line > previousLine);
    previousLine = e.line;
    check(!e.key.empty() && e.key.size() <= 100);
    check(e.key.find('\n') == std::string::npos && e.value.find('\n') == std::string::npos);
    check(e.value.size() <= configLineLimit);
    check(e.key.compare(0, e.keyProper.size(), e.keyProper) == 0);
  }

  Application->Reset();
  ResetDesignValues();
  configValues = ConfigurationValues{};
  auto* form = new morvane::test::TStartupForm(Application);
  ApplyFactoryDefaults(*form);
  std::string errors;
  ApplyConfigEntries(*form, parsed, errors);

  check(frequencyPointCount >= 1 && frequencyPointCount <= graphPointCapacity);
  check(timePointCount >= 1 && timePointCount <= graphPointCapacity);
  check(configValues.sigdigdef >= 1 && configValues.sigdigdef <= significantDigitsMax);
  check(realTimeUpdates <= 1 && logFrequencyAxis <= 1);
  for (const char* name : morvane::test::TStartupForm::kRadios) {
    TRadioGroup& g = form->radio(name);
    check(g.ItemIndex() >= -1 && g.ItemIndex() < g.Items()->Count());
  }
  for (const char* name : {"MagGrid", "ZgridCirRS", "ZgridCirRL", "ZgridTrnRS", "ZgridTrnRL"}) {
    TStringGrid& g = form->grid(name);
    // Nothing lands outside the grid's rows or in its header.
    for (int c = 0; c < g.ColCount() + 2; ++c) check(g.Cells(c, g.RowCount()).empty());
  }
  return 0;
}
