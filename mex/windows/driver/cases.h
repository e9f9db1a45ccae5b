// Each function's table of cases, run on one module.
#ifndef MEX_WINDOWS_DRIVER_CASES_H
#define MEX_WINDOWS_DRIVER_CASES_H

#include "mex/windows/driver/module_loader.h"
#include "mex/windows/driver/reference_values.h"

namespace driver {

void runZonetest(const Module& m, Tally& t);
void runSoftdens(const Module& m, Tally& t);
// softdens, when given, is the softdens module, whose results softstat with a
// unit power factor must give bit for bit.
void runSoftstat(const Module& m, const Module* softdens, Tally& t);
// count random calls of the softdens or softstat module m: valid arguments of
// every kind, now and then a non-finite or non-positive Mean, C, As, bs or p,
// the same on every build; each call's three results are compared with the
// reference build's.
void runRandomSoft(const Module& m, int count, Tally& t);

}  // namespace driver

#endif  // MEX_WINDOWS_DRIVER_CASES_H
