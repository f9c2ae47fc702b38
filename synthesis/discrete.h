#pragma once
// The discrete transfer function of a digital or switched-capacitor design: the one
// builder of discreteFunction (H(z) whole), discreteCascade and discreteParallel, and for
// FIR designs of the taps firTaps. Like the other design caches it returns at once while
// discreteFunction is valid, renewing only its snapshot and date stamp.
//
// IIR designs come from the continuous function by the transformation code (bilinear,
// matched Z, impulse and step invariance and their gain-matched forms on the cascade),
// with an optional sin(x)/x correction; FIR designs from the taps (by design, or the
// truncated impulse response of the continuous function for the FIR approximation).
// A section set a build does not make is emptied (count 0, not valid), so that no
// reader takes an earlier design's sections for this one.
//
// The display copies of the discrete transfer-function window (zfunc...) are filled only
// while zfuncRefreshRequested is set.
//
// The build reads the main window's controls from `controls` (the validation, the custom
// H(z) definition, the FIR taps), which its caller reads just before the call: the
// switched-capacitor circuit build selects each transformation of the main window's list
// in turn and rebuilds after each selection, so controls read once by its command would
// hold the first selection only. Its capture of the design (CaptureDesignParam) and the
// continuous function it transforms still read them through the installed reader.
struct DesignControlState;
void BuildDiscreteTransferFunction(const DesignControlState& controls);
// The same, with the continuous function that it transforms built as `continuous` asks
// (the switched-capacitor build's split band-pass zeros); the parallel forms of the discrete
// cascade are split with the keeps of the hand-on the request takes (HandOnFor).
struct ContinuousBuildRequest;
void BuildDiscreteTransferFunction(const DesignControlState& controls, const ContinuousBuildRequest& continuous);
