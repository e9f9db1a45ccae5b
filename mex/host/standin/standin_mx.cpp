// The mx half of the stand-in host: arrays, host-managed memory with its
// bookkeeping, the error exit and the call driver.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mex/host/standin/standin.h"
#include "mex/host/standin/standin_core.h"

struct mxArray {
  standin::ClassId cls;
  bool complex;
  bool sparse;
  std::size_t m;
  std::size_t n;
  unsigned char* data;  // exactly m·n elements; nullptr when empty
  double* imag;         // complex arrays only
};

namespace {

struct Block {
  void* ptr;
  std::size_t bytes;
  bool live;
};

struct HostState {
  std::vector<mxArray*> arrays;
  std::vector<Block> blocks;
  std::vector<standin::Request> requests;
  std::vector<std::string> console;
  std::vector<std::string> created;
  bool badFree = false;
  bool inCall = false;
  std::string message;
};

HostState& state() {
  static HostState s;
  return s;
}

std::jmp_buf gJump;

// Bytes per element of each class.
std::size_t elementSize(standin::ClassId cls) {
  switch (cls) {
    case standin::ClassId::kDouble: return 8;
    case standin::ClassId::kInt32: return 4;
    case standin::ClassId::kSingle: return 4;
    case standin::ClassId::kChar: return 2;
    case standin::ClassId::kLogical: return 1;
  }
  return 1;
}

// Makes an array whose data block holds exactly its elements, filled with fill.
mxArray* newArray(standin::ClassId cls, std::size_t m, std::size_t n, unsigned char fill) {
  auto* a = new mxArray{cls, false, false, m, n, nullptr, nullptr};
  const std::size_t bytes = m * n * elementSize(cls);
  if (bytes > 0) {
    a->data = new unsigned char[bytes];
    std::memset(a->data, fill, bytes);
  }
  state().arrays.push_back(a);
  return a;
}

void destroy(mxArray* a) {
  delete[] a->data;
  delete[] a->imag;
  delete a;
}

// Runs the entry with the error exit armed; returns true when it was taken.
// Kept free of C++ objects so that the jump skips no destructor here.
bool invokeGuarded(standin::Entry entry, int nlhs, mxArray** plhs, int nrhs,
                   const mxArray** prhs) {
  if (setjmp(gJump) != 0) return true;
  entry(nlhs, plhs, nrhs, prhs);
  return false;
}

mxArray gGuard{};  // what fills the slots past the offered ones
constexpr int kGuardSlots = 8;

}  // namespace

extern "C" {

void standinRaise(const char* message) {
  HostState& s = state();
  if (!s.inCall) {
    std::fprintf(stderr, "stand-in host: error exit outside a call: %s\n", message);
    std::abort();
  }
  s.message = message ? message : "";
  std::longjmp(gJump, 1);
}

void standinConsole(const char* text) { state().console.emplace_back(text ? text : ""); }

mexDim mxGetM(const mxArray* a) { return a->m; }
mexDim mxGetN(const mxArray* a) { return a->n; }
std::size_t mxGetNumberOfElements(const mxArray* a) { return a->m * a->n; }
double* mxGetPr(const mxArray* a) { return reinterpret_cast<double*>(a->data); }
bool mxIsDouble(const mxArray* a) { return a->cls == standin::ClassId::kDouble; }
bool mxIsComplex(const mxArray* a) { return a->complex; }
bool mxIsSparse(const mxArray* a) { return a->sparse; }

// Logical elements start as 0xCD, neither false nor true, so that a gateway
// that leaves one unwritten is seen.
mxArray* mxCreateLogicalMatrix(mexDim m, mexDim n) {
  state().created.emplace_back("mxCreateLogicalMatrix");
  return newArray(standin::ClassId::kLogical, m, n, 0xCD);
}

mxArray* mxCreateLogicalMatrix_700(mexDim m, mexDim n) {
  state().created.emplace_back("mxCreateLogicalMatrix_700");
  return newArray(standin::ClassId::kLogical, m, n, 0xCD);
}

mxArray* mxCreateFull(int m, int n, int complexFlag) {
  state().created.emplace_back("mxCreateFull");
  const std::size_t rows = m > 0 ? static_cast<std::size_t>(m) : 0;
  const std::size_t cols = n > 0 ? static_cast<std::size_t>(n) : 0;
  mxArray* a = newArray(standin::ClassId::kDouble, rows, cols, 0);
  if (complexFlag != 0) {
    a->complex = true;
    a->imag = new double[rows * cols + 1]();
  }
  return a;
}

void mxCopyPtrToReal8(const double* src, double* dst, int n) {
  if (n > 0) std::memcpy(dst, src, static_cast<std::size_t>(n) * sizeof(double));
}

void mxCopyReal8ToPtr(const double* src, double* dst, int n) {
  if (n > 0) std::memcpy(dst, src, static_cast<std::size_t>(n) * sizeof(double));
}

// Host-managed memory: every request is booked; a failed request ends the call
// as a real host does, so a gateway never sees a null block.
void* mxMalloc(std::size_t bytes) {
  HostState& s = state();
  void* p = std::malloc(bytes > 0 ? bytes : 1);
  if (p == nullptr) standinRaise("Out of memory.");
  s.requests.push_back({standin::Request::kMalloc, s.blocks.size(), bytes});
  s.blocks.push_back({p, bytes, true});
  return p;
}

void mxFree(void* block) {
  if (block == nullptr) return;
  HostState& s = state();
  for (std::size_t i = 0; i < s.blocks.size(); ++i) {
    if (s.blocks[i].ptr == block && s.blocks[i].live) {
      s.blocks[i].live = false;
      std::free(block);
      s.requests.push_back({standin::Request::kFree, i, s.blocks[i].bytes});
      return;
    }
  }
  s.badFree = true;
}

void mxErrMsgTxt(const char* message) { standinRaise(message); }

}  // extern "C"

