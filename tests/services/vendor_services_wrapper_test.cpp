/*
 * Checks that the services start without blocking the caller, and that a failed start still counts
 * as ready, so code waiting on it is not held up for ever.
 */
#include <gtest/gtest.h>

#include "platform/online_services.h"
#include "platform/testing/harness.h"
#include "services/vendor_services_wrapper.h"

using namespace Pelleron;

TEST(VendorServicesWrapper, StartsInTheBackgroundAndIsReadyWhateverTheOutcome) {
  for (bool succeeds : {true, false}) {
    engine::testing::Harness harness;
    engine::OnlineServices::SetInitialiseOutcome(succeeds);
    engine::OnlineServices::SetInitialiseDelay(0.5f);
    auto* wrapper = VendorServicesWrapper::Instance();
    wrapper->Init();
    EXPECT_FALSE(wrapper->IsReady()) << "Init returns at once";
    // 0.6 s outlasts the 0.5 s delay, so the start has ended either way.
    harness.RunFor(0.6f);
    EXPECT_TRUE(wrapper->IsReady());
    EXPECT_EQ(engine::OnlineServices::environment(), succeeds ? "production" : "");
    EXPECT_EQ(harness.log().Contains(engine::LogLevel::Info, "VendorServicesWrapper Complete"), succeeds);
    EXPECT_EQ(harness.log().Count(engine::LogLevel::Error) + harness.log().Count(engine::LogLevel::Warning), 0u);
  }
}
