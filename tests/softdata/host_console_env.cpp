// Sends the soft-data core's console texts to the host's console for the whole
// test program, as the gateways do, so that the stand-in host captures them.
#include <gtest/gtest.h>

#include "mex/host/host_console.h"

namespace {

class HostConsole : public ::testing::Environment {
 public:
  void SetUp() override { mexhost::useHostConsole(); }
};

const auto* const kHostConsole = ::testing::AddGlobalTestEnvironment(new HostConsole);

}  // namespace
