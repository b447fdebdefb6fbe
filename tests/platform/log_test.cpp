/*
 * Checks that a log capture gathers lines by level while it lives, and that a nested capture takes
 * none away from the outer one.
 */
#include <gtest/gtest.h>

#include "platform/log.h"

TEST(Log, CaptureSeesLinesByLevelWhileAlive) {
  engine::LogCapture outer;
  {
    engine::LogCapture inner;
    engine::Log::Warning("first");
    EXPECT_TRUE(inner.Contains(engine::LogLevel::Warning, "first"));
    EXPECT_FALSE(inner.Contains(engine::LogLevel::Error, "first"));
  }
  engine::Log::Error("second");
  EXPECT_EQ(outer.Count(engine::LogLevel::Warning), 1u);
  EXPECT_EQ(outer.Messages(engine::LogLevel::Error), std::vector<std::string>{"second"});
}
