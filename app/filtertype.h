#pragma once
// The response-type codes a design's filterType holds. The field stays an int, as the design
// files, the snapshots and the controls read and write it; the names below say what each code
// means where the code compares it. The "Filter Type" list shows the types in another order
// ("Raised Cos" before "Matched" and "Delay"), so its item index is not the code.

enum class FilterType : int {
  Gaussian = 0,
  Bessel = 1,  // also the equiripple linear-phase type ("Linear Phase") when that option is on
  Butterworth = 2,
  ChebyshevI = 3,
  ChebyshevII = 4,  // the inverse Chebyshev: flat pass band, equiripple stop band
  Hourglass = 5,
  Elliptic = 6,
  Custom = 7,  // a typed function: "Proto S", "Act S" (with "S Trans") or "Act Z"
  Matched = 8,
  Delay = 9,
  RaisedCosine = 10,  // also the root raised cosine and the data-transmission responses
  CustomMagnitude = 11,  // "Mag Freq": a function fitted to a typed magnitude
};

// Immediate, so that each comparison meets the same constant the number it names was.
consteval int filterTypeCode(FilterType t) { return static_cast<int>(t); }

// Butterworth, Chebyshev I and II, Hourglass and Elliptic: the types the classical prototype
// builds from an order and its band-edge attenuations.
inline constexpr bool classicalType(int code) {
  return code >= filterTypeCode(FilterType::Butterworth) &&
         code <= filterTypeCode(FilterType::Elliptic);
}

// Chebyshev II, Hourglass and Elliptic: the classical types with zeros in the stop band.
inline constexpr bool stopBandZerosType(int code) {
  return code >= filterTypeCode(FilterType::ChebyshevII) &&
         code <= filterTypeCode(FilterType::Elliptic);
}

// Gaussian, Bessel, Butterworth and Chebyshev I: the types whose prototype has no finite zero
// (codes are never negative).
inline constexpr bool allPoleType(int code) {
  return code < filterTypeCode(FilterType::ChebyshevII);
}
