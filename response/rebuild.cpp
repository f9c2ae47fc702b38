/*
 * Runs the shared builders and judges success by the valid mark of the global result; failure
 * clears the record's mark, while success leaves setting it to the caller.
 */
#include "response/rebuild.h"

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "synthesis/network.h"
#include "synthesis/recompute.h"

bool RebuildWorkingFunctionFor(data& record, const DesignControlState* controls, WorkingFunctionHandOn* handOn) {
  sfuncRefreshRequested = 0;
  if (controls != nullptr) RecomputeTransferFunction(*controls, {.handOn = handOn});
  // Null controls fail here even if workingFunction is still valid from an earlier build.
  if (controls != nullptr && workingFunction.valid) return true;
  record.valid = 0;
  return false;
}

bool RebuildNetworkFunctionsFor(data& record, const NetworkControls& controls) {
  sfuncRefreshRequested = 0;
  BuildNetworkFunctions(controls);
  if (reflectionFunction.valid) return true;
  record.valid = 0;
  return false;
}

long double SourceBiasRatio() {
  if (!includeSourceBias) return 1.0L;
  long double rs = 0.0L, rl = 1.0L;
  if (passiveMode) {
    rs = sourceResistance;
    rl = loadResistance;
  } else if (txLineMode) {
    rs = lineSourceResistance;
    rl = lineLoadResistance;
  } else {
    return 1.0L;
  }
  const long double r = rl / (rs + rl);
  // Terminations of 50 and 150 give 0.75; when both are 0, the rs test discards the 0/0 quotient.
  return rs != 0.0L && r > 0.0L ? r : 1.0L;
}
