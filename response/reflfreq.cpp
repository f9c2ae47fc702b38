/*
 * Fills a graph record by sweeping the reflection section set along the frequency axis, then
 * stores the design settings with the curve.
 */
#include "response/reflfreq.h"

#include "app/designobjects.h"
#include "app/designparam.h"
#include "app/designvalues.h"
#include "response/freqkernel.h"
#include "response/freqrecord.h"
#include "response/rebuild.h"

void ComputeReflectionFreqResponse(data& record, const NetworkControls& controls) {
  if (FrequencyResponseUpToDate(record)) return;
  if (!RebuildNetworkFunctionsFor(record, controls)) return;
  SetUpFrequencyRecord(record, graphReflection, "Reflection Coefficient Frequency Response");
  SweepCascadeOnAxis(record, 1.0001L, reflectionCascade);
  record.snapshot.discrete = false;
  CaptureDesignParam(record.snapshot);
  record.graphKind = graphReflection;
  record.isBaseCopy = 0;
  // Set only after the sweep, so a rebuild that fails returns without this function marking the
  // record valid.
  record.valid = 1;
}
