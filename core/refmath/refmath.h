// The exponential, the power and the square root of the soft-data
// computations, with the bits of the reference build (the 64-bit Linux build,
// whose C library is the GNU C Library for x86-64) on every build.
//
// On x86-64 with the GNU C Library these are the library's own functions, so
// the reference build computes exactly what it always has. On 32-bit x86 the C
// libraries compute exp and pow on the x87 unit, whose results depend on the
// precision the host has set in the x87 control word; there these are the
// project's copy of the x86-64 library's algorithms (exp_pow_kernels.h), in
// SSE2 arithmetic, and the square root is the SSE2 instruction. Elsewhere they
// are the C library's.
//
// Rules a caller relies on:
// - exp(x) and pow(x, y) return, for every argument (zeros, infinities and
//   not-a-numbers with their payloads included), the bits that the x86-64 GNU
//   C Library 2.28 and later returns for it on the same processor: the library
//   has two builds, a plain one and one with fused multiply-adds that it picks
//   when the processor has FMA3 with AVX2 (or FMA4), and so does this copy
//   (libraryBuild). sqrt is the correctly rounded square root, x86's default
//   not-a-number for a negative argument.
// - They read no floating-point state but the rounding mode (to nearest, as
//   the whole toolbox assumes), change none, and never set errno. The x87
//   control word plays no part.
// - They are pure functions and may be called from any thread.
#ifndef CORE_REFMATH_REFMATH_H
#define CORE_REFMATH_REFMATH_H

#include <cmath>

#if defined(__i386__) && defined(__GNUC__) && defined(__SSE2_MATH__)
#define REFMATH_OWN_FUNCTIONS 1
#else
#define REFMATH_OWN_FUNCTIONS 0
#endif

namespace refmath {

// The x86-64 library's two builds of exp and pow.
enum class LibraryBuild {
  kPlain,  // each operation rounded on its own (SSE2, or AVX encoding)
  kFused,  // fused multiply-adds (FMA3 with AVX2, or FMA4)
};

// The build the x86-64 library picks on this processor: fused when the
// processor reports FMA3 and AVX2, or FMA4, and the system saves the AVX
// registers; plain otherwise and on processors other than x86.
LibraryBuild libraryBuild();

// The copy of each build. On a processor where libraryBuild() is kPlain the
// fused copy cannot run, and the fused functions give the plain build's values.
double expPlain(double x);
double powPlain(double x, double y);
double expFused(double x);
double powFused(double x, double y);

#if REFMATH_OWN_FUNCTIONS

// The copy of the build the x86-64 library picks on this processor.
double exp(double x);
double pow(double x, double y);

// The SSE2 square root.
inline double sqrt(double x) {
  double r;
  __asm__("sqrtsd %1, %0" : "=x"(r) : "x"(x));
  return r;
}

#else

inline double exp(double x) { return std::exp(x); }
inline double pow(double x, double y) { return std::pow(x, y); }
inline double sqrt(double x) { return std::sqrt(x); }

#endif

}  // namespace refmath

#endif  // CORE_REFMATH_REFMATH_H
