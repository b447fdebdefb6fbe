// Loading and linking the game's data files, against parsing the same bytes with ordered_json
// alone. Uses the data files of assets/bundles/settings when the tree has them, else a generated
// set of the same shape.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/game_database.h"
#include "platform/log.h"
#include "build_paths.h"

namespace {

using Assets = std::vector<std::pair<std::string, std::string>>;

// Builds each table as a JSON value and returns it as a file name with its text, the same pair
// DataFiles makes from a file on disk. The loop counts are tied together: characters use weapon_0
// to weapon_15 and reward_0 to reward_15, so lowering the weapon or reward count below 16 would
// leave names without an entry.
Assets Generated() {
  using Pelleron::Json;
  const char* rarities[] = {"common", "rare", "superRare", "legendary"};
  Json rewards = Json::object(), characters = Json::object(), skins = Json::object(), weapons = Json::object();
  Json levels = Json::array(), stats = Json::object(), skills = Json::object(), expLevel = Json::array();
  for (int i = 0; i < 200; ++i) {
    // A braced list whose elements are all pairs starting with a string becomes a JSON object, not
    // an array.
    rewards["reward_" + std::to_string(i)] = {{"type", "item"}, {"key", "item_" + std::to_string(i)}, {"isCategory", false}};
  }
  for (int i = 0; i < 16; ++i) {
    std::string id = "character_" + std::to_string(i);
    weapons["weapon_" + std::to_string(i)] = {{"maxLevel", 30}};
    characters[id] = {{"gameID", i}, {"colorProfile", i % 4}, {"enabled", true}, {"isNew", false},
                      {"rarity", rarities[i % 4]}, {"gamePrefab", id + "_game"}, {"iconSmall", id + "_icon"},
                      {"weaponAtlas", "bullet_angel_atlas"}, {"fe_flyer", id + "_flyer"}, {"fe_fb_ok", id + "_ok"},
                      {"fe_fb_best", id + "_best"}, {"unlockCost", 100 * i}, {"locTitle", "STR_" + id},
                      {"defaultSkin", id + "_default"}, {"musicAuthor", "someone"}, {"musicName", "a track"},
                      {"musicFile", "fate"}, {"skin", "reward_" + std::to_string(i)},
                      {"weapon", "weapon_" + std::to_string(i)}, {"characterSkill", "Revival"}};
    // Four skins per character make 64 entries, such as character_3_skin_2, each naming its
    // character by the same id.
    for (int s = 0; s < 4; ++s) {
      skins[id + "_skin_" + std::to_string(s)] = {{"character", id}, {"skinID", "s"}, {"icon", "icon"},
                                                  {"gamePrefab", "p"}, {"ingamePrefab", "q"}, {"unlockCost", 50},
                                                  {"vfxOverride", "fx"}, {"enabled", true}};
    }
  }
  // Thirty rows, as many as the maxLevel of 30 given to each weapon; speed runs from 1.0 in row 0
  // to 2.45 in row 29.
  for (int i = 0; i < 30; ++i) {
    levels.push_back({{"cost", 10 * i}, {"speed", 1.0 + i * 0.05}, {"damage", 3 + i}, {"critChance", 0.01 * i}});
  }
  for (int i = 0; i < 80; ++i) {
    Json values = Json::array();
    for (int v = 0; v < 10; ++v) values.push_back(v * 1.5);
    stats["stat_" + std::to_string(i)] = {{"values", values}, {"group", "damage"}, {"type", i % 2 ? "percentage" : "flat"}};
  }
  for (int i = 0; i < 20; ++i) {
    // The five costs match maxLevel 5, and stat_0 to stat_19 exist because 80 stats were made
    // above.
    skills["skill_" + std::to_string(i)] = {{"ID", "skill_" + std::to_string(i)}, {"costs", {100, 200, 400, 800, 1600}},
                                            {"maxLevel", 5}, {"locDesc", "STR_D"}, {"locValue", "STR_V"},
                                            {"stats", "stat_" + std::to_string(i)}};
  }
  for (int i = 0; i < 60; ++i) {
    expLevel.push_back({{"common", 100 * i}, {"rare", 120 * i}, {"superRare", 140 * i}, {"legendary", 160 * i},
                        {"reward", "reward_" + std::to_string(i)}, {"amount", i}});
  }
  return {
      {"RewardDataModel.txt", Json{{"rewards", rewards}}.dump(2)},
      {"CharacterDataModel.txt", Json{{"characterData", characters}}.dump(2)},
      {"SkinsDataModel.txt", Json{{"skinData", skins}}.dump(2)},
      {"WeaponsDataModel.txt", Json{{"weaponData", weapons}, {"weaponLevel", levels}}.dump(2)},
      {"StatsUpgradeDataModel.txt", Json{{"statsUpgrade", stats}}.dump(2)},
      {"SkillUpgradeDataModel.txt", Json{{"skillUpgradeData", skills}}.dump(2)},
      {"LevelDataModel.txt", Json{{"expLevel", expLevel}}.dump(2)},
  };
}

// The texts are gathered on the first call and kept for the life of the process, so later calls
// return the same strings without reading the disk.
const Assets& DataFiles() {
  static const Assets assets = [] {
    Assets found;
    std::filesystem::path folder = std::filesystem::path(PELLERON_SOURCE_DIR) / "assets/bundles/settings";
    std::error_code ec;
    // With the error code overload, a folder that can't be opened yields an end iterator instead
    // of an exception, so the loop is skipped and found stays empty.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      found.emplace_back(entry.path().filename().string(), text.str());
    }
    // A single file found is enough to rule out the generated set; the two are never mixed.
    return found.empty() ? Generated() : found;
  }();
  return assets;
}

