// The equiripple exchange's grid evaluation in double (see synthesis/equiripplekernel.h).
// The file is compiled once per instruction set: Highway's foreach_target includes it
// again for each, and the dispatch picks the best the processor runs on the first call.

#ifndef SYNTHESIS_EQUIRIPPLEKERNEL_SHARED
#define SYNTHESIS_EQUIRIPPLEKERNEL_SHARED
#include "synthesis/equiripplekernel.h"
#endif  // SYNTHESIS_EQUIRIPPLEKERNEL_SHARED

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "synthesis/equiripplekernel.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace equiripplekernel {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;
using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;

// Four vectors of points at a time, so that the divisions of one term overlap.
constexpr int tile = 4;
static_assert(blockPoints % (tile * (HWY_MAX_BYTES / 8)) == 0, "a block is a whole number of tiles");

// The terms [first, last) of the sums over the tile of points p. Two terms share one
// division: w1/d1 + w2/d2 = (w1 d2 + w2 d1)/(d1 d2), where d1 d2 stays far inside the
// range (the gaps lie between 1e-12 and 2) and the numerator rounds as the two quotients'
// sum would.
HWY_INLINE void AddTerms(const V* p, const double* node, const double* weight, const double* weightedValue,
                         int first, int last, V* numerator, V* denominator) {
  const D d;
  const V one = hn::Set(d, 1.0);
  int k = first;
  for (; k + 1 < last; k += 2) {
    const V n1 = hn::Set(d, node[k]), n2 = hn::Set(d, node[k + 1]);
    const V w1 = hn::Set(d, weight[k]), w2 = hn::Set(d, weight[k + 1]);
    const V u1 = hn::Set(d, weightedValue[k]), u2 = hn::Set(d, weightedValue[k + 1]);
    for (int j = 0; j < tile; ++j) {
      const V d1 = hn::Sub(n1, p[j]);
      const V d2 = hn::Sub(n2, p[j]);
      const V inverse = hn::Div(one, hn::Mul(d1, d2));
      const V sumWeight = hn::MulAdd(w1, d2, hn::Mul(w2, d1));
      const V sumValue = hn::MulAdd(u1, d2, hn::Mul(u2, d1));
      denominator[j] = hn::MulAdd(sumWeight, inverse, denominator[j]);
      numerator[j] = hn::MulAdd(sumValue, inverse, numerator[j]);
    }
  }
  if (k < last) {
    const V n1 = hn::Set(d, node[k]), w1 = hn::Set(d, weight[k]), u1 = hn::Set(d, weightedValue[k]);
    for (int j = 0; j < tile; ++j) {
      const V inverse = hn::Div(one, hn::Sub(n1, p[j]));
      denominator[j] = hn::MulAdd(w1, inverse, denominator[j]);
      numerator[j] = hn::MulAdd(u1, inverse, numerator[j]);
    }
  }
}

void GridValues(const double* lowPoint, const double* highPoint, int points, const double* node, const double* weight,
                const double* weightedValue, int split, int terms, double* out) {
  const D d;
  const int lanes = static_cast<int>(hn::Lanes(d));
  const int step = tile * lanes;
  for (int i = 0; i + step <= points; i += step) {
    V numerator[tile], denominator[tile], p[tile];
    for (int j = 0; j < tile; ++j) {
      numerator[j] = hn::Zero(d);
      denominator[j] = hn::Zero(d);
      p[j] = hn::LoadU(d, lowPoint + i + j * lanes);
    }
    AddTerms(p, node, weight, weightedValue, 0, split, numerator, denominator);
    for (int j = 0; j < tile; ++j) p[j] = hn::LoadU(d, highPoint + i + j * lanes);
    AddTerms(p, node, weight, weightedValue, split, terms, numerator, denominator);
    for (int j = 0; j < tile; ++j) hn::StoreU(hn::Div(numerator[j], denominator[j]), d, out + i + j * lanes);
  }
}

std::int64_t CurrentTarget() { return HWY_TARGET; }

}  // namespace HWY_NAMESPACE
}  // namespace equiripplekernel
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace equiripplekernel {

HWY_EXPORT(GridValues);
HWY_EXPORT(CurrentTarget);

void GridValues(const double* lowPoint, const double* highPoint, int points, const double* node, const double* weight,
                const double* weightedValue, int split, int terms, double* out) {
  HWY_DYNAMIC_DISPATCH(GridValues)(lowPoint, highPoint, points, node, weight, weightedValue, split, terms, out);
}

const char* Target() { return hwy::TargetName(HWY_DYNAMIC_DISPATCH(CurrentTarget)()); }

std::vector<std::int64_t> Targets() { return hwy::SupportedAndGeneratedTargets(); }

void ChooseTarget(std::int64_t target) { hwy::SetSupportedTargetsForTest(target); }

}  // namespace equiripplekernel

#endif  // HWY_ONCE
