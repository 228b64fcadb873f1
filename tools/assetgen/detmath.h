// Transcendental functions built only from IEEE basic operations. The C
// library picks different code paths per CPU (for instance FMA variants),
// which could change a few low bits; with these, generated files are the
// same on every x86-64 machine, not just on the one that built them.
// Accuracy is a little better than single precision, which is all we need.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace assetgen {
namespace dm {

constexpr double kPiD = 3.14159265358979323846;

// Exact 2^k for |k| < 1000.
inline double pow2i(int k) {
  uint64_t bits = static_cast<uint64_t>(k + 1023) << 52;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

inline double expD(double x) {
  if (x < -700) return 0;
  if (x > 700) x = 700;
  const double ln2Hi = 6.93147180369123816490e-01, ln2Lo = 1.90821492927058770002e-10;
  double k = std::floor(x * 1.4426950408889634 + 0.5);
  double r = (x - k * ln2Hi) - k * ln2Lo;  // |r| <= 0.35
  // 1/n! for n = 0 .. 11, evaluated with Horner's rule.
  const double c[12] = {1.0,       1.0,        1.0 / 2,     1.0 / 6,      1.0 / 24,      1.0 / 120,
                        1.0 / 720, 1.0 / 5040, 1.0 / 40320, 1.0 / 362880, 1.0 / 3628800, 1.0 / 39916800};
  double p = c[11];
  for (int i = 10; i >= 0; --i) p = p * r + c[i];
  return p * pow2i(static_cast<int>(k));
}

inline double logD(double x) {
  if (x <= 0) return -1e300;
  int e = 0;
  double m = std::frexp(x, &e);
  if (m < 0.70710678118654752) {
    m *= 2;
    --e;
  }
  double f = m - 1, s = f / (2 + f), s2 = s * s;  // |s| < 0.172
  // log(m) = 2 * (s + s^3/3 + s^5/5 + ...)
  double p = 1.0 / 19;
  for (int k = 17; k >= 1; k -= 2) p = p * s2 + 1.0 / k;
  return 2 * s * p + e * 0.69314718055994531;
}

// Reduces x by multiples of pi/2: r in [-pi/4, pi/4] and the quadrant.
inline double reduceQuarter(double x, int& quadrant) {
  double k = std::floor(x * 0.63661977236758134 + 0.5);
  const double hi = 1.57079632673412561417e+00, lo = 6.07710050650619224932e-11;
  quadrant = static_cast<int>(static_cast<long long>(k) & 3);
  return (x - k * hi) - k * lo;
}

inline double sinPoly(double r) {
  const double c[8] = {1.0,          -1.0 / 6,        1.0 / 120,          -1.0 / 5040,
                       1.0 / 362880, -1.0 / 39916800, 1.0 / 6227020800.0, -1.0 / 1307674368000.0};
  double r2 = r * r, p = c[7];
  for (int i = 6; i >= 0; --i) p = p * r2 + c[i];
  return p * r;
}
inline double cosPoly(double r) {
  const double c[8] = {1.0,         -1.0 / 2,       1.0 / 24,          -1.0 / 720,
                       1.0 / 40320, -1.0 / 3628800, 1.0 / 479001600.0, -1.0 / 87178291200.0};
  double r2 = r * r, p = c[7];
  for (int i = 6; i >= 0; --i) p = p * r2 + c[i];
  return p;
}

inline double sinD(double x) {
  int q;
  double r = reduceQuarter(x, q);
  switch (q) {
    case 0: return sinPoly(r);
    case 1: return cosPoly(r);
    case 2: return -sinPoly(r);
    default: return -cosPoly(r);
  }
}
inline double cosD(double x) {
  int q;
  double r = reduceQuarter(x, q);
  switch (q) {
    case 0: return cosPoly(r);
    case 1: return -sinPoly(r);
    case 2: return -cosPoly(r);
    default: return sinPoly(r);
  }
}

inline double atanD(double x) {
  bool neg = x < 0;
  if (neg) x = -x;
  bool inv = x > 1;
  if (inv) x = 1 / x;
  double base = 0;
  if (x > 0.41421356237309503) {  // tan(pi/8): shift by pi/4
    base = kPiD / 4;
    x = (x - 1) / (x + 1);
  }
  // atan(x) = x - x^3/3 + x^5/5 - ... for |x| <= 0.4143
  double x2 = x * x, p = -1.0 / 27;
  for (int k = 25; k >= 1; k -= 2) p = p * x2 + ((k / 2) % 2 ? -1.0 : 1.0) / k;
  double r = base + x * p;
  if (inv) r = kPiD / 2 - r;
  return neg ? -r : r;
}

inline double atan2D(double y, double x) {
  if (x > 0) return atanD(y / x);
  if (x < 0) return y >= 0 ? atanD(y / x) + kPiD : atanD(y / x) - kPiD;
  if (y > 0) return kPiD / 2;
  if (y < 0) return -kPiD / 2;
  return 0;
}

inline float exp(float x) { return static_cast<float>(expD(x)); }
inline float log(float x) { return static_cast<float>(logD(x)); }
inline float pow(float x, float y) { return x <= 0 ? 0.0f : static_cast<float>(expD(y * logD(x))); }
inline float sin(float x) { return static_cast<float>(sinD(x)); }
inline float cos(float x) { return static_cast<float>(cosD(x)); }
inline float atan2(float y, float x) { return static_cast<float>(atan2D(y, x)); }
inline float asin(float x) {
  double d = x;
  return static_cast<float>(atan2D(d, std::sqrt(std::fmax(0.0, 1 - d * d))));
}
inline float acos(float x) {
  double d = x;
  return static_cast<float>(atan2D(std::sqrt(std::fmax(0.0, 1 - d * d)), d));
}

}  // namespace dm
}  // namespace assetgen
