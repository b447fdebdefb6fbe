// One request's save: "data.dat" read and parsed, the document read as the record (the request's
// rules check it), a typical patch merged into the document, the result read as the record once and
// the document written back atomically, against a plain fwrite and fsync of the same bytes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/json_token_update.h"
#include "data/user_data_model.h"
#include "platform/application.h"
#include "utility/project_utility.h"

namespace {

using namespace Pelleron;

struct Folder {
  Folder() {
    path = std::filesystem::temp_directory_path() / ("record_merge_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    engine::Application::SetPersistentDataPath(path.string());
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// A player some weeks in: six characters with skills and slots, thirty items, a few chests.
UserDataModel TypicalRecord() {
  UserDataModel record;
  record.UID = UserDataModel::NewGuid();
  record.originalVersion = GameVersion("1.0.0");
  record.currentVersion = GameVersion("1.0.1");
  for (const char* c : {"gold", "pearls", "extraLives"}) record.bank.Set(c, 1500);
  for (int i = 0; i < 6; ++i) {
    CharacterInfo info;
    info.level = 4 + i;
    info.points = 120;
    info.skin = "";
    for (const char* s : {"blaster", "doubleUp", "dualShot", "hyper", "magnetUp"}) info.skills.Set(s, i);
    info.slots.Set("weapon", "item_1");
    info.slots.Set("armour", "item_2");
    info.slots.Set("accessory", "");
    record.characters.Set("character_" + std::to_string(i), info);
    record.skins.Set("skin_" + std::to_string(i), 0);
  }
  for (int i = 0; i < 30; ++i) record.items.Set("item_" + std::to_string(i), ItemInfo(i % 5));
  for (int i = 0; i < 4; ++i) record.loot.Set("chest_" + std::to_string(i), LootInfo(Rarity::Rare, "table_1", true));
  for (const char* a : {"results_gold", "shop_pearls", "daily_chest"}) record.ads.Set(a, {1700000000, 1});
  record.player.character = "character_0";
  record.stats.numOfSessions = 42;
  return record;
}

// A skill upgrade's answer: gold spent, one skill raised.
const Json kPatch = Json::parse(R"({"bank":{"gold":1200},"characters":{"character_2":{"skills":{"hyper":3}}}})");

// The document of BSON bytes merged with the patch, as BSON bytes again.
std::vector<uint8_t> MergeDocument(const std::string& bytes) {
  Json document = ProjectUtility::ReadBsonDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  benchmark::DoNotOptimize(ReadJson<UserDataModel>(document));
  JsonTokenUpdate(kPatch).MergeIntoDocument<UserDataModel>(document);
  return Json::to_bson(document);
}

void SaveWithMerge() {
  const auto out = MergeDocument(ProjectUtility::ReadFile("data.dat"));
  ProjectUtility::WriteFile(std::string_view(reinterpret_cast<const char*>(out.data()), out.size()), "data.dat");
}

void PlainWrite(const std::vector<uint8_t>& bytes, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fflush(f);
  ::fsync(::fileno(f));
  std::fclose(f);
}

void BM_MergeAndSaveToPlainWriteRatio(benchmark::State& state) {
  Folder folder;
  UserDataModel record = TypicalRecord();
  ProjectUtility::WriteBson(record, "data.dat");
  const auto bytes = ProjectUtility::WriteBson(record);
  const std::string plainPath = (folder.path / "plain.dat").string();
  using Clock = std::chrono::steady_clock;
  Clock::duration merge{}, plain{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    SaveWithMerge();
    auto t1 = Clock::now();
    PlainWrite(bytes, plainPath);
    auto t2 = Clock::now();
    merge += t1 - t0;
    plain += t2 - t1;
  }
  state.counters["ratio"] = static_cast<double>(merge.count()) / static_cast<double>(plain.count());
  state.counters["merge_us"] = std::chrono::duration<double, std::micro>(merge).count() / state.iterations();
  state.counters["plain_us"] = std::chrono::duration<double, std::micro>(plain).count() / state.iterations();
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_MergeAndSaveToPlainWriteRatio)->MinTime(1.0)->Unit(benchmark::kMicrosecond);

// The same without the disk: reading, merging and encoding only.
void BM_MergeInMemory(benchmark::State& state) {
  const auto written = ProjectUtility::WriteBson(TypicalRecord());
  const std::string bytes(written.begin(), written.end());
  for (auto _ : state) benchmark::DoNotOptimize(MergeDocument(bytes));
}
BENCHMARK(BM_MergeInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace
