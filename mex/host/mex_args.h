// What the gateways share in reading their arguments: an argument as the
// core's checks take it.
#ifndef MEX_HOST_MEX_ARGS_H
#define MEX_HOST_MEX_ARGS_H

#include "core/args.h"
#include "mex/host/mexhost.h"

namespace mexhost {

// A real, full double array: the only kind whose data is read as doubles.
inline bool isRealDouble(const mxArray* a) {
  return mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a);
}

// The argument's rows, columns and class, and its data when it is a real
// double array. elements is rows * columns, which is every host array's
// element count.
inline softzone::ArgShape shapeOf(const mxArray* a) {
  softzone::ArgShape s;
  s.rows = mxGetM(a);
  s.columns = mxGetN(a);
  s.elements = s.rows * s.columns;
  s.realDouble = isRealDouble(a);
  if (s.realDouble) s.data = mxGetPr(a);
  return s;
}

}  // namespace mexhost

#endif  // MEX_HOST_MEX_ARGS_H
