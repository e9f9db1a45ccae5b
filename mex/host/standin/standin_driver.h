/* A plain C face of the stand-in host, for a driver program that lives in
 * another binary than the stand-in (a Windows .exe beside libmx.dll): only C
 * types cross the boundary, never a C++ object or exception. It makes arrays,
 * calls a module entry the way the stand-in host does (max(nlhs, 1) slots, the
 * error exit caught inside the stand-in) and reports what the last call did.
 * Every array it hands out stays valid until standinDriverReset. */
#ifndef STANDIN_DRIVER_H
#define STANDIN_DRIVER_H

#include <stddef.h>

#if defined(_WIN32) && defined(STANDIN_DRIVER_BUILD)
#define STANDIN_DRIVER_API __declspec(dllexport)
#elif defined(_WIN32)
#define STANDIN_DRIVER_API __declspec(dllimport)
#else
#define STANDIN_DRIVER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

struct mxArray;

/* A module entry, as a module exports it. */
typedef void (*StandinEntry)(int nlhs, struct mxArray* plhs[], int nrhs,
                             const struct mxArray* prhs[]);

/* An m x n real double array holding values (column-major, count values;
 * missing ones are zero). */
STANDIN_DRIVER_API struct mxArray* standinDriverDouble(size_t m, size_t n, const double* values,
                                                        size_t count);

/* Calls entry with nrhs inputs and nlhs requested results; returns 1 when the
 * call ended through the error exit, 0 otherwise. */
STANDIN_DRIVER_API int standinDriverCall(StandinEntry entry, int nlhs, int nrhs,
                                         const struct mxArray* const* inputs);

/* The last call's error message ("" when it returned normally). */
STANDIN_DRIVER_API const char* standinDriverMessage(void);

/* The number of result slots the last call was offered, and what it left in
 * slot i (null when empty or after an error exit). */
STANDIN_DRIVER_API int standinDriverSlotCount(void);
STANDIN_DRIVER_API struct mxArray* standinDriverSlot(int i);

/* Faults of the last call: a store past the offered slots, host blocks still
 * held when it ended, an mxFree of a block the host never gave. */
STANDIN_DRIVER_API int standinDriverStoredOutsideSlots(void);
STANDIN_DRIVER_API size_t standinDriverUnreleasedBlocks(void);
STANDIN_DRIVER_API int standinDriverBadFree(void);

/* The mxCreate* entry names the last call used, in order ("" past the end),
 * and its console texts (a pause is "<pause>"). */
STANDIN_DRIVER_API size_t standinDriverCreatedCount(void);
STANDIN_DRIVER_API const char* standinDriverCreated(size_t i);
STANDIN_DRIVER_API size_t standinDriverConsoleCount(void);
STANDIN_DRIVER_API const char* standinDriverConsole(size_t i);

/* Rows and columns of an array, whatever its class. */
STANDIN_DRIVER_API size_t standinDriverRows(const struct mxArray* a);
STANDIN_DRIVER_API size_t standinDriverColumns(const struct mxArray* a);

/* 1 for a logical array, 0 for any other class. */
STANDIN_DRIVER_API int standinDriverIsLogical(const struct mxArray* a);

/* Copy at most capacity elements of a double array (standinDriverDoubles) or
 * of a logical array (standinDriverLogicals) into out, and nothing for an
 * array of any other class; both return the element count of the array. */
STANDIN_DRIVER_API size_t standinDriverDoubles(const struct mxArray* a, double* out,
                                               size_t capacity);
STANDIN_DRIVER_API size_t standinDriverLogicals(const struct mxArray* a, unsigned char* out,
                                                size_t capacity);

/* Frees every array the stand-in made. */
STANDIN_DRIVER_API void standinDriverReset(void);

#ifdef __cplusplus
}
#endif

#endif /* STANDIN_DRIVER_H */
