#pragma once
// The Chebyshev I characteristic function into classicalProto: equal ripple in the pass
// band, with the user's stop-band zeros (a generalised Chebyshev function whose pass band
// keeps its ripple), a cut-off attenuation other than the ripple, the even-order
// modification, and asymmetric band passes with unequal orders.
//
// With stop-band zeros only the first n div 2 of the sorted list enter, as parameters of
// the numerator and as factors of D alike. The even-order modification moves the zeros;
// their entered places are met by pre-distorting them, at most
// chebyshevEvenOrderPassLimit times (the last result is kept).

inline constexpr int chebyshevEvenOrderPassLimit = 100;

void BuildChebyshevIPrototype();