void ParseOnly() {
  for (const auto& [name, text] : DataFiles()) {
    // The arguments after the text mean no callback, no exceptions and comments skipped, so
    // malformed text gives a discarded value instead of ending the run.
    auto json = Pelleron::Json::parse(text, nullptr, false, true);
    benchmark::DoNotOptimize(json);
  }
}

// Starts from a new database each time, so nothing carries over between iterations, and its
// destruction is timed too. Resolve comes after LoadAll because entries name entries of other
// files, as a character does its weapon.
void LoadAndResolve() {
  Pelleron::GameDatabase db;
  db.LoadAll(DataFiles());
  db.Resolve();
  benchmark::DoNotOptimize(db);
}

void BM_ParseOnly(benchmark::State& state) {
  for (auto _ : state) ParseOnly();
}
BENCHMARK(BM_ParseOnly);

void BM_LoadAndResolve(benchmark::State& state) {
  // Keeps log output to stderr from adding to the measured time.
  engine::Log::SetEchoToStderr(false);
  for (auto _ : state) LoadAndResolve();
}
BENCHMARK(BM_LoadAndResolve);

// Both, alternated within one run, so the ratio is not skewed by the machine's load drifting
// between two separate benchmarks.
void BM_LoadToParseRatio(benchmark::State& state) {
  engine::Log::SetEchoToStderr(false);
  using Clock = std::chrono::steady_clock;
  Clock::duration parse{}, load{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    ParseOnly();
    // This one reading ends the parse span and starts the load span.
    auto t1 = Clock::now();
    LoadAndResolve();
    auto t2 = Clock::now();
    parse += t1 - t0;
    load += t2 - t1;
  }
  size_t bytes = 0;
  for (const auto& [name, text] : DataFiles()) bytes += text.size();
  // Divides the totals, so longer iterations weigh more: loads of 6 and 6 ms against parses of 2
  // and 4 ms give 12 / 6 = 2.0, not the 2.25 that averaging 3.0 and 1.5 would.
  state.counters["ratio"] = static_cast<double>(load.count()) / static_cast<double>(parse.count());
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LoadToParseRatio)->MinTime(1.0);

}  // namespace
