// The host services that the gateways use: the classic MEX C entries, declared
// here with the widths our gateways rely on. Every gateway includes this header
// and nothing of any host; each backend (the in-process stand-in host, GNU
// Octave, a 32-bit Windows host) supplies the entries under these names.
//
// Rules a gateway relies on:
//  - mxErrMsgTxt / mexErrMsgTxt end the call and never return.
//  - mxGetPr gives the first element; a logical array has one byte per element.
//  - The host offers max(nlhs, 1) result slots; nothing may be stored past them.
#ifndef MEX_HOST_MEXHOST_H
#define MEX_HOST_MEXHOST_H

#include <cstddef>

#if defined(_WIN32)
#define MEXHOST_EXPORT __declspec(dllexport)
#else
#define MEXHOST_EXPORT __attribute__((visibility("default")))
#endif

#if defined(__GNUC__)
#define MEXHOST_NORETURN __attribute__((noreturn))
#else
#define MEXHOST_NORETURN
#endif

struct mxArray;  // the host's array, opaque to the gateways

// Row and column counts and creation sizes, as the host passes them.
using mexDim = std::size_t;

extern "C" {

// The module's entry point, exported by every module.
MEXHOST_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

mexDim mxGetM(const mxArray* a);
mexDim mxGetN(const mxArray* a);
std::size_t mxGetNumberOfElements(const mxArray* a);
double* mxGetPr(const mxArray* a);
bool mxIsDouble(const mxArray* a);
bool mxIsComplex(const mxArray* a);
bool mxIsSparse(const mxArray* a);

mxArray* mxCreateLogicalMatrix(mexDim m, mexDim n);
mxArray* mxCreateLogicalMatrix_700(mexDim m, mexDim n);
mxArray* mxCreateFull(int m, int n, int complexFlag);

void mxCopyPtrToReal8(const double* src, double* dst, int n);
void mxCopyReal8ToPtr(const double* src, double* dst, int n);

void* mxMalloc(std::size_t bytes);
void mxFree(void* block);

MEXHOST_NORETURN void mxErrMsgTxt(const char* message);
MEXHOST_NORETURN void mexErrMsgTxt(const char* message);

int mexPrintf(const char* format, ...);
int mexEvalString(const char* command);

}  // extern "C"

#endif  // MEX_HOST_MEXHOST_H
