/*
 * Checks that LoadSettingsBundle fills a database from the registered bundles, first with test
 * bundles and then with the game's own data. The harness must exist and the local bundles be
 * registered before the load.
 */
#include <gtest/gtest.h>

#include "data/settings_bundle.h"
#include "framework/bundle_manager.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"

using namespace Pelleron;

TEST(SettingsBundle, NamesNoModelKnowsAreIgnored) {
  engine::testing::Harness harness(engine::testing::WithTestBundles());
  Core::BundleManager::RegisterLocalBundles();
  GameDatabase db;
  EXPECT_TRUE(LoadSettingsBundle(db));
  EXPECT_EQ(db.characterData, nullptr);
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), 0u);
}

// The game's own data files, as the build packed them: every file loads and every reference links.
TEST(SettingsBundle, TheGamesDataLoadsAndLinksCleanly) {
  engine::testing::Harness harness;
  Core::BundleManager::RegisterLocalBundles();
  if (!Core::BundleManager::GetBundle("settings")) GTEST_SKIP() << "the build packed no settings bundle";
  GameDatabase db;
  EXPECT_TRUE(LoadSettingsBundle(db));
  EXPECT_EQ(db.errors(), std::vector<std::string>{});
  // Stops the test here, since the lines below follow this pointer.
  ASSERT_NE(db.characterData, nullptr);
  EXPECT_FALSE(db.characterData->characterData.empty());
  for (const auto& [id, character] : db.characterData->characterData) {
    // A reference that was not found is not null either, so the pointer alone proves little; a
    // positive maxLevel shows that the weapon's own data was reached.
    EXPECT_TRUE(character->weapon && character->weapon->maxLevel > 0) << id;
  }
}
