// The real start-up, booted from "bootloader" on the harness with the game's own bundles.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_events.h"
#include "app/bootloader_controller.h"
#include "app/loading_controller.h"
#include "app/scene_load_manager.h"
#include "app/settings_keys.h"
#include "content/content.h"
#include "frontend/frontend_controller.h"
#include "framework/bundle_manager.h"
#include "framework/game_storage.h"
#include "ingame/in_game_controller.h"
#include "platform/analytics_sdk.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/online_services.h"
#include "platform/testing/harness.h"
#include "platform/tween.h"
#include "server/server_base.h"
#include "services/advertisement_module.h"
#include "services/analytics.h"
#include "support/bus_recorder.h"
#include "utility/project_utility.h"

namespace Pelleron {
namespace {

using Core::GameStorage;

// Reads in binary, so the comparisons of saved files below are byte for byte. A file that cannot
// be opened gives an empty string rather than an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets its own harness and starts the game itself, because several must change storage
// or SDK outcomes before the first boot. SetUp only registers the content that a boot needs.
class StartUp : public ::testing::Test {
 protected:
  void SetUp() override { Content::RegisterAll(); }

  // Boots and plays until the first switch has completed.
  void Boot() {
    // An ASSERT in a helper returns from the helper alone. After a failure here the calling test
    // runs on, so its later failures may only follow from this one.
    ASSERT_TRUE(h.Boot("bootloader"));
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    // The recorder is made after the boot call and counts from zero, so the wait below ends on a
    // completion reported in the frames that follow.
    bus = std::make_unique<testing::BusRecorder>(SceneLoadingState::Complete);
    ASSERT_TRUE(h.RunUntil([this] { return bus->Count(SceneLoadingState::Complete) > 0; }, 60));
  }
  // The recorder goes before the restart and Boot makes a new one. A count kept from the earlier
  // process would already be above zero and end the wait at once. The files stay in the persistent
  // folder, which is what makes this a second start of the same player.
  void Relaunch() {
    bus.reset();
    h.Restart();
    Boot();
  }
  std::string File(const std::string& name) const { return h.persistentPath() + "/" + name; }
  // Gives null while the run's controller is not there, as when the cold-start test polls it
  // during loading or once the front end has replaced the run.
  static InGameController* Run() {
    return SceneLoadManager::FindComponentInRoot<InGameController>(engine::SceneManager::GetSceneByName("mode_original"));
  }
  // Needs an active scene, since the result is dereferenced unchecked; the tests call it after a
  // switch has completed.
  static std::string ActiveScene() { return engine::SceneManager::GetActiveScene()->name(); }

  // Declared before the recorder, so it is destroyed after it: members go in reverse order.
  engine::testing::Harness h;
  std::unique_ptr<testing::BusRecorder> bus;
};

// Repeats the steps of Boot() instead of calling it, because it has to look at the disk on each
// poll while the switch is still under way.
TEST_F(StartUp, AColdStartCreatesTheRecordAndGoesStraightIntoTheTutorialRun) {
  // Without this file there is no stored player, which is what makes the start a cold one.
  ASSERT_FALSE(std::filesystem::exists(File("general.dat")));
  ASSERT_TRUE(h.Boot("bootloader"));
  bus = std::make_unique<testing::BusRecorder>(SceneLoadingState::Complete);
  // The id is on disk before the run's controller is handed its values.
  bool idWrittenFirst = false;
  ASSERT_TRUE(h.RunUntil([&] {
    // Both checks are needed: the controller can exist for some frames before the switch hands it
    // its values, and until then its level is empty.
    if (InGameController* run = Run(); run && !run->Level().empty() && !idWrittenFirst)
      idWrittenFirst = std::filesystem::exists(File("general.dat"));
    return bus->Count(SceneLoadingState::Complete) > 0;
  }, 60));
  EXPECT_TRUE(idWrittenFirst);

  const std::string id = ReadAll(File("general.dat"));
  // The file holds the bare id. The exact size rules out a line end or any other addition, which
  // the comparisons with the ids in memory rely on.
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(App::Instance()->UserID, id);
  EXPECT_EQ(App::Instance()->UserData->UID.value_or(""), id);
  ASSERT_TRUE(std::filesystem::exists(File("data.dat")));
  // Reads the record back from disk, so the id is shown to be saved and not merely set on the
  // record in memory.
  auto saved = ProjectUtility::ReadBson<UserDataModel>(std::string_view("data.dat"));
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->UID.value_or(""), id);

