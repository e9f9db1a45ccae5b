/*
 * Both print functions call through one atomic sink pointer, which starts at the standard-error
 * sink and is never null, because installing null puts that constant sink back.
 */
#include "core/softdata/console_sink.h"

#include <atomic>
#include <cstdio>

namespace softdata {

namespace {

void lineToStandardError(const char* text) { std::fprintf(stderr, "%s\n", text); }

constexpr ConsoleSink kStandardError{lineToStandardError, lineToStandardError};

std::atomic<const ConsoleSink*> gSink{&kStandardError};

}  // namespace

void installConsoleSink(const ConsoleSink* sink) {
  gSink.store(sink != nullptr ? sink : &kStandardError);
}

void consoleLine(const char* text) { gSink.load()->line(text); }

void consolePause(const char* text) { gSink.load()->pause(text); }

}  // namespace softdata
