// Every template and scene a shipped bundle declares is built in code: a declared name without its
// builder packs fine and only fails when the game loads it. Each name is declared once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "build_paths.h"
#include "content/content.h"
#include "platform/bundle_file.h"
#include "platform/scene_manager.h"
#include "platform/templates.h"

namespace Pelleron {
namespace {

TEST(BundleTemplates, EveryDeclaredTemplateAndSceneHasItsBuilder) {
  namespace fs = std::filesystem;
  Content::RegisterAll();
  int bundles = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(PELLERON_SOURCE_DIR) / "assets" / "bundles")) {
    const fs::path file = entry.path() / engine::BundleFile::kIndexName;
    if (!fs::is_regular_file(file)) continue;
    ++bundles;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(file);
    auto json = nlohmann::ordered_json::parse(in, nullptr, false);
    engine::BundleDescription description;
    std::string error;
    ASSERT_TRUE(!json.is_discarded() && engine::BundleDescription::FromJson(json, &description, &error)) << error;
    for (const std::string& name : description.templates) EXPECT_TRUE(engine::Templates::Has(name)) << "template " << name;
    for (const std::string& name : description.scenes) EXPECT_TRUE(engine::Scenes::Has(name)) << "scene " << name;
  }
  EXPECT_GT(bundles, 0);
}

// The reader keeps the last of two equal keys in one object, so a second declaration of a sprite
// or template silently replaces the first.
TEST(BundleTemplates, NoBundleDeclaresOneNameTwiceInAnObject) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(fs::path(PELLERON_SOURCE_DIR) / "assets" / "bundles")) {
    const fs::path file = entry.path() / engine::BundleFile::kIndexName;
    if (!fs::is_regular_file(file)) continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::vector<std::set<std::string>> open;
    std::vector<std::string> repeated;
    auto watch = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
      using Event = nlohmann::json::parse_event_t;
      if (event == Event::object_start) open.emplace_back();
      if (event == Event::object_end && !open.empty()) open.pop_back();
      if (event == Event::key && !open.empty() && !open.back().insert(parsed.get<std::string>()).second)
        repeated.push_back(parsed.get<std::string>());
      return true;
    };
    std::ifstream in(file);
    ASSERT_FALSE(nlohmann::json::parse(in, watch, false).is_discarded());
    EXPECT_EQ(repeated, std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace Pelleron
