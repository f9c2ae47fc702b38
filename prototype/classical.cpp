/*
 * Carries design values into the classical builds and their results back out. A build works on a
 * snapshot of the inputs and fills a ClassicalResult, whose optionals record which values it set;
 * only those are written back. Nested builds are merged by the same rule. The snapshot holds a
 * pointer to classicalProto, which a build copies at its start, so the write-back has to come
 * after the build.
 */
#include "prototype/classical.h"

#include <string>

#include "app/designparam.h"
#include "app/designvalues.h"
#include "prototype/objects.h"
#include "prototype/stopbandtools.h"

void ClassicalResult::refuse(const char* line1) {
  refusals.push_back({"ERROR!", line1, std::nullopt});
  // Marks the result only; the caller still has to return, since a later valid = 1 would undo
  // this.
  function.valid = 0;
}

void ClassicalResult::refuse(const char* line1, const char* line2) {
  refusals.push_back({"ERROR!", line1, std::string(line2)});
  function.valid = 0;
}

// Nested refusals go behind the ones already here, and a value the nested build left unset keeps
// its present one. The function, with its valid mark, is left to the caller.
void ClassicalResult::take(const ClassicalResult& nested) {
  refusals.insert(refusals.end(), nested.refusals.begin(), nested.refusals.end());
  auto over = [](auto& mine, const auto& theirs) {
    if (theirs) mine = theirs;
  };
  over(rippleFactor, nested.rippleFactor);
  over(cutOffScale, nested.cutOffScale);
  over(evenOrderMapConstant, nested.evenOrderMapConstant);
  over(evenOrderShift, nested.evenOrderShift);
  over(stopBandRatio, nested.stopBandRatio);
  over(stopBandRatioSolved, nested.stopBandRatioSolved);
  over(solvedRatio, nested.solvedRatio);
  over(stopBandFrequencyRatio, nested.stopBandFrequencyRatio);
  over(preciseFunction, nested.preciseFunction);
  over(preciseNumerator, nested.preciseNumerator);
  over(preciseGain, nested.preciseGain);
  stopBandSearchEnded = stopBandSearchEnded || nested.stopBandSearchEnded;
}

ClassicalResult StartClassicalResult(const ClassicalInputs& in) {
  return in.start != nullptr ? ClassicalResult(*in.start) : ClassicalResult();
}

// Leaves zigZag, evenPass and evenStop at their default of false; the overload with controls fills
// them in.
ClassicalInputs CurrentClassicalInputs() {
  ClassicalInputs in;
  in.filterType = filterType;
  in.filterOrder = filterOrder;
  in.filterOrderHi = filterOrderHi;
  in.passBandFrequency = passBandFrequency;
  in.passBandWidth = passBandWidth;
  in.lowerBandEdge = lowerBandEdge;
  in.upperBandEdge = upperBandEdge;
  in.lowPassClass = lowPassClass;
  in.highPassClass = highPassClass;
  in.bandPassClass = bandPassClass;
  in.bandStopClass = bandStopClass;
  in.diplexerClass = diplexer1Class || diplexer2Class;
  in.passBandRipple = passBandRipple;
  in.passBandAtten = passBandAtten;
  in.rippleFactor = rippleFactor;
  in.standardCutOff = standardCutOff;
  in.stopBandRatio = stopBandRatio;
  in.stopBandByAtten = stopBandByAtten;
  in.stopBandAtten = stopBandAtten;
  in.stopBandSearchActive = stopBandSearchActive;
  in.stopBandZeroCount = stopBandZeroCount;
  in.stopBandZeroRatios = stopBandZeroRatios;
  in.evenOrderModification = evenOrderModification;
  in.zigZagRetry = zigZagRetry;
  in.cutOffScale = cutOffScale;
  in.evenOrderShift = evenOrderShift;
  in.start = &classicalProto;
  return in;
}

ClassicalInputs CurrentClassicalInputs(const DesignControlState& controls) {
  ClassicalInputs in = CurrentClassicalInputs();
  in.zigZag = controls.zigZag.on();
  in.evenPass = controls.evenPass.on();
  in.evenStop = controls.evenStop.on();
  return in;
}

void WriteClassicalResult(const ClassicalResult& r) {
  // Written even after a refusal, so the invalid mark reaches classicalProto as well.
  classicalProto = r.function;
  if (r.rippleFactor) rippleFactor = *r.rippleFactor;
  if (r.cutOffScale) cutOffScale = *r.cutOffScale;
  if (r.evenOrderMapConstant) evenOrderMapConstant = *r.evenOrderMapConstant;
  if (r.evenOrderShift) evenOrderShift = *r.evenOrderShift;
  // A stored false still writes 0; only an unset optional leaves the old mark standing.
  if (r.stopBandRatioSolved) stopBandRatioSolved = *r.stopBandRatioSolved ? 1 : 0;
  if (r.stopBandRatio) stopBandRatio = *r.stopBandRatio;
  if (r.solvedRatio) stopBandRatioFound = stopBandRatioEntered = *r.solvedRatio;
  if (r.stopBandFrequencyRatio) SetStopBandFrequencyFromRatio(*r.stopBandFrequencyRatio);
  if (r.stopBandSearchEnded) stopBandSearchActive = 0;
  if (r.preciseFunction) preciseProto = *r.preciseFunction;
  // Has to come after the whole precise function, or that assignment would overwrite this
  // numerator.
  if (r.preciseNumerator) preciseProto.numerator = *r.preciseNumerator;
  if (r.preciseGain) preciseProtoGain = *r.preciseGain;
  for (const morvane::Notice& n : r.refusals) morvane::ShowNotice(n.heading, n.line1, n.line2);
}
