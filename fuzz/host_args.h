// A gateway call as bytes: the requested-output count, the argument count and
// each argument's class, shape and values, decoded into stand-in host arrays
// (ArgReader) or written for a seed (ArgWriter), plus the checks every call
// must pass whatever its inputs.
//
// Call layout: nlhs byte (mod 6), nrhs byte (mod argCount + 3), then per
// argument: class byte, rows byte, columns byte, then for a double or complex
// array one value per element (fuzz_bytes.h) until the input runs out.
//   class byte: below 160 a real double array; otherwise (byte - 160) mod 6
//   picks logical, int32, char, single, complex or sparse.
//   shape byte: below 250 the count itself; 250..255 name the huge counts of
//   kHugeDims, kept only for sparse arrays (which hold no data), folded to
//   0..7 for the others. A dense array is cut to at most kMaxElements.
#ifndef FUZZ_HOST_ARGS_H
#define FUZZ_HOST_ARGS_H

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_bytes.h"
#include "mex/host/standin/standin.h"

namespace fuzzargs {

enum class ArgKind { kDouble, kLogical, kInt32, kChar, kSingle, kComplex, kSparse };

constexpr unsigned kDoubleClassBytes = 160;
constexpr unsigned kOtherKinds = 6;
constexpr unsigned kPlainDimBytes = 250;
constexpr std::size_t kHugeDims[] = {1000, 65535, 2147483647u, 2147483648u, 4294967297u,
                                     3000000000u};
constexpr std::size_t kMaxElements = 20000;

// One decoded call.
struct HostCall {
  int nlhs = 0;
  std::vector<const mxArray*> inputs;
};

// Decodes one shape byte for an array of the given kind.
inline std::size_t decodeDim(std::uint8_t b, ArgKind kind) {
  if (b < kPlainDimBytes) return b;
  if (kind == ArgKind::kSparse) return kHugeDims[b - kPlainDimBytes];
  return b % 8u;
}

// Decodes one argument.
inline const mxArray* readArg(fuzzbytes::ByteReader& in) {
  const std::uint8_t c = in.byte();
  ArgKind kind = ArgKind::kDouble;
  if (c >= kDoubleClassBytes) kind = static_cast<ArgKind>(1 + (c - kDoubleClassBytes) % kOtherKinds);
  std::size_t m = decodeDim(in.byte(), kind);
  std::size_t n = decodeDim(in.byte(), kind);
  if (kind == ArgKind::kSparse) return standin::makeSparse(m, n);
  if (m * n > kMaxElements) n = kMaxElements / (m > 0 ? m : 1);
  std::vector<double> values;
  if (kind == ArgKind::kDouble || kind == ArgKind::kComplex) {
    for (std::size_t i = 0; i < m * n && !in.empty(); ++i) values.push_back(in.value());
  }
  switch (kind) {
    case ArgKind::kDouble: return standin::makeDouble(m, n, values);
    case ArgKind::kComplex: return standin::makeComplex(m, n, values);
    case ArgKind::kLogical: return standin::makeClass(standin::ClassId::kLogical, m, n);
    case ArgKind::kInt32: return standin::makeClass(standin::ClassId::kInt32, m, n);
    case ArgKind::kChar: return standin::makeClass(standin::ClassId::kChar, m, n);
    case ArgKind::kSingle: return standin::makeClass(standin::ClassId::kSingle, m, n);
    case ArgKind::kSparse: break;
  }
  return standin::makeSparse(m, n);
}

// Decodes a whole call for an entry that takes argCount arguments.
inline HostCall readCall(fuzzbytes::ByteReader& in, int argCount) {
  HostCall call;
  call.nlhs = static_cast<int>(in.below(6));
  const unsigned nrhs = in.below(static_cast<unsigned>(argCount) + 3);
  for (unsigned i = 0; i < nrhs; ++i) call.inputs.push_back(readArg(in));
  return call;
}

// Writes calls in the layout above.
class ArgWriter {
 public:
  ArgWriter(int nlhs, int nrhs) {
    out_.byte(static_cast<unsigned>(nlhs));
    out_.byte(static_cast<unsigned>(nrhs));
  }

  // A real double array with the given values (column-major; missing ones
  // are zero, since the reader takes one value per element).
  ArgWriter& doubles(std::size_t m, std::size_t n, const std::vector<double>& values) {
    out_.byte(0);
    out_.byte(static_cast<unsigned>(m));
    out_.byte(static_cast<unsigned>(n));
    for (std::size_t i = 0; i < m * n; ++i) out_.value(i < values.size() ? values[i] : 0.0);
    return *this;
  }
  ArgWriter& scalar(double v) { return doubles(1, 1, {v}); }
  ArgWriter& row(const std::vector<double>& values) { return doubles(1, values.size(), values); }

  // An array of another kind, given by its shape bytes; a complex one gets
  // zero real parts.
  ArgWriter& other(ArgKind kind, unsigned mByte, unsigned nByte) {
    out_.byte(kDoubleClassBytes + static_cast<unsigned>(kind) - 1);
    out_.byte(mByte);
    out_.byte(nByte);
    if (kind == ArgKind::kComplex) {
      for (std::size_t i = 0; i < decodeDim(static_cast<std::uint8_t>(mByte), kind) *
                                      decodeDim(static_cast<std::uint8_t>(nByte), kind);
           ++i)
        out_.value(0.0);
    }
    return *this;
  }

  const std::vector<std::uint8_t>& bytes() const { return out_.bytes(); }

 private:
  fuzzbytes::ByteWriter out_;
};

// Ends the run with a report when a rule is broken, so that libFuzzer keeps the
// input that broke it.
[[noreturn]] void fail(const char* what, const std::string& detail = "");

// The rules every call of a gateway keeps, whatever its inputs: it ends with
// one of the module's messages, leaving nothing behind (no array created, no
// host block requested), or it returns with every host block released, no
// store past the offered slots and nothing printed.
void checkCommon(const standin::CallResult& r, const std::set<std::string>& messages);

// A point's place and its expected and actual flags, for a report.
std::string describePoint(double x, double y, int wantIn, int wantOn, int gotIn, int gotOn);

// The bit pattern of a double, so that two results compare exactly (a
// non-number equals itself).
std::uint64_t bitsOf(double d);

}  // namespace fuzzargs

#endif  // FUZZ_HOST_ARGS_H
