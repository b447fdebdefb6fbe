// One skill upgrade end to end, as the upgrade popup sends it: the client half packs the payload
// and calls the server half, which reads "data.dat" afresh, checks the request against the game's
// own data files and the record, pays the gold, raises the skill, merges the patch, writes the
// record atomically and replies; 1.0 s later the posted completion merges the patch into App's
// record and calls back. The game's data files and default save are used as they ship.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/app.h"
#include "app/utility/project_utility.h"
#include "framework/core.h"
#include "framework/reflection.h"
#include "platform/application.h"
#include "platform/testing/harness.h"
#include "server/data_models.h"
#include "server/request_payload.h"
#include "server/server_base.h"
#include "build_paths.h"

namespace {

using namespace Pelleron;

// The skill request's server half for a power skill: the rule of the skill server, level L + 1
// must not pass maxLevel and costs[L + 1] is paid in gold.
class BenchSkillServer : public ServerBase<BenchSkillServer> {
 public:
  static void UpgradeSkill(const std::string& characterId, const std::string& skillId, RequestCallback callback) {
    BenchSkillServer* server = instance();
    server->StartRequest();
    server->Internal_UpgradeSkill(RequestPayload::SkillUpgrade(ClientUserId(), characterId, skillId),
                                  server->Posted(std::move(callback)));
  }

  void Internal_UpgradeSkill(const Bytes& raw, const ReplyCallback& callback) {
    Guarded("BenchSkillServer.UpgradeSkill", callback, [&](const ReplyCallback& reply) {
      PayloadReader in(raw);
      const std::string userId = in.Text(), characterId = in.Text(), skillId = in.Text();
      if (!in.ok()) return ERROR_RETURN("damaged payload", reply);
      if (!GetModel<CharacterDataModel>().characterData.Find(characterId)) return ERROR_RETURN("no character", reply);
      auto user = FindUser(userId);
      if (!user) return ERROR_RETURN("no user", reply);
      CharacterInfo* character = user->GetCharacter(characterId);
      if (!character || skillId.empty() || !character->HasSkill(skillId)) return ERROR_RETURN("no skill", reply);
      auto* upgrade = GetModel<SkillUpgradeModel>().skillUpgradeData.Find(skillId);
      if (!upgrade || !*upgrade) return ERROR_RETURN("no upgrade", reply);
      const int next = character->SkillLevel(skillId) + 1;
      if (next > (*upgrade)->maxLevel || next >= static_cast<int>((*upgrade)->costs.size()))
        return ERROR_RETURN("max level", reply);
      if (!user->Spend(Currency::Gold, (*upgrade)->costs[static_cast<size_t>(next)])) return ERROR_RETURN("gold", reply);
      character->UpgradeSkill(skillId);
      Json patch = Json::object();
      patch["characters"][characterId] = WriteJson(*character);
      patch["bank"]["gold"] = user->bank.at("gold");
      CommitAndReply(patch, *user, reply);
    });
  }
};

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_SkillUpgradeRequest(benchmark::State& state) {
  engine::testing::Harness harness;
  Core::TypeScan::Clear();
  engine::Engine::ClearStartupHooks();
  engine::Scenes::Register("empty", [](engine::Scene&) {});
  Core::TypeScan::AddFrameworkTypes();
  Core::TypeScan::Add(Core::ScanType::Of<DataModels>().AutoStart());
  Core::TypeScan::Add(Core::ScanType::Of<BenchSkillServer>().AutoStart());
  Core::Core::InstallStartupHooks();
  if (!harness.Boot("empty")) {
    state.SkipWithError("no boot");
    return;
  }

  const std::filesystem::path assets = std::filesystem::path(PELLERON_SOURCE_DIR) / "assets" / "bundles";
  auto db = std::make_shared<GameDatabase>();
  for (const auto& file : std::filesystem::directory_iterator(assets / "settings"))
    db->Load(GameDatabase::CutAssetName(file.path().filename().string()), ReadText(file.path()));
  db->Resolve();
  DataModels::instance()->m_GameDB = db;

  UserDataModel start = ProjectUtility::ReadJson<UserDataModel>(ReadText(assets / "shared" / "default_save.txt"));
  start.UID = "bench";
  start.bank.Set("gold", 1'000'000'000);
  App::Instance()->UserID = "bench";
  Core::EventLoop* loop = Core::Core::instance->GetCoreLoop();

  int64_t done = 0;
  int level = 0;
  RequestServer::Save(start);
  for (auto _ : state) {
    if (level == 5) {  // doubleUp's last level: start over
      state.PauseTiming();
      RequestServer::Save(start);
      level = 0;
      state.ResumeTiming();
    }
    bool ok = false;
    BenchSkillServer::UpgradeSkill("angel", "doubleUp", [&](bool success) { ok = success; });
    loop->OnLateUpdate(1.0f);  // the completion falls due
    if (!ok) {
      state.SkipWithError("the upgrade was refused");
      return;
    }
    ++level;
    ++done;
  }
  state.counters["requests_per_second"] = benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
  state.counters["save_bytes"] = static_cast<double>(std::filesystem::file_size(ProjectUtility::PathOf("data.dat")));
}
BENCHMARK(BM_SkillUpgradeRequest)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
