// The driver's report: one line per case, the tally, and the results' bit
// patterns, written to a values file by one build and compared, case by case,
// with those of another build read back from it.
#ifndef MEX_WINDOWS_DRIVER_REFERENCE_VALUES_H
#define MEX_WINDOWS_DRIVER_REFERENCE_VALUES_H

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace driver {

struct Tally {
  int passed = 0;
  int failed = 0;
  std::FILE* values = nullptr;
  // The reference build's values: "module | case" to the bit patterns.
  std::map<std::string, std::vector<std::string>> reference;
  bool compare = false;
  // The run the cases belong to ("x87 0x027F"), part of every case's module
  // name in the report and the values file; empty outside the runs.
  std::string pass;
};

// Counts a case and prints its line: passed when why is empty.
void report(Tally& t, const std::string& module, const std::string& name, const std::string& why);

// Writes a case's results to the values file, and compares them with the
// reference build's, as one more case: every bit, except that two
// not-a-numbers count as the same result whatever their signs and payloads
// (which of two not-a-number operands an operation passes on is the
// compiler's choice of operand order, on any build). A case without results
// has nothing to compare.
void recordValues(Tally& t, const std::string& module, const std::string& name,
                  const std::vector<double>& values);

// Reads a values file into the reference; false when it cannot be read.
bool readReference(Tally& t, const char* path);

}  // namespace driver

#endif  // MEX_WINDOWS_DRIVER_REFERENCE_VALUES_H
