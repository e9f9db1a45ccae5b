// Every message with which each module may end a call: the only texts a
// harness accepts from a failed call.
#ifndef FUZZ_MODULE_MESSAGES_H
#define FUZZ_MODULE_MESSAGES_H

#include <set>
#include <string>

namespace fuzzargs {

inline const std::set<std::string>& zonetestMessages() {
  static const std::set<std::string> m = {
      "zonetest requires at least 2 input arguments",
      "X must be (2 x N)",
      "node must be (2 x Nnode)",
      "X must be a real double array",
      "node must be a real double array",
      "edge must be a real double array",
      "edge must be (2 x Nedge)",
      "X has too many columns",
      "node has too many columns",
      "edge has too many columns",
      "edge must hold vertex numbers from 1 to Nnode",
  };
  return m;
}

// The messages both soft-data entries share.
inline std::set<std::string> softDensityMessages() {
  return {
      "Nl must be an integer",
      "softPdfType must not be empty",
      "softPdfType must be a real double array",
      "Nl must be a real double array",
      "Nl must be less than 101",
      "Limi must be a 1 by 3 vector",
      "Unacceptable value for softPdfType",
      "Limi must be a 1 by Nl vector",
      "Prob must be a 1 by Nl vector",
      "Prob must be a 1 by Nl-1 vector",
      "Mean must be a scalar",
      "C must a scalar",
      "Limi must be a real double array",
      "Prob must be a real double array",
      "Mean must be a real double array",
      "C must be a real double array",
      "AbsTol must be a real double array",
      "AbsTol must not be empty",
      "RelTol must be a real double array",
      "RelTol must not be empty",
      "Nl must be at least 1",
      "Limi(2) must be a positive finite step",
      "Limi(1) and Limi(3) must be finite",
      "Limi(3) must equal Limi(1)+(Nl-1)*Limi(2)",
  };
}

inline const std::set<std::string>& softdensMessages() {
  static const std::set<std::string> m = [] {
    std::set<std::string> s = softDensityMessages();
    s.insert("softdens requires 8 input arguments");
    s.insert("softdens requires 3 output argument");
    return s;
  }();
  return m;
}

inline const std::set<std::string>& softstatMessages() {
  static const std::set<std::string> m = [] {
    std::set<std::string> s = softDensityMessages();
    s.insert("softstat requires 11 input arguments");
    s.insert("softstat requires 3 output argument");
    s.insert("As must a scalar");
    s.insert("bs must a scalar");
    s.insert("p must a scalar");
    s.insert("As must be a real double array");
    s.insert("bs must be a real double array");
    s.insert("p must be a real double array");
    return s;
  }();
  return m;
}

}  // namespace fuzzargs

#endif  // FUZZ_MODULE_MESSAGES_H
