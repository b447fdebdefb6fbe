#include "platform/testing/test_bundles.h"

#include "platform/application.h"

#ifndef PELLERON_BUILD_DIR
#define PELLERON_BUILD_DIR "."
#endif

namespace engine::testing {

std::string TestBundlesPath() { return std::string(PELLERON_BUILD_DIR) + "/test_bundles"; }

HarnessOptions WithTestBundles(HarnessOptions options) {
  options.streamingAssetsPath = TestBundlesPath();
  return options;
}

std::string TestBundlesFolder() { return TestBundlesPath() + "/AssetBundles/" + Application::platform(); }

}  // namespace engine::testing
