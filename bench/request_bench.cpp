// One skill upgrade end to end, as the upgrade popup sends it: the client half packs the payload
// and calls the server half, which reads "data.dat" afresh, checks the request against the game's
// own data files and the record, pays the gold, raises the skill, merges the patch, writes the
// record atomically and replies; 1.0 s later the posted completion merges the patch into App's
// record and calls back. App's record is the saved record, as the game's load leaves it. The game's
// data files and default save are used as they ship.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/app.h"
#include "build_paths.h"
#include "framework/core.h"
#include "framework/reflection.h"
#include "platform/application.h"
#include "platform/testing/harness.h"
#include "server/data_models.h"
#include "server/request_payload.h"
#include "server/server_base.h"
#include "utility/project_utility.h"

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
      SavedUser saved;
      auto user = saved.Find(userId);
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
      CommitAndReply(patch, saved, reply);
    });
  }
};

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using Clock = std::chrono::steady_clock;

// The calling thread's own CPU time: what it ran, in user space and in the kernel, without the time
// it waited for a core while other programs ran.
std::chrono::nanoseconds ThreadCpuNow() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

double MicrosecondsEach(std::chrono::nanoseconds total, benchmark::State& state) {
  return std::chrono::duration<double, std::micro>(total).count() / static_cast<double>(state.iterations());
}