namespace standin {

CallResult call(Entry entry, int nlhs, const std::vector<const mxArray*>& inputs) {
  HostState& s = state();
  s.blocks.clear();
  s.requests.clear();
  s.console.clear();
  s.created.clear();
  s.badFree = false;
  s.message.clear();

  const int offered = nlhs > 1 ? nlhs : 1;
  std::vector<mxArray*> slots(static_cast<std::size_t>(offered + kGuardSlots), &gGuard);
  for (int i = 0; i < offered; ++i) slots[static_cast<std::size_t>(i)] = nullptr;
  std::vector<const mxArray*> args(inputs);
  args.push_back(nullptr);  // keeps data() valid for an empty list

  s.inCall = true;
  const bool failed =
      invokeGuarded(entry, nlhs, slots.data(), static_cast<int>(inputs.size()), args.data());
  s.inCall = false;

  CallResult r;
  r.failed = failed;
  r.message = s.message;
  r.outputs.assign(slots.begin(), slots.begin() + offered);
  for (std::size_t i = static_cast<std::size_t>(offered); i < slots.size(); ++i)
    if (slots[i] != &gGuard) r.storedOutsideSlots = true;
  r.requests = s.requests;
  r.badFree = s.badFree;
  r.created = s.created;
  r.console = s.console;
  // Like a real host, release what the call left behind, after counting it.
  for (Block& b : s.blocks) {
    if (b.live) {
      ++r.unreleasedBlocks;
      std::free(b.ptr);
      b.live = false;
    }
  }
  if (failed) {
    for (mxArray*& out : r.outputs) out = nullptr;  // the host discards them
  }
  s.console.clear();
  return r;
}

mxArray* makeDouble(std::size_t m, std::size_t n, const std::vector<double>& values) {
  mxArray* a = newArray(ClassId::kDouble, m, n, 0);
  double* d = reinterpret_cast<double*>(a->data);
  for (std::size_t i = 0; i < values.size() && i < m * n; ++i) d[i] = values[i];
  return a;
}

mxArray* makeScalar(double value) { return makeDouble(1, 1, {value}); }

mxArray* makeRow(const std::vector<double>& values) {
  return makeDouble(1, values.size(), values);
}

mxArray* makeClass(ClassId cls, std::size_t m, std::size_t n) {
  return newArray(cls, m, n, 0);
}

mxArray* makeComplex(std::size_t m, std::size_t n, const std::vector<double>& re) {
  mxArray* a = makeDouble(m, n, re);
  a->complex = true;
  a->imag = new double[m * n + 1]();
  return a;
}

// A sparse array keeps no dense data at all, so a gateway that reads it as
// dense reads nothing valid; only the flag and the shape are meaningful.
mxArray* makeSparse(std::size_t m, std::size_t n) {
  mxArray* a = newArray(ClassId::kDouble, 0, 0, 0);
  a->m = m;
  a->n = n;
  a->sparse = true;
  return a;
}

ClassId classOf(const mxArray* a) { return a->cls; }

std::vector<double> doubles(const mxArray* a) {
  std::vector<double> v(a->m * a->n);
  if (!v.empty()) std::memcpy(v.data(), a->data, v.size() * sizeof(double));
  return v;
}

std::vector<std::uint8_t> logicals(const mxArray* a) {
  std::vector<std::uint8_t> v(a->m * a->n);
  if (!v.empty()) std::memcpy(v.data(), a->data, v.size());
  return v;
}

void reset() {
  HostState& s = state();
  for (mxArray* a : s.arrays) destroy(a);
  s.arrays.clear();
}

std::vector<std::string> takeConsole() {
  std::vector<std::string> out;
  out.swap(state().console);
  return out;
}

}  // namespace standin