  EXPECT_EQ(ActiveScene(), "mode_original");
  EXPECT_TRUE(SceneLoadManager::isScene_CurrentlyLoaded("ingame_hud"));
  EXPECT_FALSE(SceneLoadManager::isScene_CurrentlyLoaded("bootloader"));
  InGameController* run = Run();
  ASSERT_NE(run, nullptr);
  const std::vector<std::any>& values = SceneLoadManager::Instance()->data();
  // An ASSERT, since the lines below index the values. Each any_cast also checks the stored type:
  // a value of another type throws instead of being converted.
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(std::any_cast<std::string>(values[0]), "level_volcano");
  EXPECT_EQ(std::any_cast<engine::Vector3>(values[1]), engine::Vector3());
  EXPECT_EQ(std::any_cast<bool>(values[2]), true);
  // The tutorial run plays the starter level and has stored that the tutorial is done.
  EXPECT_EQ(run->Level(), "level_volcano");
  EXPECT_TRUE(run->IsTutorial());
  EXPECT_EQ(run->StartFailure(), "");
  EXPECT_TRUE(GameStorage::GetBool(SettingsSaveKey::TutorialComplete, false));
  EXPECT_EQ(bus->Count(SceneLoadingState::Complete), 1u);
  EXPECT_EQ(App::Instance()->GetController(), run);

  // The services the boot scene kept are still there; the music of character 0 was stored.
  EXPECT_NE(App::getInstance(), nullptr);
  EXPECT_TRUE(Core::BundleManager::IsBundleLoaded("shared"));
  EXPECT_EQ(GameStorage::GetString("game.music", ""), "quenbrook_1");
  ASSERT_NE(AdvertisementModule::instance, nullptr);
  EXPECT_TRUE(AdvertisementModule::instance->InitialisationInProgress);
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Info, "Music: quenbrook_1"));
  // The services part of start-up sets the tween library's capacity after the data's.
  EXPECT_EQ(engine::Tweens::tweenCapacity(), 2500);
  EXPECT_EQ(engine::Tweens::sequenceCapacity(), 40);
  // The new id went to analytics; the switch and the first load were timed from start to stop.
  const auto userIds = engine::AnalyticsSdk::report().records("analytics.user_id");
  ASSERT_FALSE(userIds.empty());
  // A cold start may report more than one id, so the last one counts; the start with a stored id,
  // tested below, must report exactly one.
  EXPECT_EQ(userIds.back()["id"], id);
  for (const char* record : {"LoadingSceneReadyUp", "UpdateTasks", "LOADING_CONTROLLER"}) {
    const auto traces = engine::PerformanceService::Instance()->traces(record);
    ASSERT_EQ(traces.size(), 1u) << record;
    EXPECT_TRUE(traces[0]->started() && traces[0]->stopped()) << record;
  }
  // A cold start logs no error, and the language's font came from its bundle.
  EXPECT_EQ(h.log().Messages(engine::LogLevel::Error), std::vector<std::string>{});
  EXPECT_EQ(h.log().Count(engine::LogLevel::Exception), 0u);
  ASSERT_TRUE(App::Instance()->Font);
  EXPECT_EQ(App::Instance()->Font->name(), "Quenbrook Latin SDF");
}

TEST_F(StartUp, AfterTheTutorialTheNextStartFetchesTheRecordAndShowsTheFrontEnd) {
  Boot();
  const std::string id = ReadAll(File("general.dat"));
  // The tutorial run stores this flag too, as the cold-start test checks. Setting it here keeps
  // the way to the front end independent of that run.
  GameStorage::PutBool(SettingsSaveKey::TutorialComplete, true);

  Relaunch();
  EXPECT_EQ(ActiveScene(), "frontend_scene");
  EXPECT_FALSE(SceneLoadManager::isScene_CurrentlyLoaded("bootloader"));
  EXPECT_FALSE(SceneLoadManager::isScene_CurrentlyLoaded("mode_original"));
  auto* frontend = SceneLoadManager::FindComponentInRoot<FrontendController>(
      engine::SceneManager::GetSceneByName("frontend_scene"));
  ASSERT_NE(frontend, nullptr);
  EXPECT_EQ(App::Instance()->GetController(), frontend);
  EXPECT_TRUE(frontend->HasStartFinished());
  EXPECT_TRUE(frontend->canRaid());
  EXPECT_EQ(App::Instance()->UserID, id);
  EXPECT_EQ(App::Instance()->UserData->UID.value_or(""), id);
  EXPECT_EQ(ReadAll(File("general.dat")), id);
  // The id matches on disk and in memory whichever way the record came; this line shows that it
  // was fetched through the user request.
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Info, "Request UserServer.GetUser answered: success"));
  // The stored id reached analytics before the first switch.
  const auto userIds = engine::AnalyticsSdk::report().records("analytics.user_id");
  // The first boot reported an id as well, so a count of one also shows that the restart emptied
  // the report.
  ASSERT_EQ(userIds.size(), 1u);
  EXPECT_EQ(userIds[0]["id"], id);
}

