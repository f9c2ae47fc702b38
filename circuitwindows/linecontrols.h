#pragma once
// The line realisation's inputs as the main window holds them: the line design values, the "Use
// Segments" box and the medium ("Default Er", "Diel_Height", "Strip_Thick", "PhysType"). The
// line window's fill and the Circuits command read it here, once; lines/ reads no control.

#include "lines/realise.h"
#include "lines/transline.h"
#include "records/circuit.h"

// The medium of the main window.
substrate CurrentSubstrate();

// The options with the "Use Segments" box and the medium of the main window.
LineRealisation LineRealisationOfMainWindow(long double segmentZ0, long double velocity,
                                            long double velocityPercent, long double rPerMetre,
                                            long double gPerMetre, long double aliasFrequency,
                                            long double defaultSegmentLength, bool combineStubs);

// RealiseTransline with those options.
void BuildTransline(transline& t, const circuit& c, long double segmentZ0, long double velocity,
                    long double velocityPercent, long double rPerMetre, long double gPerMetre,
                    long double aliasFrequency, long double defaultSegmentLength, bool combineStubs);
