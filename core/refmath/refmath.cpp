// The copies of the x86-64 GNU C Library's two builds of exp and pow, and the
// choice between them that the library makes from the processor's features.
#include "core/refmath/refmath.h"

#include "core/refmath/exp_pow_kernels.h"

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#define REFMATH_X86 1
#else
#define REFMATH_X86 0
#endif

namespace refmath {

namespace {

// The instructions the fused build runs on.
enum class FusedIsa { kNone, kFma3, kFma4 };

#if REFMATH_X86

struct CpuidRegisters {
  unsigned eax, ebx, ecx, edx;
};

CpuidRegisters cpuid(unsigned leaf, unsigned subleaf) {
  CpuidRegisters r;
  __asm__ volatile("cpuid" : "=a"(r.eax), "=b"(r.ebx), "=c"(r.ecx), "=d"(r.edx)
                   : "a"(leaf), "c"(subleaf));
  return r;
}

// The library's test (sysdeps/x86/cpu-features.c): FMA3, AVX2 and FMA4 count
// only when AVX does, that is when the processor has it and the system saves
// the XMM and YMM registers (XCR0 bits 1 and 2); FMA3 with AVX2 comes first.
FusedIsa detectFusedIsa() {
  const unsigned maxLeaf = cpuid(0, 0).eax;
  if (maxLeaf < 1) return FusedIsa::kNone;
  const unsigned ecx1 = cpuid(1, 0).ecx;
  const bool osxsave = (ecx1 & (1u << 27)) != 0;
  const bool avx = (ecx1 & (1u << 28)) != 0;
  const bool fma3 = (ecx1 & (1u << 12)) != 0;
  if (!osxsave || !avx) return FusedIsa::kNone;
  unsigned xcr0;
  unsigned xcr0High;
  __asm__ volatile("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
  if ((xcr0 & 6u) != 6u) return FusedIsa::kNone;
  const bool avx2 = maxLeaf >= 7 && (cpuid(7, 0).ebx & (1u << 5)) != 0;
  if (fma3 && avx2) return FusedIsa::kFma3;
  if (cpuid(0x80000000u, 0).eax >= 0x80000001u &&
      (cpuid(0x80000001u, 0).ecx & (1u << 16)) != 0)
    return FusedIsa::kFma4;
  return FusedIsa::kNone;
}

// Decided once, when the module is loaded.
const FusedIsa gFusedIsa = detectFusedIsa();

__attribute__((target("fma"))) double expFma3(double x) { return glibc::expKernel<true>(x); }
__attribute__((target("fma4"))) double expFma4(double x) { return glibc::expKernel<true>(x); }
__attribute__((target("fma"))) double powFma3(double x, double y) {
  return glibc::powKernel<true>(x, y);
}
__attribute__((target("fma4"))) double powFma4(double x, double y) {
  return glibc::powKernel<true>(x, y);
}

#else

const FusedIsa gFusedIsa = FusedIsa::kNone;

#endif

}  // namespace

LibraryBuild libraryBuild() {
  return gFusedIsa == FusedIsa::kNone ? LibraryBuild::kPlain : LibraryBuild::kFused;
}

double expPlain(double x) { return glibc::expKernel<false>(x); }

double powPlain(double x, double y) { return glibc::powKernel<false>(x, y); }

// Without the instructions of the fused build, its copy is not available and
// the plain one answers.
double expFused(double x) {
#if REFMATH_X86
  if (gFusedIsa == FusedIsa::kFma3) return expFma3(x);
  if (gFusedIsa == FusedIsa::kFma4) return expFma4(x);
#endif
  return expPlain(x);
}

double powFused(double x, double y) {
#if REFMATH_X86
  if (gFusedIsa == FusedIsa::kFma3) return powFma3(x, y);
  if (gFusedIsa == FusedIsa::kFma4) return powFma4(x, y);
#endif
  return powPlain(x, y);
}

#if REFMATH_OWN_FUNCTIONS

double exp(double x) {
  if (gFusedIsa == FusedIsa::kNone) return glibc::expKernel<false>(x);
  return expFused(x);
}

double pow(double x, double y) {
  if (gFusedIsa == FusedIsa::kNone) return glibc::powKernel<false>(x, y);
  return powFused(x, y);
}

#endif

}  // namespace refmath
