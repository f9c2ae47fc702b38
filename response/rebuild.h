#pragma once
// The design's functions rebuilt for a response or pole-zero record. These rebuilds are not
// for the transfer-function window's copies, so its refresh request is cleared first. Each
// returns false, with `record` marked invalid, when the build fails.

#include "records/data.h"

// The working function and its cascade.
bool RebuildWorkingFunctionFor(data& record);
// The reflection function and its cascade.
bool RebuildNetworkFunctionsFor(data& record);
