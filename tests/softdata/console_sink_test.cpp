// The soft-data core's console: without a sink its texts go to standard error
// and nothing waits; an installed sink gets every text until it is removed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/softdata/console_sink.h"
#include "mex/host/host_console.h"

namespace {

std::vector<std::string> gReceived;

void recordLine(const char* text) { gReceived.push_back(std::string("line:") + text); }
void recordPause(const char* text) { gReceived.push_back(std::string("pause:") + text); }

TEST(ConsoleSink, DefaultsToStandardErrorAndInstallsAndRemoves) {
  softdata::installConsoleSink(nullptr);
  ::testing::internal::CaptureStderr();
  softdata::consoleLine("one line");
  softdata::consolePause("failure in polint");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "one line\nfailure in polint\n");

  const softdata::ConsoleSink sink{recordLine, recordPause};
  softdata::installConsoleSink(&sink);
  softdata::consoleLine("a");
  softdata::consolePause("b");
  EXPECT_EQ(gReceived, (std::vector<std::string>{"line:a", "pause:b"}));

  softdata::installConsoleSink(nullptr);
  ::testing::internal::CaptureStderr();
  softdata::consoleLine("c");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "c\n");
  EXPECT_EQ(gReceived.size(), 2u);
  mexhost::useHostConsole();  // as the rest of this program expects
}

}  // namespace
