/*
 * Prints and counts case outcomes, and carries exact results between builds as text lines of the
 * form "module | case | index | bits". recordValues writes those lines and, once readReference has
 * set compare, looks the case up under the same "module | case" key. The reference must therefore
 * be read before the cases run, and both runs need the same pass label, since it is part of the
 * key.
 */
#include "mex/windows/driver/reference_values.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "mex/windows/driver/driver_calls.h"

namespace driver {

namespace {

// The module's name with the run's: "softdens.mexw32 [x87 0x027F]".
std::string label(const Tally& t, const std::string& module) {
  return t.pass.empty() ? module : module + " [" + t.pass + "]";
}

// True for the 16 hexadecimal digits of a not-a-number.
bool isNanBits(const std::string& bits) {
  const std::uint64_t b = std::strtoull(bits.c_str(), nullptr, 16);
  // An infinity also has all exponent bits set, so the fraction must be nonzero too:
  // 7ff0000000000000 is rejected, 7ff8000000000000 accepted.
  return (b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (b & 0x000FFFFFFFFFFFFFull) != 0;
}

}  // namespace

void report(Tally& t, const std::string& module, const std::string& name, const std::string& why) {
  const std::string shown = label(t, module);
  if (why.empty()) {
    ++t.passed;
    std::printf("ok   %s: %s\n", shown.c_str(), name.c_str());
  } else {
    ++t.failed;
    std::printf("FAIL %s: %s: %s\n", shown.c_str(), name.c_str(), why.c_str());
  }
}

// The bit pattern of v as 16 hexadecimal digits.
std::string hexBits(double v) {
  const std::uint64_t b = bitsOf(v);
  char text[24];
  // High half first, zero-padded, so 1.0 gives "3ff0000000000000" on any byte order.
  std::snprintf(text, sizeof text, "%08x%08x", static_cast<unsigned>(b >> 32),
                static_cast<unsigned>(b & 0xffffffffu));
  return text;
}

void recordValues(Tally& t, const std::string& module, const std::string& name,
                  const std::vector<double>& values) {
  if (values.empty()) return;
  const std::string shown = label(t, module);
  std::vector<std::string> bits;
  for (double v : values) bits.push_back(hexBits(v));
  if (t.values != nullptr) {
    for (std::size_t i = 0; i < bits.size(); ++i)
      std::fprintf(t.values, "%s | %s | %u | %s\n", shown.c_str(), name.c_str(),
                   static_cast<unsigned>(i), bits[i].c_str());
  }
  if (!t.compare) return;
  std::string why;
  const auto found = t.reference.find(shown + " | " + name);
  if (found == t.reference.end()) {
    why = "no values of the reference build";
  } else if (found->second.size() != bits.size()) {
    why = std::to_string(bits.size()) + " values, the reference build " +
          std::to_string(found->second.size());
  } else {
    // Stops at the first difference; the message counts values from 1, the values file from 0.
    for (std::size_t i = 0; i < bits.size() && why.empty(); ++i)
      if (bits[i] != found->second[i] && !(isNanBits(bits[i]) && isNanBits(found->second[i])))
        why = "value " + std::to_string(i + 1) + " is " + bits[i] + ", the reference build's " +
              found->second[i];
  }
  report(t, module, name + ": same bits as the reference build", why);
}

bool readReference(Tally& t, const char* path) {
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) return false;
  char line[1024];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Splitting from the right keeps a case name that itself contains " | " whole within the key.
    const std::size_t last = text.rfind(" | ");
    const std::size_t index = last == std::string::npos ? last : text.rfind(" | ", last - 1);
    if (index == std::string::npos) continue;
    // The index is dropped, so a value's position comes from the order of the lines in the file.
    t.reference[text.substr(0, index)].push_back(text.substr(last + 3));
  }
  std::fclose(f);
  // Set even when the file held no usable line; each case with values then fails for want of a
  // reference.
  t.compare = true;
  return true;
}

}  // namespace driver
