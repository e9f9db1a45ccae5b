// refmath: the copies of the x86-64 GNU C Library's exp and pow give the
// library's bits on every kind of argument, in the build the library runs;
// exact cases and special values give their closed forms in both copies; the
// square root is the correctly rounded one.
#include "core/refmath/refmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

std::uint64_t bitsOf(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

double fromBits(std::uint64_t b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

#if defined(__x86_64__) && defined(__GLIBC__)
constexpr bool kReferenceLibrary = true;
#else
constexpr bool kReferenceLibrary = false;
#endif

// Arguments where the library's two builds round differently (found by
// comparing the two copies), so that a result tells which build computed it.
constexpr double kExpTell = -0x1.7a35ab489c546p+2;
constexpr double kPowTellX = 0x1.a552a06416ad2p+2;
constexpr double kPowTellY = 0x1.60b834869a394p+0;

// The build the C library runs in this process: the copy whose result it gives
// at the telling argument (the library may be held to its plain build).
refmath::LibraryBuild runningBuild() {
  volatile double x = kExpTell;
  return bitsOf(std::exp(x)) == bitsOf(refmath::expFused(x)) ? refmath::LibraryBuild::kFused
                                                                : refmath::LibraryBuild::kPlain;
}

double copyExp(refmath::LibraryBuild b, double x) {
  return b == refmath::LibraryBuild::kFused ? refmath::expFused(x) : refmath::expPlain(x);
}

double copyPow(refmath::LibraryBuild b, double x, double y) {
  return b == refmath::LibraryBuild::kFused ? refmath::powFused(x, y) : refmath::powPlain(x, y);
}

// splitmix64, for arguments that are the same on every run.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
};

// Exponents of every kind: any bits (not-a-numbers and infinities among them),
// the Gaussian factor's -(q / 2), results down to the subnormal range and up to
// overflow, and arguments near zero.
double expArgument(int family, Random& r) {
  switch (family) {
    case 0: return fromBits(r.next());
    case 1: return -r.unit() * 40.0;
    case 2: return -r.unit() * 760.0;
    case 3: return -708.0 - r.unit() * 38.0;
    case 4: return 700.0 + r.unit() * 10.0;
    case 5: return (r.unit() - 0.5) * 1e-6;
    default: return -(r.unit() * r.unit() * 10.0) * 0.5;
  }
}
constexpr int kExpFamilies = 7;

// Bases and exponents of every kind: any bits, the power factor's positive
// bases with real, whole and fractional exponents, negative bases, bases near 1
// with large exponents, subnormal bases, and results beyond the range.
void powArguments(int family, Random& r, double& x, double& y) {
  switch (family) {
    case 0: x = fromBits(r.next()); y = fromBits(r.next()); return;
    case 1: x = r.unit() * 8.0 + 1e-3; y = r.unit() * 6.0 - 3.0; return;
    case 2: x = r.unit() * 4.0; y = std::floor(r.unit() * 9.0) - 4.0; return;
    case 3: x = -r.unit() * 4.0; y = std::floor(r.unit() * 9.0) - 4.0; return;
    case 4: x = 1.0 + (r.unit() - 0.5) * 1e-3; y = (r.unit() - 0.5) * 2e4; return;
    case 5: x = fromBits(r.next() & 0x000FFFFFFFFFFFFFull); y = r.unit() * 2.0 - 1.0; return;
    case 6: x = r.unit() * 1e3; y = (r.unit() - 0.5) * 300.0; return;
    case 7: x = r.unit() * 3.0; y = r.unit() * 0.999; return;
    default: x = -r.unit() * 3.0; y = r.unit() * 3.0; return;
  }
}
constexpr int kPowFamilies = 9;

constexpr int kPerFamily = 200000;

TEST(Refmath, CopyOfTheRunningBuildGivesTheLibrarysBits) {
  if (!kReferenceLibrary) GTEST_SKIP() << "not the x86-64 GNU C Library";
  const refmath::LibraryBuild build = runningBuild();
  for (int family = 0; family < kExpFamilies; ++family) {
    Random r{0x5EED0000u + static_cast<unsigned>(family)};
    int differ = 0;
    for (int i = 0; i < kPerFamily; ++i) {
      volatile double x = expArgument(family, r);
      const double mine = copyExp(build, x);
      const double library = std::exp(x);
      if (bitsOf(mine) != bitsOf(library) && differ++ < 3)
        ADD_FAILURE() << "exp(" << std::hexfloat << x << "): " << mine << ", the library "
                      << library;
    }
    EXPECT_EQ(differ, 0) << "exp, family " << family;
  }
  for (int family = 0; family < kPowFamilies; ++family) {
    Random r{0x5EED1000u + static_cast<unsigned>(family)};
    int differ = 0;
    for (int i = 0; i < kPerFamily; ++i) {
      double a = 0;
      double b = 0;
      powArguments(family, r, a, b);
      volatile double x = a;
      volatile double y = b;
      const double mine = copyPow(build, x, y);
      const double library = std::pow(x, y);
      if (bitsOf(mine) != bitsOf(library) && differ++ < 3)
        ADD_FAILURE() << "pow(" << std::hexfloat << x << ", " << y << "): " << mine
                      << ", the library " << library;
    }
    EXPECT_EQ(differ, 0) << "pow, family " << family;
  }
}

TEST(Refmath, PicksTheLibrarysBuild) {
  if (!kReferenceLibrary) GTEST_SKIP() << "not the x86-64 GNU C Library";
  if (std::getenv("GLIBC_TUNABLES") != nullptr) GTEST_SKIP() << "the library's choice is held";
  EXPECT_EQ(refmath::libraryBuild(), runningBuild());
  volatile double x = kPowTellX;
  volatile double y = kPowTellY;
  EXPECT_EQ(bitsOf(std::pow(x, y)), bitsOf(copyPow(refmath::libraryBuild(), x, y)));
}

TEST(Refmath, TheTwoBuildsDifferWhereTheLibrarysDo) {
  if (refmath::libraryBuild() != refmath::LibraryBuild::kFused)
    GTEST_SKIP() << "no fused multiply-add here";
  EXPECT_EQ(bitsOf(refmath::expPlain(kExpTell)), 0x3F663A91094E6844u);
  EXPECT_EQ(bitsOf(refmath::expFused(kExpTell)), 0x3F663A91094E6845u);
  EXPECT_EQ(bitsOf(refmath::powPlain(kPowTellX, kPowTellY)), 0x402AD564DD615006u);
  EXPECT_EQ(bitsOf(refmath::powFused(kPowTellX, kPowTellY)), 0x402AD564DD615005u);
}

struct ExpCase {
  std::uint64_t x, expected;
};

struct PowCase {
  std::uint64_t x, y, expected;
};

constexpr std::uint64_t kInf = 0x7FF0000000000000u;
constexpr std::uint64_t kNegInf = 0xFFF0000000000000u;
constexpr std::uint64_t kDefaultNan = 0xFFF8000000000000u;  // x86's, of an invalid operation
constexpr std::uint64_t kOne = 0x3FF0000000000000u;

// Exact results and special values, the same in both builds: the closed form
// where there is one, the rules of the library's special cases otherwise.
TEST(Refmath, SpecialValuesInBothBuilds) {
  const ExpCase expCases[] = {
      {0x0000000000000000u, kOne},                 // exp(0) = 1
      {0x8000000000000000u, kOne},                 // exp(-0) = 1
      {kNegInf, 0x0000000000000000u},              // exp(-inf) = +0
      {kInf, kInf},                                // exp(inf) = inf
      {0x7FF8000000000123u, 0x7FF8000000000123u},  // a quiet NaN passes with its payload
      {0xFFF0000000000456u, 0xFFF8000000000456u},  // a signalling one is quietened
      {bitsOf(1e-300), kOne},                      // 1 + x rounds to 1
      {bitsOf(709.8), kInf},                       // beyond the largest double
      {bitsOf(-745.2), 0x0000000000000000u},       // below the least subnormal
      {bitsOf(-745.13), 0x0000000000000001u},      // 2^-1074
      {bitsOf(1.0), 0x4005BF0A8B145769u},          // e, correctly rounded
  };
  for (const ExpCase& c : expCases) {
    EXPECT_EQ(bitsOf(refmath::expPlain(fromBits(c.x))), c.expected) << std::hex << c.x;
    EXPECT_EQ(bitsOf(refmath::expFused(fromBits(c.x))), c.expected) << std::hex << c.x;
  }
  const PowCase powCases[] = {
      {bitsOf(2.0), bitsOf(10.0), bitsOf(1024.0)},
      {bitsOf(-2.0), bitsOf(3.0), bitsOf(-8.0)},           // odd power of a negative base
      {bitsOf(-2.0), bitsOf(-2.0), bitsOf(0.25)},          // even power
      {bitsOf(-2.0), bitsOf(0.5), kDefaultNan},            // fractional power of one
      {bitsOf(4.0), bitsOf(0.5), bitsOf(2.0)},
      {0x0000000000000001u, bitsOf(0.5), bitsOf(0x1p-537)},  // subnormal base
      {0x0000000000000000u, bitsOf(-1.0), kInf},           // poles
      {0x8000000000000000u, bitsOf(-1.0), kNegInf},
      {0x8000000000000000u, bitsOf(-2.0), kInf},
      {0x0000000000000000u, 0x0000000000000000u, kOne},    // 0^0 = 1
      {kNegInf, bitsOf(3.0), kNegInf},
      {kNegInf, bitsOf(-3.0), 0x8000000000000000u},
      {bitsOf(0.5), kInf, 0x0000000000000000u},
      {bitsOf(2.0), kInf, kInf},
      {bitsOf(2.0), kNegInf, 0x0000000000000000u},
      {bitsOf(-1.0), kInf, kOne},
      {kOne, 0x7FF8000000000007u, kOne},                   // 1^NaN = 1
      {0x7FF8000000000007u, 0x0000000000000000u, kOne},    // NaN^0 = 1
      {0x7FF0000000000007u, 0x0000000000000000u, 0x7FF8000000000007u},  // but not a signalling NaN
      {0x7FF8000000000001u, 0xFFF8000000000002u, 0x7FF8000000000001u},  // the base's NaN first
      {bitsOf(2.0), bitsOf(1e-70), kOne},                  // 1 + y log x rounds to 1
      {bitsOf(1e300), bitsOf(2.0), kInf},
      {bitsOf(1e-300), bitsOf(2.0), 0x0000000000000000u},
      {bitsOf(-1e300), bitsOf(3.0), kNegInf},              // with the sign of an odd power
  };
  for (const PowCase& c : powCases) {
    EXPECT_EQ(bitsOf(refmath::powPlain(fromBits(c.x), fromBits(c.y))), c.expected)
        << std::hex << c.x << " " << c.y;
    EXPECT_EQ(bitsOf(refmath::powFused(fromBits(c.x), fromBits(c.y))), c.expected)
        << std::hex << c.x << " " << c.y;
  }
}

TEST(Refmath, SquareRootIsCorrectlyRounded) {
  EXPECT_EQ(bitsOf(refmath::sqrt(2.0)), 0x3FF6A09E667F3BCDu);
  EXPECT_EQ(refmath::sqrt(6.25), 2.5);
  EXPECT_EQ(bitsOf(refmath::sqrt(-0.0)), 0x8000000000000000u);
  EXPECT_EQ(bitsOf(refmath::sqrt(-1.0)), kDefaultNan);
  EXPECT_EQ(bitsOf(refmath::sqrt(fromBits(kInf))), kInf);
  EXPECT_EQ(bitsOf(refmath::sqrt(fromBits(0x7FF8000000000009u))), 0x7FF8000000000009u);
}

}  // namespace
