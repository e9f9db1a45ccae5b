// softdens and softstat for Python: the defined computations, called with the
// same arguments as from Octave and checked by the same rules in the same
// order, so that every accepted call gives the module's results bit for bit.
//
// An argument's shape is read as Octave would hold it: a number or a 0-d
// array is 1 x 1, a 1-d array of n values is 1 x n (a row), a 2-d array is
// rows x columns (values read in column order), more dimensions fold into the
// columns. Any real numeric array (float or integer) counts as a real double
// array, converted without changing a value; bool, complex, text and object
// arrays do not.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "core/softdata/soft_inputs.h"
#include "core/softdens/gauss_soft_integral.h"
#include "core/softstat/gauss_soft_moment.h"
#include "python/src/arrays.h"
#include "python/src/bindings.h"

namespace pyfront {

namespace {

using softdata::SoftFunction;
using softdata::SoftRule;

const char* const kSoftdensNames[] = {"softPdfType", "Nl", "Limi", "Prob", "Mean", "C", "AbsTol", "RelTol"};
const char* const kSoftstatNames[] = {"softPdfType", "Nl", "Limi", "Prob", "Mean", "C",
                                      "As",          "bs", "p",    "AbsTol", "RelTol"};

// One argument: its shape for the rules and, when it is real, its values in
// column order (kept alive here).
struct SoftArg {
  py::array values;
  softzone::ArgShape shape;
};

SoftArg readSoftArg(py::handle obj, const char* name) {
  const py::array a = asNdarray(obj, name);
  SoftArg arg;
  std::uint64_t rows = 1;
  std::uint64_t columns = 1;
  if (a.ndim() == 1) {
    columns = static_cast<std::uint64_t>(a.shape(0));
  } else if (a.ndim() >= 2) {
    rows = static_cast<std::uint64_t>(a.shape(0));
    for (py::ssize_t k = 1; k < a.ndim(); ++k) columns *= static_cast<std::uint64_t>(a.shape(k));
  }
  arg.shape.rows = rows;
  arg.shape.columns = columns;
  arg.shape.elements = rows * columns;
  const char kind = a.dtype().kind();
  const bool real = (kind == 'f' && a.dtype().itemsize() <= 8) || kind == 'i' || kind == 'u';
  if (real) {
    const DoubleArray read = readDoubles(a, name);
    // Column order, as the host holds arrays: the transpose's C order.
    arg.values = a.ndim() >= 2
                     ? py::reinterpret_steal<py::array>(
                           py::module_::import("numpy")
                               .attr("asfortranarray")(read.array)
                               .attr("ravel")("K")
                               .release())
                     : read.array;
    arg.shape.realDouble = true;
    arg.shape.data = static_cast<const double*>(arg.values.data());
  }
  return arg;
}

// A broken rule as a Python error: the wrong kind of array is a TypeError,
// every other rule a ValueError; the text is the module's.
[[noreturn]] void raiseRule(SoftFunction function, SoftRule rule) {
  const char* text = softdata::softMessage(function, rule).text;
  switch (rule) {
    case SoftRule::kKindClass:
    case SoftRule::kNlClass:
    case SoftRule::kLimiClass:
    case SoftRule::kProbClass:
    case SoftRule::kMeanClass:
    case SoftRule::kCClass:
    case SoftRule::kAsClass:
    case SoftRule::kBsClass:
    case SoftRule::kPClass:
    case SoftRule::kAbsTolClass:
    case SoftRule::kRelTolClass:
      throw py::type_error(text);
    default:
      throw py::value_error(text);
  }
}

// Checks the call and fills the computation's record, as the gateways do.
void readSoftInputs(SoftFunction function, const SoftArg* args, int count, softdata::SoftInputs& in) {
  softzone::ArgShape shapes[softdata::kSoftstatArgCount];
  for (int i = 0; i < count; ++i) shapes[i] = args[i].shape;
  const softdata::SoftCheck check =
      softdata::checkSoftCall({function, count, softdata::kSoftResultCount, shapes});
  if (check.rule != SoftRule::kNone) raiseRule(function, check.rule);
  in.softPdfType = check.softPdfType;
  in.Nl = check.Nl;
  const double* limi = shapes[softdata::kLimiArg].data;
  const double* prob = shapes[softdata::kProbArg].data;
  for (std::int32_t i = 0; i < check.limitCount; ++i) in.Limi[i] = limi[i];
  for (std::int32_t i = 0; i < check.valueCount; ++i) in.Prob[i] = prob[i];
  in.Mean = shapes[softdata::kMeanArg].data[0];
  in.C = shapes[softdata::kCArg].data[0];
  in.AbsTol = shapes[count - 2].data[0];
  in.RelTol = shapes[count - 1].data[0];
}

py::tuple resultTuple(const softdata::SoftResult& out) {
  return py::make_tuple(out.result, out.errEst, out.status);
}

py::tuple softdensCall(py::args a) {
  SoftArg args[softdata::kSoftdensArgCount];
  for (int i = 0; i < softdata::kSoftdensArgCount; ++i) args[i] = readSoftArg(a[static_cast<std::size_t>(i)], kSoftdensNames[i]);
  softdata::SoftInputs in{};
  readSoftInputs(SoftFunction::kSoftdens, args, softdata::kSoftdensArgCount, in);
  softdata::SoftResult out{0.0, 0.0, 0};
  {
    py::gil_scoped_release release;
    softdens::gaussSoftIntegral(in, out);
  }
  return resultTuple(out);
}

py::tuple softstatCall(py::args a) {
  SoftArg args[softdata::kSoftstatArgCount];
  for (int i = 0; i < softdata::kSoftstatArgCount; ++i) args[i] = readSoftArg(a[static_cast<std::size_t>(i)], kSoftstatNames[i]);
  softdata::SoftInputs in{};
  readSoftInputs(SoftFunction::kSoftstat, args, softdata::kSoftstatArgCount, in);
  const softstat::PowerFactor power{args[softdata::kAsArg].shape.data[0],
                                    args[softdata::kBsArg].shape.data[0],
                                    args[softdata::kPArg].shape.data[0]};
  softdata::SoftResult out{0.0, 0.0, 0};
  {
    py::gil_scoped_release release;
    softstat::gaussSoftMoment(in, power, out);
  }
  return resultTuple(out);
}

}  // namespace

void bindSoft(py::module_& m) {
  m.def("softdens", [](py::args a) {
    if (a.size() != softdata::kSoftdensArgCount) throw py::type_error("softdens takes 8 arguments");
    return softdensCall(a);
  });
  m.def("softstat", [](py::args a) {
    if (a.size() != softdata::kSoftstatArgCount) throw py::type_error("softstat takes 11 arguments");
    return softstatCall(a);
  });
}

}  // namespace pyfront
