// The stages of synthesis/fftstage.h, compiled once per instruction set: Highway's
// foreach_target includes the file again for each.

#ifndef SYNTHESIS_FFTSTAGE_SHARED
#define SYNTHESIS_FFTSTAGE_SHARED
#include "synthesis/fftstage.h"

#include <cstddef>
#include <cstdint>
#endif  // SYNTHESIS_FFTSTAGE_SHARED

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here once per enabled target, so the path has to remain
// this file's own; the #undef above lets each pass set it again.
#define HWY_TARGET_INCLUDE "synthesis/fftstage.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

// Runs single stages of a self-sorting Fourier transform over split real and imaginary arrays,
// with the vector width left to the processor. The code between the two namespace macros is
// compiled again for each target, while the part under HWY_ONCE is compiled once and forwards the
// plain functions to the chosen copy. A stage loops over p, fixes the twiddles for that p, and
// hands a lane body to OverStride, which covers the s interleaved transforms. No state is kept
// between calls: the caller advances the twiddles, shrinks l, grows s and swaps the x and y
// arrays.
HWY_BEFORE_NAMESPACE();
namespace fftstage {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// The loop over q of a stage in the widest vectors that fit, then in vectors of four, two
// and one lane for what is left: body(tag, q) does lanes q.. of the tag's width.
template <class Body>
HWY_INLINE void OverStride(int s, const Body& body) {
  const hn::ScalableTag<double> d;
  const int lanes = static_cast<int>(hn::Lanes(d));
  int q = 0;
  // Full vectors stop before they would pass s, so no load or store reaches into the neighbouring
  // block. With s = 15 and 8 lanes, the widths run 8 at q = 0, 4 at q = 8, 2 at q = 12 and 1 at q
  // = 14.
  for (; q + lanes <= s; q += lanes) body(d, q);
  // With four lanes or fewer, the loop above already leaves less than four elements, so this width
  // is skipped; the test for two lanes follows the same reasoning.
  if (lanes > 4) {
    const hn::CappedTag<double, 4> d4;
    for (; q + 4 <= s; q += 4) body(d4, q);
  }
  if (lanes > 2) {
    const hn::CappedTag<double, 2> d2;
    for (; q + 2 <= s; q += 2) body(d2, q);
  }
  const hn::CappedTag<double, 1> d1;
  for (; q < s; ++q) body(d1, q);
}

// HWY_RESTRICT promises that x and y do not overlap, so a stage cannot run in place. The twiddles
// depend on p alone, which is why one value can be broadcast over all lanes of q.
void Radix4Stage(int l, int s, const double* HWY_RESTRICT wr, const double* HWY_RESTRICT wi,
                 const double* HWY_RESTRICT xr, const double* HWY_RESTRICT xi, double* HWY_RESTRICT yr,
                 double* HWY_RESTRICT yi) {
  const int quarter = l / 4;
  const double* w1r = wr;
  const double* w1i = wi;
  const double* w2r = wr + quarter;
  const double* w2i = wi + quarter;
  const double* w3r = wr + 2 * quarter;
  const double* w3i = wi + 2 * quarter;
  // Widened before multiplying, so that the offset is formed in pointer width rather than in int.
  const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(s) * quarter;
  for (int p = 0; p < quarter; ++p) {
    const double c1 = w1r[p], s1 = w1i[p], c2 = w2r[p], s2 = w2i[p], c3 = w3r[p], s3 = w3i[p];
    const double* x0r = xr + static_cast<std::ptrdiff_t>(s) * p;
    const double* x0i = xi + static_cast<std::ptrdiff_t>(s) * p;
    const double* x1r = x0r + step;
    const double* x1i = x0i + step;
    const double* x2r = x1r + step;
    const double* x2i = x1i + step;
    const double* x3r = x2r + step;
    const double* x3i = x2i + step;
    // The inputs for one p lie a quarter of the array apart, but its four outputs go side by side,
    // which sorts the result without a separate reordering pass. For l = 16, s = 4, p = 1, the
    // reads start at 4, 20, 36 and 52 and the writes at 16, 20, 24 and 28.
    double* y0r = yr + static_cast<std::ptrdiff_t>(s) * 4 * p;
    double* y0i = yi + static_cast<std::ptrdiff_t>(s) * 4 * p;
    double* y1r = y0r + s;
    double* y1i = y0i + s;
    double* y2r = y1r + s;
    double* y2i = y1i + s;
    double* y3r = y2r + s;
    double* y3i = y2i + s;
    OverStride(s, [&](auto d, int q) {
      const auto a0r = hn::LoadU(d, x0r + q), a0i = hn::LoadU(d, x0i + q);
      const auto a1r = hn::LoadU(d, x1r + q), a1i = hn::LoadU(d, x1i + q);
      const auto a2r = hn::LoadU(d, x2r + q), a2i = hn::LoadU(d, x2i + q);
      const auto a3r = hn::LoadU(d, x3r + q), a3i = hn::LoadU(d, x3i + q);
      const auto ar = hn::Add(a0r, a2r), ai = hn::Add(a0i, a2i);
      const auto br = hn::Sub(a0r, a2r), bi = hn::Sub(a0i, a2i);
      const auto cr = hn::Add(a1r, a3r), ci = hn::Add(a1i, a3i);
      const auto dr = hn::Neg(hn::Sub(a1i, a3i)), di = hn::Sub(a1r, a3r);  // (x1 - x3) times +j
      // Output 0 carries the twiddle w^0 = 1 and is stored without a multiplication.
      hn::StoreU(hn::Add(ar, cr), d, y0r + q);
      hn::StoreU(hn::Add(ai, ci), d, y0i + q);
      const auto e1r = hn::Add(br, dr), e1i = hn::Add(bi, di);
      const auto e2r = hn::Sub(ar, cr), e2i = hn::Sub(ai, ci);
      const auto e3r = hn::Sub(br, dr), e3i = hn::Sub(bi, di);
      const auto vc1 = hn::Set(d, c1), vs1 = hn::Set(d, s1), vc2 = hn::Set(d, c2), vs2 = hn::Set(d, s2);
      const auto vc3 = hn::Set(d, c3), vs3 = hn::Set(d, s3);
      // Product and sum stay separate operations: a fused multiply-add rounds once instead of
      // twice and would change the last bits between targets.
      hn::StoreU(hn::Sub(hn::Mul(e1r, vc1), hn::Mul(e1i, vs1)), d, y1r + q);
      hn::StoreU(hn::Add(hn::Mul(e1r, vs1), hn::Mul(e1i, vc1)), d, y1i + q);
      hn::StoreU(hn::Sub(hn::Mul(e2r, vc2), hn::Mul(e2i, vs2)), d, y2r + q);
      hn::StoreU(hn::Add(hn::Mul(e2r, vs2), hn::Mul(e2i, vc2)), d, y2i + q);
      hn::StoreU(hn::Sub(hn::Mul(e3r, vc3), hn::Mul(e3i, vs3)), d, y3r + q);
      hn::StoreU(hn::Add(hn::Mul(e3r, vs3), hn::Mul(e3i, vc3)), d, y3i + q);
    });
  }
}

// The r-point transform (positive exponent) of re[0..r), im[0..r) in place, r = 2, 3 or 5,
// lane by lane.
template <int R, class D, class V>
HWY_INLINE void SmallTransform(D d, V* re, V* im) {
  if constexpr (R == 2) {
    // Both sums are kept aside because the differences below still need the old element 0.
    const V ar = hn::Add(re[0], re[1]), ai = hn::Add(im[0], im[1]);
    re[1] = hn::Sub(re[0], re[1]);
    im[1] = hn::Sub(im[0], im[1]);
    re[0] = ar;
    im[0] = ai;
  } else if constexpr (R == 3) {
    const V s3 = hn::Set(d, 0.86602540378443864676);  // sin(2 pi / 3)
    const V half = hn::Set(d, 0.5);
    const V tr = hn::Add(re[1], re[2]), ti = hn::Add(im[1], im[2]);
    // Both nontrivial cube roots of one have the real part -1/2, so outputs 1 and 2 share this
    // term.
    const V mr = hn::Sub(re[0], hn::Mul(half, tr)), mi = hn::Sub(im[0], hn::Mul(half, ti));
    const V dr = hn::Mul(s3, hn::Sub(re[1], re[2])), di = hn::Mul(s3, hn::Sub(im[1], im[2]));
    re[0] = hn::Add(re[0], tr);
    im[0] = hn::Add(im[0], ti);
    // Adds j times (dr, di), which is (-di, dr); output 2 subtracts it. The input 0, 1, 0 gives mr
    // = -0.5 and dr = 0.866, hence -0.5 + 0.866j, the turn by 120 degrees.
    re[1] = hn::Sub(mr, di);
    im[1] = hn::Add(mi, dr);
    re[2] = hn::Add(mr, di);
    im[2] = hn::Sub(mi, dr);
  } else {
    const V c1 = hn::Set(d, 0.30901699437494742410), c2 = hn::Set(d, -0.80901699437494742410);  // cos 72, cos 144
    const V s1 = hn::Set(d, 0.95105651629515357212), s2 = hn::Set(d, 0.58778525229247312917);   // sin 72, sin 144
    // Elements 1 and 4, and likewise 2 and 3, meet conjugate roots: their sums take only cosines
    // and their differences only sines.
    const V a1r = hn::Add(re[1], re[4]), a1i = hn::Add(im[1], im[4]);
    const V b1r = hn::Sub(re[1], re[4]), b1i = hn::Sub(im[1], im[4]);
    const V a2r = hn::Add(re[2], re[3]), a2i = hn::Add(im[2], im[3]);
    const V b2r = hn::Sub(re[2], re[3]), b2i = hn::Sub(im[2], im[3]);
    const V m1r = hn::Add(hn::Add(re[0], hn::Mul(c1, a1r)), hn::Mul(c2, a2r));
    const V m1i = hn::Add(hn::Add(im[0], hn::Mul(c1, a1i)), hn::Mul(c2, a2i));
    // Output 2 doubles the angles: 72 becomes 144 and 144 becomes 288, whose cosine is that of 72,
    // so c1 and c2 trade places.
    const V m2r = hn::Add(hn::Add(re[0], hn::Mul(c2, a1r)), hn::Mul(c1, a2r));
    const V m2i = hn::Add(hn::Add(im[0], hn::Mul(c2, a1i)), hn::Mul(c1, a2i));
    const V n1r = hn::Add(hn::Mul(s1, b1r), hn::Mul(s2, b2r)), n1i = hn::Add(hn::Mul(s1, b1i), hn::Mul(s2, b2i));
    // The sine of 288 degrees is -s1, hence the subtraction for output 2.
    const V n2r = hn::Sub(hn::Mul(s2, b1r), hn::Mul(s1, b2r)), n2i = hn::Sub(hn::Mul(s2, b1i), hn::Mul(s1, b2i));
    // Element 0 may be overwritten only now, after m1 and m2 have read it.
    re[0] = hn::Add(re[0], hn::Add(a1r, a2r));
    im[0] = hn::Add(im[0], hn::Add(a1i, a2i));
    re[1] = hn::Sub(m1r, n1i);
    im[1] = hn::Add(m1i, n1r);
    re[4] = hn::Add(m1r, n1i);
    im[4] = hn::Sub(m1i, n1r);
    re[2] = hn::Sub(m2r, n2i);
    im[2] = hn::Add(m2i, n2r);
    re[3] = hn::Add(m2r, n2i);
    im[3] = hn::Sub(m2i, n2r);
  }
}

// One self-sorting stage of radix R = 2, 3 or 5 over the loop over q.
template <int R>
void MixedStageOfRadix(int l, int s, const double* HWY_RESTRICT wr, const double* HWY_RESTRICT wi,
                       const double* HWY_RESTRICT xr, const double* HWY_RESTRICT xi, double* HWY_RESTRICT yr,
                       double* HWY_RESTRICT yi) {
  const int part = l / R;
  const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(s) * part;
  for (int p = 0; p < part; ++p) {
    // Entry 0 stays unset and must not be read, since output 0 has no twiddle.
    double cr[R], ci[R];
    for (int j = 1; j < R; ++j) {
      // The table starts at j = 1, hence j - 1: with part = 4, j = 3 and p = 2 read entry 10.
      cr[j] = wr[(j - 1) * part + p];
      ci[j] = wi[(j - 1) * part + p];
    }
    const double* x0r = xr + static_cast<std::ptrdiff_t>(s) * p;
    const double* x0i = xi + static_cast<std::ptrdiff_t>(s) * p;
    double* y0r = yr + static_cast<std::ptrdiff_t>(s) * R * p;
    double* y0i = yi + static_cast<std::ptrdiff_t>(s) * R * p;
    const auto run = [&](auto tag, int q) {
      using V = hn::Vec<decltype(tag)>;
      V tr[R], ti[R];
      for (int k = 0; k < R; ++k) {
        tr[k] = hn::LoadU(tag, x0r + q + k * step);
        ti[k] = hn::LoadU(tag, x0i + q + k * step);
      }
      SmallTransform<R>(tag, tr, ti);
      hn::StoreU(tr[0], tag, y0r + q);
      hn::StoreU(ti[0], tag, y0i + q);
      for (int j = 1; j < R; ++j) {
        const V c = hn::Set(tag, cr[j]), t = hn::Set(tag, ci[j]);
        hn::StoreU(hn::Sub(hn::Mul(tr[j], c), hn::Mul(ti[j], t)), tag, y0r + j * s + q);
        hn::StoreU(hn::Add(hn::Mul(tr[j], t), hn::Mul(ti[j], c)), tag, y0i + j * s + q);
      }
    };
    OverStride(s, run);
  }
}

void MixedStage(int r, int l, int s, const double* HWY_RESTRICT wr, const double* HWY_RESTRICT wi,
                const double* HWY_RESTRICT xr, const double* HWY_RESTRICT xi, double* HWY_RESTRICT yr,
                double* HWY_RESTRICT yi) {
  // The radix becomes a template argument, fixing the array sizes and the butterfly when
  // compiling. Any r other than 2 or 3 runs as 5, so a radix of 4 must go to Radix4Stage instead.
  if (r == 2) MixedStageOfRadix<2>(l, s, wr, wi, xr, xi, yr, yi);
  else if (r == 3) MixedStageOfRadix<3>(l, s, wr, wi, xr, xi, yr, yi);
  else MixedStageOfRadix<5>(l, s, wr, wi, xr, xi, yr, yi);
}

// HWY_TARGET differs in each compiled copy, so calling this through the dispatch tells which copy
// was chosen.
std::int64_t Target() { return HWY_TARGET; }

}  // namespace HWY_NAMESPACE
}  // namespace fftstage
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace fftstage {
// Each export builds a table of the per-target copies, so it has to come after all of them have
// been compiled.
HWY_EXPORT(Radix4Stage);
HWY_EXPORT(MixedStage);
HWY_EXPORT(Target);
}  // namespace fftstage

void Radix4StageInVectors(int l, int stride, const double* wr, const double* wi, const double* xr, const double* xi,
                          double* yr, double* yi) {
  // The choice is made once per stage, outside the loops over p and q.
  HWY_DYNAMIC_DISPATCH(fftstage::Radix4Stage)(l, stride, wr, wi, xr, xi, yr, yi);
}

void MixedStageInVectors(int radix, int l, int stride, const double* wr, const double* wi, const double* xr,
                         const double* xi, double* yr, double* yi) {
  HWY_DYNAMIC_DISPATCH(fftstage::MixedStage)(radix, l, stride, wr, wi, xr, xi, yr, yi);
}

const char* FftStageTarget() { return hwy::TargetName(HWY_DYNAMIC_DISPATCH(fftstage::Target)()); }
#endif  // HWY_ONCE
