/*
 * Gathers what a line realisation needs into one LineRealisation record and hands it to
 * RealiseTransline. The numeric options come from the caller, while the segments box and the
 * medium are read from the design controls at each call, so a caller with many lines builds the
 * options once and reuses them.
 */
#include "circuitwindows/linecontrols.h"

#include "app/designparam.h"
#include "app/designvalues.h"
#include "app/engnumbers.h"

// A velocity of 100 percent gives Er = 1 and 50 percent gives (100 / 50)^2 = 4; zero percent
// yields 0 instead of a division by zero.
substrate CurrentSubstrate() {
  const DesignControlState controls = CurrentDesignControls();
  substrate m;
  // "Default Er" is held as the velocity it gives: Er = (100 / percent)^2.
  m.relPermittivity = lineVelocityPercent != 0.0L
                          ? static_cast<double>((100.0L / lineVelocityPercent) * (100.0L / lineVelocityPercent))
                          : 0.0;
  m.height = static_cast<double>(ParseEngValue(controls.dielectricHeightText));
  m.thickness = static_cast<double>(ParseEngValue(controls.stripThicknessText));
  m.lineKind = controls.physTypeItem;
  return m;
}

// Seven long doubles stand in a row here, so the compiler does not notice two swapped arguments;
// every call must keep this order.
LineRealisation LineRealisationOfMainWindow(long double segmentZ0, long double velocity,
                                            long double velocityPercent, long double rPerMetre,
                                            long double gPerMetre, long double aliasFrequency,
                                            long double defaultSegmentLength, bool combine) {
  LineRealisation o;
  o.segmentZ0 = segmentZ0;
  o.velocity = velocity;
  o.velocityPercent = velocityPercent;
  o.rPerMetre = rPerMetre;
  o.gPerMetre = gPerMetre;
  o.aliasFrequency = aliasFrequency;
  o.defaultSegmentLength = defaultSegmentLength;
  o.combineStubs = combine;
  o.segmentsBox = CurrentDesignControls().lineSegments.on();
  o.medium = CurrentSubstrate();
  return o;
}

void BuildTransline(transline& t, const circuit& c, long double segmentZ0, long double velocity,
                    long double velocityPercent, long double rPerMetre, long double gPerMetre,
                    long double aliasFrequency, long double defaultSegmentLength, bool combine) {
  RealiseTransline(t, c,
                   LineRealisationOfMainWindow(segmentZ0, velocity, velocityPercent, rPerMetre, gPerMetre,
                                               aliasFrequency, defaultSegmentLength, combine));
}
