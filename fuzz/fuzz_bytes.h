// The byte format shared by the harnesses and the seed writer: a reader that
// takes bytes from the front of a fuzz input (zeros once it runs out), the
// writer that builds the same bytes for a seed, and the table of values that
// one byte names.
//
// A value is one byte: 0..127 name the whole numbers -8..119 (vertex numbers,
// kinds, Nl and shapes near their limits), 128..254 name the entries of
// kSpecialValues (signed zeros, non-numbers, infinities, the 32-bit edges,
// tiny and huge magnitudes, fractions), and 255 is followed by the eight
// bytes of any double.
#ifndef FUZZ_FUZZ_BYTES_H
#define FUZZ_FUZZ_BYTES_H

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace fuzzbytes {

constexpr int kSmallIntBase = -8;      // value of byte 0
constexpr std::uint8_t kSpecialFirst = 128;
constexpr std::uint8_t kRawValue = 255;

// Values that one byte names; the list wraps around (byte 128 + k names entry
// k modulo its size).
inline const std::vector<double>& specialValues() {
  static const std::vector<double> values = {
      -0.0,
      std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      DBL_MAX,
      -DBL_MAX,
      DBL_MIN,
      std::numeric_limits<double>::denorm_min(),
      -std::numeric_limits<double>::denorm_min(),
      1e300,
      -1e300,
      1e16,
      1e10,
      -1e10,
      2147483647.0,
      2147483648.0,
      -2147483648.0,
      -2147483649.0,
      4294967297.0,
      0.5,
      -0.5,
      0.25,
      0.99,
      1.9,
      2.7,
      2.9,
      -2.9,
      4.9,
      101.9,
      1e-9,
      1.0 + 1e-9,
      1.0 - 1e-9,
      1e-10,
      5e-11,
      1.2207e-5,
      -1.2207e-5,
      1e-5,
      1.000005,
      1.00001,
      1.00002,
      1000.01,
      1000.000000005,
      1e-300,
      0.1,
      0.3,
      1.5,
      -1.5,
      3.5,
      1e-6,
      1e6,
  };
  return values;
}

// The double that one value byte (and, for kRawValue, the next eight) names.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ >= size_; }

  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

  // A byte folded into 0..count-1 (count > 0).
  unsigned below(unsigned count) { return static_cast<unsigned>(byte()) % count; }

  double rawDouble() {
    std::uint8_t b[sizeof(double)] = {};
    for (std::uint8_t& x : b) x = byte();
    double d;
    std::memcpy(&d, b, sizeof d);
    return d;
  }

  double value() {
    const std::uint8_t b = byte();
    if (b < kSpecialFirst) return static_cast<double>(kSmallIntBase + static_cast<int>(b));
    if (b == kRawValue) return rawDouble();
    const std::vector<double>& s = specialValues();
    return s[static_cast<std::size_t>(b - kSpecialFirst) % s.size()];
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Builds the bytes that a ByteReader reads back as the same values.
class ByteWriter {
 public:
  void byte(unsigned b) { bytes_.push_back(static_cast<std::uint8_t>(b)); }

  void rawDouble(double d) {
    std::uint8_t b[sizeof(double)];
    std::memcpy(b, &d, sizeof d);
    for (std::uint8_t x : b) bytes_.push_back(x);
  }

  // The shortest form of d: a whole number byte, a table byte, or raw.
  void value(double d) {
    const bool whole = d == std::floor(d) && !(d == 0.0 && std::signbit(d));
    if (whole && d >= kSmallIntBase && d < kSmallIntBase + 128) {
      byte(static_cast<unsigned>(static_cast<int>(d) - kSmallIntBase));
      return;
    }
    const std::vector<double>& s = specialValues();
    for (std::size_t k = 0; k < s.size() && k < kRawValue - kSpecialFirst; ++k) {
      if (std::memcmp(&s[k], &d, sizeof d) == 0) {
        byte(static_cast<unsigned>(kSpecialFirst + k));
        return;
      }
    }
    byte(kRawValue);
    rawDouble(d);
  }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace fuzzbytes

#endif  // FUZZ_FUZZ_BYTES_H
