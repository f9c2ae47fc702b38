/*
 * Runs the shared in-place transform and hands back the last sample's index.
 */
#include "response/fft.h"

#include "synthesis/firtransform.h"

int Fft(int n, complexl* data, Radix2Twiddles& twiddles) {
  Radix2Transform(n, data, twiddles);
  return n - 1;
}

int Fft(int n, complexl* data) {
  Radix2Transform(n, data);
  return n - 1;
}
