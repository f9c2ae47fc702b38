#pragma once
// The zig-zag (minimum-inductor) form of a passive band pass: its reflection coefficient
// is changed before the ladder is realised. At an odd order one reflection zero moves to
// the other half plane (the real zero nearest the origin is mirrored, or a nearly real
// pair becomes the real pair +-m); with equal terminations the numerator is made even.
//
// Runs on the band-pass transformed reflectionFunction and reflectionCascade (normalised
// frequency) with reflectionWork still the low pass; leaves reflectionWork equal to
// reflectionFunction. Narrow bands and high orders (ZigZagNeedsPrecise, the prototype's
// own rule) are treated in multi-precision, from the low-pass numerator, the others in
// extended precision; both run the same steps.

enum class ZigZagPrecision { automatic, extended, multi };

// fromCharacteristic: the reflection numerator is the characteristic numerator (the
// classical equal-termination shortcut), whose multi-precision twin the prototype keeps.
// equalTerminations: the generator's source and load are equal, which makes the numerator
// even; the form without it compares the design's pair as it stands.
void ApplyZigZag(bool fromCharacteristic, ZigZagPrecision precision = ZigZagPrecision::automatic);
void ApplyZigZag(bool fromCharacteristic, bool equalTerminations,
                 ZigZagPrecision precision = ZigZagPrecision::automatic);
