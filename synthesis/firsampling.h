#pragma once
// Frequency-sampling design of linear-phase FIR filters: the taps whose amplitude
// response passes through given samples A_k at the frequencies k/N (cycles per sample).
//
// The four linear-phase types: 1 symmetric taps, N odd; 2 symmetric, N even;
// 3 antisymmetric, N odd; 4 antisymmetric, N even. A type that does not fit the tap count
// (or an unknown type) computes nothing and leaves the coefficients 0.

#include <vector>

class FreqSampFilterSpec {
 public:
  // Copies the samples the type needs: A_0..A_((N-1)/2) for an odd N, A_0..A_(N/2 - 1) for
  // an even N, and for type 4 also A_(N/2), the amplitude at half the sample rate. The
  // other entries are 0.
  FreqSampFilterSpec(int bandConfiguration, int type, int taps, const long double* samples);
  FreqSampFilterSpec(const FreqSampFilterSpec&) = default;
  FreqSampFilterSpec& operator=(const FreqSampFilterSpec&) = default;

  long double sample(int k) const { return samples_[static_cast<std::size_t>(k)]; }
  int numTaps() const { return taps_; }
  int firType() const { return type_; }
  int bandConfiguration() const { return bandConfiguration_; }

 private:
  int bandConfiguration_;
  int type_;
  int taps_;
  std::vector<long double> samples_;
};

// Designed coefficients h_0..h_(N-1).
class FirFilterDesign {
 public:
  FirFilterDesign() = default;
  void copyCoefficients(long double* out) const;
  int numTaps() const { return taps_; }

 protected:
  int taps_ = 0;
  std::vector<long double> coefficients_;
  std::vector<long double> finished_;  // the coefficients as the last design left them
};

class FreqSampFilterDesign : public FirFilterDesign {
 public:
  explicit FreqSampFilterDesign(const FreqSampFilterSpec& request);
  // Computes the coefficients from `request` (its tap count must be the one this design was
  // made for; another count computes nothing).
  void design(const FreqSampFilterSpec& request);

 private:
  FreqSampFilterSpec request_;
  int type_;
};
