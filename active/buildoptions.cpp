#include "active/buildoptions.h"

#include "app/designchange.h"
#include "app/designvalues.h"

void SelectTransformationInDesignValues(int item) {
  // "Bilinear", "Matched Z", "Imp Invar", "Step Invar", "Imp Mod", "Step Mod".
  static constexpr int codes[6] = {0, 1, 2, 3, 5, 6};
  if (item >= 0 && item < 6) digitalTransform = codes[item];
  InvalidateDigitalResults();
  InvalidateSwitchedCapResults();
}