TEST_F(StartUp, AnIdFileThatDoesNotNameTheRecordIsMendedFromTheRecord) {
  const struct {
    // Each case turns the good id into the file's new content. From 36 characters the line end
    // makes 37 and the cut leaves 33. Setting the top bit of an ASCII character, such as 0x33 to
    // 0xB3, gives a byte that cannot stand there in UTF-8.
    const char* what;
    std::function<std::string(std::string)> spoil;
  } cases[] = {
      {"a line end added", [](std::string id) { return id + "\n"; }},
      {"cut short", [](std::string id) { return id.substr(0, id.size() - 3); }},
      {"another id", [](std::string) { return std::string("someone-else"); }},
      {"not UTF-8", [](std::string id) { id[0] = static_cast<char>(id[0] | 0x80); return id; }},
  };
  Boot();
  GameStorage::PutBool(SettingsSaveKey::TutorialComplete, true);
  const std::string id = ReadAll(File("general.dat"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // If the write failed, the good file would still be there and the case would pass without
    // testing anything.
    ASSERT_TRUE(ProjectUtility::WriteFile(c.spoil(id), ProjectUtility::GeneralFile));
    Relaunch();
    EXPECT_EQ(ActiveScene(), "frontend_scene");
    EXPECT_EQ(App::Instance()->UserID, id);
    // The file itself must be put right, not only the id in memory, or the next start would meet
    // the same mismatch.
    EXPECT_EQ(ReadAll(File("general.dat")), id);
    EXPECT_EQ(App::Instance()->UserData->UID.value_or(""), id);
    // Requests find the record again, so the session's progress is saved.
    EXPECT_TRUE(RequestServer::FindUser(App::Instance()->UserID).has_value());
    EXPECT_EQ(h.log().Count(engine::LogLevel::Exception), 0u);
  }
}

TEST_F(StartUp, ALaterSwitchDoesNotRepeatTheFirstLoad) {
  Boot();
  // Taken before the switch and compared after it: a repeated first load would take the shared
  // bundle again and raise the count.
  const int sharedRefs = Core::BundleManager::GetBundle("shared")->refCount;
  const std::string saved = ReadAll(File("data.dat"));
  // Clears what the first start logged, so the check for absent user requests covers the second
  // switch alone.
  h.log().Clear();

  LoadInfo frontend("", "frontend_scene");
  frontend.SetActive = true;
  SceneLoadManager::Instance()->SwitchScene({frontend}, {UnloadInfo("mode_original", "mode_original"),
                                                         UnloadInfo("", "ingame_hud")});
  // The same recorder has already counted the first switch, so the second one brings it to two.
  ASSERT_TRUE(h.RunUntil([this] { return bus->Count(SceneLoadingState::Complete) == 2; }, 30));
  EXPECT_EQ(ActiveScene(), "frontend_scene");
  EXPECT_EQ(Core::BundleManager::GetBundle("shared")->refCount, sharedRefs);
  EXPECT_FALSE(h.log().Contains("Request UserServer"));
  EXPECT_EQ(ReadAll(File("data.dat")), saved);
}

TEST_F(StartUp, ARecordThatCannotBeReadOrUpgradedIsKeptAndTheGameGoesOnWithTheDefaultRecord) {
  // The two refusals of the first load's fetch: a torn save (410) and a save from a version the
  // upgrade chain does not know (510).
  const struct {
    const char* what;
    std::function<void()> spoil;
  } cases[] = {
      {"a torn save",
       [] {
         // A BSON document begins with its total length. With half of the bytes gone, that length
         // promises more than the file holds, so reading has to fail.
         auto bytes = ProjectUtility::WriteBson(*ProjectUtility::ReadBson<UserDataModel>(std::string_view("data.dat")));
         bytes.resize(bytes.size() / 2);
         ProjectUtility::WriteFile(std::string(bytes.begin(), bytes.end()), "data.dat");
       }},
      {"a save of an unknown version",
       [] {
         auto record = ProjectUtility::ReadBson<UserDataModel>(std::string_view("data.dat"));
         ASSERT_TRUE(record.has_value());
         // Only the version changes and the file stays readable, so the refusal comes from the
         // upgrade and not from the reading.
         record->currentVersion = GameVersion("9.9.9");
         ASSERT_TRUE(ProjectUtility::WriteBson(*record, "data.dat"));
       }},
  };
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (first) {
      Boot();
    } else {
      Relaunch();  // a new player: a new record
    }
    first = false;
    GameStorage::PutBool(SettingsSaveKey::TutorialComplete, true);
    c.spoil();
    // Read after the spoiling, so the later comparison is with the damaged bytes: a repair counts
    // as a change just as an overwrite does.
    const std::string before = ReadAll(File("data.dat"));
    const std::string id = ReadAll(File("general.dat"));

    h.log().Clear();
    Relaunch();
    EXPECT_EQ(ActiveScene(), "frontend_scene");
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "The user record could not be loaded"));
    EXPECT_TRUE(App::Instance()->UserID.empty());
    EXPECT_EQ(App::Instance()->UserData->bank.at("pearls"), 20);  // the default record's
    // The id in memory is empty, yet the file keeps the old one, so the kept save and its id still
    // belong together.
    EXPECT_EQ(ReadAll(File("general.dat")), id);

    // Every request finds its record through the game's user id: with none, each is refused and
    // nothing writes over the save.
    EXPECT_FALSE(RequestServer::FindUser(App::Instance()->UserID).has_value());
    // Gives a delayed save the time to happen before the file is compared.
    h.RunFor(3);
    EXPECT_EQ(ReadAll(File("data.dat")), before);

    // A fresh start for the next case.
    std::filesystem::remove(File("data.dat"));
    std::filesystem::remove(File("general.dat"));
    // The stored flag must go with the files, or the next case would not begin as a new player
    // whose start leads into the tutorial.
    GameStorage::DeleteAll();
    GameStorage::Store();
  }
}

