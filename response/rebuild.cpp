#include "response/rebuild.h"

#include "app/designobjects.h"
#include "app/designvalues.h"
#include "synthesis/network.h"
#include "synthesis/recompute.h"

bool RebuildWorkingFunctionFor(data& record) {
  sfuncRefreshRequested = 0;
  RecomputeTransferFunction();
  if (workingFunction.valid) return true;
  record.valid = 0;
  return false;
}

bool RebuildNetworkFunctionsFor(data& record) {
  sfuncRefreshRequested = 0;
  BuildNetworkFunctions();
  if (reflectionFunction.valid) return true;
  record.valid = 0;
  return false;
}
