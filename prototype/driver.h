#pragma once
// The prototype synthesis driver: computes protoFunction (the normalised low-pass
// prototype of the chosen response type, pass band ending at 1 rad/s), its companion and
// its transmission zeros. It dispatches by response type, converts the classical
// characteristic function, runs the common tail (the search tolerance and the measurement
// of the stop-band attenuation reached), and finishes: zero extraction and sequencing, the
// companion copy, the narrow-band displacement, the zig-zag and asymmetric pass-band
// normalisations and the valid marks.
//
// A Custom design is never converted here: protoFunction becomes the invalid 1/1 and the
// continuous build defines it. "Raised Cos" takes its prototype from the tables
// (prototype/raisedcosine.h); its data-transmission optimiser runs in the assembly above.

#include "app/generatorpair.h"
#include "poly/rootl.h"

struct DesignControlState;

// The tolerance of the stop-band searches, in dB, from the prototype's denominator degree.
long double StopBandSearchTolerance(int denominatorDegree);

// The zeros of H's numerator that a ladder realises, one per conjugate pair: those on the
// positive imaginary axis (real part within 1e-8 set to 0), on the positive real axis and
// in the open first quadrant; tags 0.
rootl TransmissionZerosOf(const polyl& numerator);

// Every entered stop-band zero's "Position" on the extracted zero it stands for: the
// entered zero whose ratio magnitude (its reciprocal when the orders were exchanged) is
// nearest to the zero's modulus, each entered zero used once, 0 for a zero without one.
void TagZeroPositions(rootl& zeros, bool exchanged);

// Sorts protoZeros by modulus for the "Zeros Sequencing" item in force, each tag moving
// with its zero.
void SequenceProtoZeros(const DesignControlState& controls);

// The prototype for `controls`; the searches of its tail rebuild every trial through the
// assembly for `pair`, the generator pair the running build validates its design for (the
// form without one: the design's pair as the synthesis begins), with `search`, the context
// of the searches a nested rebuild goes on with (null: the tail makes one,
// prototype/searches.h).
struct PrototypeSearchContext;
void SynthesizePrototype(const DesignControlState& controls, const GeneratorPair& pair,
                         PrototypeSearchContext* search = nullptr);
void SynthesizePrototype(const DesignControlState& controls);