TEST_F(StartUp, TheStoredTrackPlaysAndOtherwiseTheFirstCharactersTrackIsStored) {
  struct Case {
    const char* storedTrack;  // "" for none stored
    int first;
    const char* expected;
    bool warns;
  };
  const Case cases[] = {
      {"fate", 99, "fate", false},         // a stored track: "character.first" is not looked at
      {"", 1, "quenbrook_2", false},       // ninja's
      {"", 8, "quenbrook_1", true},        // pigeon is switched off: the first enabled character's
      {"", 42, "quenbrook_1", true},       // no character has that number
  };
  bool first = true;
  for (const Case& c : cases) {
    // The harness is fresh for the first case. Later ones restart before storage is changed, so
    // the previous process cannot write its values over the new ones.
    if (!first) h.Restart();
    first = false;
    // Each case leaves a stored track behind. Without this the "fate" of the first case would be
    // found by the second and "character.first" never consulted.
    GameStorage::DeleteAll();
    // For "" the key is not written at all, so the case tests a missing track and not an empty
    // one.
    if (*c.storedTrack) GameStorage::SetString("game.music", std::string(c.storedTrack));
    GameStorage::SetInt("character.first", c.first);
    GameStorage::Store();
    h.log().Clear();
    ASSERT_TRUE(h.Boot("bootloader"));
    // Waits for the boot scene's SDK part alone, as the track is chosen by then and the scene
    // switch is not needed. The controller may not be found on a poll, hence the null check.
    ASSERT_TRUE(h.RunUntil([] {
      auto* boot = engine::Engine::FindObjectOfType<BootloaderController>();
      return boot && boot->finishedSDK();
    }, 10)) << c.first;
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Info, std::string("Music: ") + c.expected)) << c.first;
    EXPECT_EQ(GameStorage::GetString("game.music", ""), c.expected) << c.first;
    EXPECT_EQ(h.log().Contains(engine::LogLevel::Warning, "No enabled character has number"), c.warns) << c.first;
  }
}

TEST_F(StartUp, AnalyticsThatFailsToStartDoesNotHoldStartUpBack) {
  // Both outcomes are set before the boot, because start-up is where analytics asks for them.
  engine::AnalyticsSdk::SetDependencyOutcome(engine::DependencyStatus::Missing);
  engine::EngineAnalytics::SetEnabled(false);
  Boot();
  EXPECT_TRUE(Analytics::InitialisedFailed());
  // The tutorial run is where a cold start ends when analytics works, so the failure has changed
  // nothing on the way.
  EXPECT_EQ(ActiveScene(), "mode_original");
}

}  // namespace
}  // namespace Pelleron