// The harness booted with the bench server and the game's own data on the server side, and a
// rich record saved; the persistent folder is `folder` (empty: a fresh temporary one).
struct RequestSetup {
  explicit RequestSetup(const std::string& folder) : harness(OptionsIn(folder)) {
    Core::TypeScan::Clear();
    engine::Engine::ClearStartupHooks();
    engine::Scenes::Register("empty", [](engine::Scene&) {});
    Core::TypeScan::AddFrameworkTypes();
    Core::TypeScan::Add(Core::ScanType::Of<DataModels>().AutoStart());
    Core::TypeScan::Add(Core::ScanType::Of<BenchSkillServer>().AutoStart());
    Core::Core::InstallStartupHooks();
    booted = harness.Boot("empty");
    if (!booted) return;

    const std::filesystem::path assets = std::filesystem::path(PELLERON_SOURCE_DIR) / "assets" / "bundles";
    auto db = std::make_shared<GameDatabase>();
    for (const auto& file : std::filesystem::directory_iterator(assets / "settings"))
      db->Load(GameDatabase::CutAssetName(file.path().filename().string()), ReadText(file.path()));
    db->Resolve();
    DataModels::instance()->m_GameDB = db;

    start = ProjectUtility::ReadJson<UserDataModel>(ReadText(assets / "shared" / "default_save.txt"));
    start.UID = "bench";
    start.bank.Set("gold", 1'000'000'000);
    App::Instance()->UserID = "bench";
    loop = Core::Core::instance->GetCoreLoop();
    SaveStart();
  }

  void SaveStart() {
    RequestServer::Save(start);
    App::Instance()->UserData = std::make_shared<UserDataModel>(start);
  }

  // doubleUp's last level is 5: the record starts over before the sixth upgrade.
  void StartOverWhenMaxed() {
    if (level < 5) return;
    SaveStart();
    level = 0;
  }

  // One upgrade, its completion included, its time added to `spent`; false when it was refused.
  bool Upgrade(Clock::duration& spent, std::chrono::nanoseconds* cpu = nullptr) {
    bool ok = false;
    const auto c0 = ThreadCpuNow();
    const auto t0 = Clock::now();
    BenchSkillServer::UpgradeSkill("angel", "doubleUp", [&](bool success) { ok = success; });
    loop->OnLateUpdate(1.0f);  // the completion falls due
    spent += Clock::now() - t0;
    if (cpu) *cpu += ThreadCpuNow() - c0;
    ++level;
    return ok;
  }

  static engine::testing::HarnessOptions OptionsIn(const std::string& folder) {
    engine::testing::HarnessOptions options;
    options.persistentPath = folder;
    return options;
  }

  engine::testing::Harness harness;
  bool booted = false;
  UserDataModel start;
  Core::EventLoop* loop = nullptr;
  int level = 0;
};

void BM_SkillUpgradeRequest(benchmark::State& state) {
  RequestSetup setup("");
  if (!setup.booted) return state.SkipWithError("no boot");
  int64_t done = 0;
  for (auto _ : state) {
    if (setup.level == 5) {
      state.PauseTiming();
      setup.StartOverWhenMaxed();
      state.ResumeTiming();
    }
    Clock::duration spent{};
    if (!setup.Upgrade(spent)) return state.SkipWithError("the upgrade was refused");
    ++done;
  }
  state.counters["requests_per_second"] = benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
  state.counters["save_bytes"] = static_cast<double>(std::filesystem::file_size(ProjectUtility::PathOf("data.dat")));
}
BENCHMARK(BM_SkillUpgradeRequest)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The bare atomic write a request's save comes down to: a temporary file, its flush, the rename
// and the folder's flush, with nothing else around it.
void BareAtomicWrite(const std::string& path, const std::string& bytes) {
  const std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  ::fsync(fd);
  ::close(fd);
  ::rename(temp.c_str(), path.c_str());
  int dir = ::open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::fsync(dir);
  ::close(dir);
}

// The bare read of a whole file the request's own read of "data.dat" comes down to.
std::string BareRead(const std::string& path) {
  std::string bytes;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  struct stat info {};
  if (::fstat(fd, &info) != 0) std::abort();
  bytes.resize(static_cast<size_t>(info.st_size));
  if (::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  ::close(fd);
  return bytes;
}

// What the iterations of a request beside its bare file system calls add up to.
struct SideBySide {
  Clock::duration request{}, read{}, write{};
  std::chrono::nanoseconds requestCpu{}, readCpu{}, writeCpu{};  // the same by the thread's CPU clock
};

// Each iteration: one request, then the bare read of the bytes it left in "data.dat" and their
// bare atomic write.
bool RequestsBesideAtomicWrites(RequestSetup& setup, benchmark::State& state, SideBySide& spent) {
  const std::string dataPath = ProjectUtility::PathOf("data.dat");
  const std::string barePath = ProjectUtility::PathOf("bare.dat");
  for (auto _ : state) {
    setup.StartOverWhenMaxed();
    if (!setup.Upgrade(spent.request, &spent.requestCpu)) {
      state.SkipWithError("the upgrade was refused");
      return false;
    }
    const auto c0 = ThreadCpuNow();
    const auto t0 = Clock::now();
    const std::string bytes = BareRead(dataPath);
    const auto t1 = Clock::now();
    const auto c1 = ThreadCpuNow();
    BareAtomicWrite(barePath, bytes);
    spent.read += t1 - t0;
    spent.write += Clock::now() - t1;
    spent.readCpu += c1 - c0;
    spent.writeCpu += ThreadCpuNow() - c1;
  }
  return true;
}

// A request against the bare atomic write of the bytes it leaves in "data.dat", one after the
// other in each iteration, so both see the same disk.
void BM_RequestToAtomicWriteRatio(benchmark::State& state) {
  RequestSetup setup("");
  if (!setup.booted) return state.SkipWithError("no boot");
  SideBySide spent;
  if (!RequestsBesideAtomicWrites(setup, state, spent)) return;
  state.counters["ratio"] = static_cast<double>(spent.request.count()) / static_cast<double>(spent.write.count());
  state.counters["request_us"] = MicrosecondsEach(spent.request, state);
  state.counters["atomic_write_us"] = MicrosecondsEach(spent.write, state);
}
BENCHMARK(BM_RequestToAtomicWriteRatio)->MinTime(2.0)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The request's CPU part: the same iterations with the persistent folder in memory (/dev/shm),
// where a flush waits for nothing. The request's own file system calls are those of the bare read
// and the bare atomic write of its bytes, so what is left after them is the request's own work
// (cpu_us = request_us - read_us - atomic_write_us; thread_cpu_us is that difference by the
// thread's CPU clock).
void BM_RequestWithoutFlushes(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::path("/dev/shm") / ("request_bench_" + std::to_string(::getpid()));
  std::error_code ec;
  if (!std::filesystem::is_directory("/dev/shm", ec)) return state.SkipWithError("no /dev/shm");
  {
    RequestSetup setup(folder.string());
    if (!setup.booted) return state.SkipWithError("no boot");
    SideBySide spent;
    if (RequestsBesideAtomicWrites(setup, state, spent)) {
      state.counters["request_us"] = MicrosecondsEach(spent.request, state);
      state.counters["read_us"] = MicrosecondsEach(spent.read, state);
      state.counters["atomic_write_us"] = MicrosecondsEach(spent.write, state);
      state.counters["cpu_us"] = MicrosecondsEach(spent.request - spent.read - spent.write, state);
      // The same difference by the thread's CPU clock, which a busy machine does not stretch.
      state.counters["thread_cpu_us"] = MicrosecondsEach(spent.requestCpu - spent.readCpu - spent.writeCpu, state);
    }
  }
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_RequestWithoutFlushes)->MinTime(1.0)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
