#pragma once
// The dispatch of the Bessel, Gaussian, matched, delay and custom-magnitude types, with
// the Bessel "Stop Band" form that follows its builders.

struct DesignControlState;

// Builds protoFunction for filter-type codes 0, 1, 8, 9 and 11; false for any other code.
// `proceed` is false after a refusal (the custom fit's error box): no final steps then.
bool BuildDelayFamilyPrototype(int type, bool& proceed, const DesignControlState& controls);

// With "Stop Band" checked, protoFunction becomes (D(s) - D(-s))/(s D(s)) at the Bessel
// cut-off target; the frequency scale follows classicalProto's.
void FinishBesselPrototype(const DesignControlState& controls);
