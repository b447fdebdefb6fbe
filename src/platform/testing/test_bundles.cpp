/*
 * Points a harness at the bundles packed for tests, using paths under the build directory with one
 * sub-folder per platform.
 */
#include "platform/testing/test_bundles.h"

#include "platform/application.h"

#include "build_paths.h"

namespace engine::testing {

std::string TestBundlesPath() { return std::string(PELLERON_BUILD_DIR) + "/test_bundles"; }

HarnessOptions WithTestBundles(HarnessOptions options) {
  options.streamingAssetsPath = TestBundlesPath();
  return options;
}

std::string TestBundlesFolder() { return TestBundlesPath() + "/AssetBundles/" + Application::platform(); }

}  // namespace engine::testing
