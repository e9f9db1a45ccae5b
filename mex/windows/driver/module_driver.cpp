// Loads the toolbox's modules by file name, as a host does, and calls each one
// on its table of cases through the stand-in host's plain C face: results,
// error exits with their messages, and zero or one requested results. Prints
// one line per case and closes with "N passed, N failed"; exits non-zero when
// any case failed.
//
//   module_driver [--values FILE] [--reference FILE] [--random=N] MODULE...
//
// Every case runs once under each of the x87 control words a host may leave
// (x87ControlWords), set before each call; a call must leave the control as
// it found it, on the error exit too, and loading a module must not change
// it. Besides their tables of cases, softdens and softstat run N random
// cases each (default 500), the same on every build.
//
// The function a module holds is its file name up to the first dot; a file
// name with ".mexw32" in it is the build that creates its logical results
// through mxCreateLogicalMatrix_700, any other the one that uses
// mxCreateLogicalMatrix. A trailing ".so" is not part of the name: the Linux
// builds of the same modules carry it.
//
// With --values, every result of the cases is also written to FILE as its
// exact bit pattern, one line per value; with --reference, each case's results
// must match, bit for bit, those another build of the modules wrote there.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mex/windows/driver/cases.h"
#include "mex/windows/driver/driver_calls.h"
#include "mex/windows/driver/module_loader.h"
#include "mex/windows/driver/reference_values.h"

int main(int argc, char** argv) {
  using namespace driver;
  Tally t;
  std::vector<Module> modules;
  int randomCases = 500;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.compare(0, 9, "--random=") == 0) {
      randomCases = std::atoi(arg.c_str() + 9);
      continue;
    }
    if (arg == "--values" && i + 1 < argc) {
      t.values = std::fopen(argv[++i], "w");
      if (t.values == nullptr) report(t, argv[i], "open the values file", "cannot write it");
      continue;
    }
    if (arg == "--reference" && i + 1 < argc) {
      ++i;
      report(t, argv[i], "read the reference values",
             readReference(t, argv[i]) ? "" : "cannot read it");
      continue;
    }
    const std::string file = baseName(arg);
    Module m{arg, file.substr(0, file.find('.')), file.find(".mexw32") != std::string::npos,
             nullptr};
    std::string why;
    if (m.function != "zonetest" && m.function != "softdens" && m.function != "softstat") {
      why = "not a module of this toolbox";
    } else {
      // Under the last control word, which is not a MinGW program's own, so
      // that a module runtime resetting the x87 unit shows.
      setX87ControlWord(x87ControlWords().back());
      const FpControl before = fpControl();
      m.entry = loadEntry(arg, why);
      if (why.empty()) why = fpChange(before, fpControl());
      restoreFpControl(before);
    }
    report(t, file, "load and find mexFunction", why);
    if (m.entry != nullptr) modules.push_back(m);
  }
  if (modules.empty()) report(t, "module_driver", "modules given", "no module to run");

  const Module* softdens = nullptr;
  for (const Module& m : modules)
    if (m.function == "softdens") softdens = &m;
  for (unsigned word : x87ControlWords()) {
    setX87ControlWord(word);
    t.pass = word != 0 ? "x87 " + showControlWord(word) : "";
    for (const Module& m : modules) {
      if (m.function == "zonetest") runZonetest(m, t);
      if (m.function == "softdens") runSoftdens(m, t);
      if (m.function == "softstat") runSoftstat(m, softdens, t);
      if (m.function != "zonetest") runRandomSoft(m, randomCases, t);
    }
  }
  t.pass.clear();

  if (t.values != nullptr) std::fclose(t.values);
  std::printf("%d passed, %d failed\n", t.passed, t.failed);
  std::fflush(stdout);
  return t.failed == 0 ? 0 : 1;
}
