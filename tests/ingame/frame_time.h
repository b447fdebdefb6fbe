#pragma once
// Harness options with a frame time of the test's choosing.
#include "platform/testing/harness.h"

namespace Pelleron {

inline engine::testing::HarnessOptions WithFrameTime(float seconds, engine::testing::HarnessOptions options = {}) {
  options.frameTime = seconds;
  return options;
}

}  // namespace Pelleron
