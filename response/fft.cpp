#include "response/fft.h"

#include "synthesis/firtransform.h"

int Fft(int n, complexl* data) {
  Radix2Transform(n, data);
  return n - 1;
}
