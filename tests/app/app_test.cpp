/*
 * Takes App through its start-up and the services it ties together: default bundles, language and
 * fonts, user data patches, events, scenes, the review flow and the music switch. Tests that load
 * data pack bundles into a temporary folder, hand that folder to the harness, call StartApp to
 * register them and then LoadDefaultSettings. The others need only App::Instance. Harness::Restart
 * plays a new launch, after which stored values are expected to be there still and App has to be
 * fetched again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/settings_keys.h"
#include "data/json_token_update.h"
#include "framework/bundle_manager.h"
#include "framework/bundle_manifest.h"
#include "framework/game_storage.h"
#include "framework/localisation_db.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/store_review.h"
#include "platform/testing/harness.h"
#include "platform/tween.h"
#include "services/analytics.h"
#include "support/bus_recorder.h"
#include "utility/epoch.h"
#include "utility/project_utility.h"

namespace fs = std::filesystem;
using namespace Pelleron;
using Core::BundleManager;
using Core::GameStorage;
using Core::LocalisationDB;

namespace {

// The bundles of one start-up, packed into a streaming-assets folder of their own: the data,
// the language table, and two font bundles (Latin for English, French and German; CJK for
// Chinese and Japanese).
class PackedBundles {
 public:
  // Passing text for characterData plants it as the CharacterDataModel file, which lets a test
  // supply broken data. The outcome of the build is kept in m_ok and m_error because ASSERT macros
  // cannot be used in a constructor; tests check ok() before they load anything.
  explicit PackedBundles(const std::string& characterData = "") {
    std::string pattern = (fs::temp_directory_path() / "pelleron-app-XXXXXX").string();
    // mkdtemp writes the unique name over the X characters in place, which is why the pattern is a
    // writable string.
    m_root = mkdtemp(pattern.data());
    fs::path source = m_root / "source";
    // Makes sure the settings bundle has a folder and a file even when no character data is given.
    Write(source / "settings" / "UnknownDataModel.txt", "{}");
    if (!characterData.empty()) Write(source / "settings" / "CharacterDataModel.txt", characterData);
    Write(source / "localisation" / "localisation.txt", R"({"localisation": {
      "menu_play": {"English": "Play", "French": "Jouer", "German": "Spielen",
                    "ChineseSimplified": "开始", "Japanese": "プレイ"}}})");
    // Two materials here against one in the CJK bundle, so the number of FontMaterials also tells
    // which font was loaded.
    Write(source / "font_latin" / "bundle.json", R"({"fonts": {"Latin SDF": {"type": "sdf"}},
      "materials": {"Latin SDF Regular": {}, "Latin SDF Bold": {}}})");
    Write(source / "font_cjk" / "bundle.json", R"({"fonts": {"CJK SDF": {"type": "sdf"}},
      "materials": {"CJK SDF Regular": {}}})");
    std::string error;
    fs::path out = m_root / "streaming" / "AssetBundles" / "Android";
    m_ok = Core::BundleManifest::Build(source.string(), out.string(), "1.0.0", "Android.json", &error);
    m_error = error;
  }
  ~PackedBundles() {
    // With an error code a failed clean-up does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }
  std::string streaming() const { return (m_root / "streaming").string(); }
  bool ok() const { return m_ok; }
  const std::string& error() const { return m_error; }

 private:
  static void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  fs::path m_root;
  bool m_ok = false;
  std::string m_error;
};

engine::testing::HarnessOptions On(const PackedBundles& bundles) {
  engine::testing::HarnessOptions options;
  options.streamingAssetsPath = bundles.streaming();
  return options;
}

// The references held on a bundle, or -1 when BundleManager does not know it, so that an unknown
// bundle is not mistaken for one with a count of 0.
int Count(const std::string& bundle) {
  const Core::Bundle* b = BundleManager::GetBundle(bundle);
  return b ? b->refCount : -1;
}

// Registers the packed bundles and loads the start-up's defaults, as the boot scene does.
App* StartApp() {
  // "font_cjk" is left out on purpose: a reference to it can then only come from the language in
  // use, while "font_latin" also has the one from the default load.
  BundleManager::Instance()->m_defaultBundles = {"settings", "localisation", "font_latin"};
  BundleManager::RegisterLocalBundles();
  App* app = App::Instance();
  // Three languages share the Latin font and two the CJK one, which gives the tests switches with
  // and without a change of font.
  app->m_LanguageFonts = {
      {GameLanguage::English, "font_latin", "Latin SDF"},          {GameLanguage::French, "font_latin", "Latin SDF"},
      {GameLanguage::German, "font_latin", "Latin SDF"},           {GameLanguage::ChineseSimplified, "font_cjk", "CJK SDF"},
      {GameLanguage::Japanese, "font_cjk", "CJK SDF"},
  };
  return app;
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bundles.ok()) << bundles.error(); }
  void TearDown() override { Epoch::SetClock({}); }
  // Must stay above harness, whose initialiser reads the folder from it. Members are destroyed in
  // reverse order, so the folder is removed only after the harness is gone.
  PackedBundles bundles;
  engine::testing::Harness harness{On(bundles)};
};

}  // namespace

TEST_F(AppTest, DataReadyIsRaisedOnceAndOnlyAfterTheLanguageIsSet) {
  App* app = StartApp();
  Pelleron::testing::BusRecorder bus(SystemEvent::DataReady);
  // Filled by the listener while the event is being raised, so "Play" shows that the language
  // table was usable by then and not merely after the load returned.
  std::string textAtReady;
  app->AddEventListener(SystemEvent::DataReady,
                        [&](const Core::EventArgs&) { textAtReady = LocalisationDB::GetString("menu_play"); });
  EXPECT_TRUE(app->LoadDefaultSettings());
  EXPECT_EQ(engine::Tweens::tweenCapacity(), 500);
  EXPECT_EQ(engine::Tweens::sequenceCapacity(), 20);
  // Sets a value that the load would overwrite: if the second call repeated its work, the capacity
  // would be back at 500.
  engine::Tweens::SetCapacity(1, 1);
  EXPECT_TRUE(app->LoadDefaultSettings());  // once per process: the second call changes nothing
  EXPECT_EQ(engine::Tweens::tweenCapacity(), 1);
  EXPECT_EQ(bus.names(), std::vector<std::string>{"SystemEvent.DataReady"});
  EXPECT_TRUE(bus.entries()[0].args.empty());
  EXPECT_EQ(textAtReady, "Play");
}

TEST(AppLanguage, ChosenFromStorageElseFromTheDevice) {
  struct Case {
    const char* stored;  // nullptr: nothing stored
    engine::SystemLanguage device;
    GameLanguage chosen;
    bool warns;
  };
  // A usable stored name beats the device. "Klingon" and "None" cannot be used, so the device
  // decides and one warning is logged; having nothing stored is normal and logs none.
  const Case cases[] = {
      {"French", engine::SystemLanguage::German, GameLanguage::French, false},
      {nullptr, engine::SystemLanguage::Chinese, GameLanguage::ChineseSimplified, false},
      {nullptr, engine::SystemLanguage::Japanese, GameLanguage::English, false},  // no Japanese from a device
      {"Klingon", engine::SystemLanguage::German, GameLanguage::German, true},
      {"None", engine::SystemLanguage::French, GameLanguage::French, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    // Bundles and harness are made anew for each case, so the language stored by one case is not
    // found by the next.
    PackedBundles bundles;
    engine::testing::Harness harness{On(bundles)};
    // The stored name and the device language must both be in place before the load, which is
    // where the choice is made.
    if (c.stored) GameStorage::SetString(App::kUserLanguageKey, c.stored);
    engine::Application::SetSystemLanguage(c.device);
    App* app = StartApp();
    ASSERT_TRUE(app->LoadDefaultSettings());
    EXPECT_EQ(app->Language, c.chosen);
    // The choice is written back even when it came from the device, so "Klingon" is replaced by
    // "German" in storage.
    EXPECT_EQ(GameStorage::GetString(App::kUserLanguageKey, ""), Core::EnumName(c.chosen));
    EXPECT_EQ(harness.log().Count(engine::LogLevel::Warning), c.warns ? 1u : 0u);
  }
}

// The first start stores Chinese, taken from the device. The second finds a French device but a
// stored choice, and the stored one must win.
TEST_F(AppTest, ALaterStartUsesTheStoredLanguageWhateverTheDevice) {
  engine::Application::SetSystemLanguage(engine::SystemLanguage::Chinese);
  ASSERT_TRUE(StartApp()->LoadDefaultSettings());
  // Ends the first run; the App pointer is asked for again below instead of being carried over.
  harness.Restart();
  engine::Application::SetSystemLanguage(engine::SystemLanguage::French);
  App* app = StartApp();
  ASSERT_TRUE(app->LoadDefaultSettings());
  EXPECT_EQ(app->Language, GameLanguage::ChineseSimplified);
  EXPECT_EQ(LocalisationDB::GetString("menu_play"), "开始");
}

// App holds one reference to the bundle of its current font and must give it back when it moves to
// another. A missed release would show as a count that grows over the steps.
TEST_F(AppTest, FontBundleReferencesFollowTheLanguageAndStayBalanced) {
  App* app = StartApp();
  std::vector<bool> changes;
  LocalisationDB::OnLanguageChanged.Add([&](bool fontChanged) { changes.push_back(fontChanged); });
  ASSERT_TRUE(app->LoadDefaultSettings());
  EXPECT_EQ(app->Font->name(), "Latin SDF");
  EXPECT_EQ(app->FontMaterials.size(), 2u);
  EXPECT_EQ(Count("font_latin"), 2) << "the default load and the application's own";

  struct Step {
    GameLanguage language;
    const char* font;
    int latin, cjk;
    bool fontChanged;
  };
  // The count of "font_latin" stays at 1 or more because of the default load. English to Japanese
  // moves App's own reference: Latin goes from 2 to 1 and CJK from 0 to 1. French to German keeps
  // the font, so the counts stand still and listeners hear false.
  const Step steps[] = {
      {GameLanguage::Japanese, "CJK SDF", 1, 1, true},
      {GameLanguage::French, "Latin SDF", 2, 0, true},
      {GameLanguage::German, "Latin SDF", 2, 0, false},
      {GameLanguage::ChineseSimplified, "CJK SDF", 1, 1, true},
      {GameLanguage::English, "Latin SDF", 2, 0, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(Core::EnumName(s.language));
    // Drops earlier notices, so the comparison below also proves that a switch raises exactly one.
    changes.clear();
    app->ChangeLanguage(s.language);
    ASSERT_TRUE(app->Font);
    EXPECT_EQ(app->Font->name(), s.font);
    EXPECT_EQ(Count("font_latin"), s.latin);
    EXPECT_EQ(Count("font_cjk"), s.cjk);
    EXPECT_EQ(changes, std::vector<bool>{s.fontChanged});
    EXPECT_EQ(app->Language, s.language);
    EXPECT_EQ(GameStorage::GetString(App::kUserLanguageKey, ""), Core::EnumName(s.language));
  }
}

// Nothing is stored, and the start is expected to pick English. Asking for it again must raise no
// event and take no further reference, which would make the count 3.
TEST_F(AppTest, SwitchingToTheCurrentLanguageChangesNothing) {
  App* app = StartApp();
  ASSERT_TRUE(app->LoadDefaultSettings());
  int raised = 0;
  LocalisationDB::OnLanguageChanged.Add([&](bool) { ++raised; });
  app->ChangeLanguage(GameLanguage::English);
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(Count("font_latin"), 2);
}

// Uses no fixture, because AppTest packs its bundles without character data. A broken file must
// hold back DataReady, ask the program to quit and leave a non-zero exit code. The error names the
// file in lower case, although it is packed as CharacterDataModel.
TEST(AppData, AFileThatFailsToLoadStopsTheProgramWithAnError) {
  PackedBundles bundles("{ this is not json");
  ASSERT_TRUE(bundles.ok()) << bundles.error();
  engine::testing::Harness harness{On(bundles)};
  App* app = StartApp();
  int ready = 0;
  app->AddEventListener(SystemEvent::DataReady, [&](const Core::EventArgs&) { ++ready; });
  EXPECT_FALSE(app->LoadDefaultSettings());
  EXPECT_EQ(ready, 0);
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "\"characterdatamodel\""));
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "stops"));
  EXPECT_TRUE(engine::Application::quitRequested());
  EXPECT_NE(engine::Application::exitCode(), 0);
}

// StartApp is left out, so the bundles lie on the disk but were never registered, and "settings"
// cannot be found.
TEST_F(AppTest, WithoutTheSettingsBundleTheProgramStops) {
  App* app = App::Instance();
  EXPECT_FALSE(app->LoadDefaultSettings());
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "Could not load the bundle \"settings\""));
  EXPECT_EQ(engine::Application::exitCode(), 1);
}

// Two events share a name here: SystemEvent::UserDataUpdated brings the patch in, and
// AppEvent::UserDataUpdated announces the merged record. The recorder listens to the second.
TEST_F(AppTest, APatchIsMergedIntoANewRecordThenAnnounced) {
  App* app = App::Instance();
  Pelleron::testing::BusRecorder bus(AppEvent::UserDataUpdated);
  auto announced = [&] { return bus.Count(AppEvent::UserDataUpdated); };
  // Holding on to the old record keeps it alive, so its address cannot be reused for the new one
  // and its fields can still be checked.
  auto before = app->UserData;
  app->DispatchEvent(SystemEvent::UserDataUpdated, {std::make_any<JsonTokenUpdate>(Json{{"UID", "user-1"}})});
  EXPECT_EQ(announced(), 1u);
  EXPECT_NE(app->UserData, before) << "a new record object";
  EXPECT_EQ(app->UserData->UID.value_or(""), "user-1");
  EXPECT_FALSE(before->UID.has_value()) << "the old record is left as it was";

  // An event with no argument and one with an argument of another type are both passed over
  // quietly.
  for (const Core::EventArgs& ignored : {Core::EventArgs{}, Core::EventArgs{std::string("not a patch")}}) {
    app->DispatchEvent(SystemEvent::UserDataUpdated, ignored);
  }
  EXPECT_EQ(announced(), 1u);

  auto kept = app->UserData;
  // A number where the UID wants text: the patch is refused as a whole, the same record object
  // stays in place and nothing is announced.
  app->DispatchEvent(SystemEvent::UserDataUpdated, {std::make_any<JsonTokenUpdate>(Json{{"UID", 5}})});
  EXPECT_EQ(announced(), 1u) << "a patch that does not fit is dropped";
  EXPECT_EQ(app->UserData, kept);
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "patch does not fit"));
}

// Listeners have to be found by enumeration and number together. With the number alone, an event
// of one enumeration could wake a handler registered for another.
TEST_F(AppTest, EqualNumbersOfDifferentEnumerationsAreDifferentEvents) {
  App* app = App::Instance();
  std::vector<std::string> heard;
  app->AddEventListener(GameEvent::SessionUpdated, [&](const Core::EventArgs&) { heard.push_back("game"); });
  app->AddEventListener(UIEvent::OnChangeWeapon, [&](const Core::EventArgs&) { heard.push_back("ui"); });
  app->DispatchEvent(GameEvent::SessionUpdated);
  app->DispatchEvent(DataEvent::ItemEquip);
  EXPECT_EQ(heard, std::vector<std::string>{"game"});
  EXPECT_TRUE(app->HasEvent(UIEvent::OnChangeWeapon));
  EXPECT_FALSE(app->HasEvent(SceneLoadingState::Complete));
}

namespace {
// Two empty controllers that differ only in their base class, so the base alone decides which one
// App takes.
class TestMain : public Core::MainController {};
class TestOverlay : public Core::AddativeController {};
}  // namespace

TEST_F(AppTest, OnlyAScenesMainControllerBecomesTheController) {
  App* app = App::Instance();
  // The controller is on the second object, so finding it means looking past the first.
  engine::Scenes::Register("app_test_main", [](engine::Scene&) {
    engine::SceneObject::Create("Background");
    engine::SceneObject::Create("Controller")->AddComponent<TestMain>();
  });
  engine::Scenes::Register("app_test_overlay",
                           [](engine::Scene&) { engine::SceneObject::Create("Hud")->AddComponent<TestOverlay>(); });
  ASSERT_TRUE(engine::SceneManager::LoadScene("app_test_main", engine::LoadSceneMode::Additive));
  Core::Controller* main = app->GetController();
  ASSERT_NE(main, nullptr);
  EXPECT_NE(dynamic_cast<TestMain*>(main), nullptr);
  // Loaded on top of the main scene, which stays. The overlay's controller must not replace the
  // one already found.
  ASSERT_TRUE(engine::SceneManager::LoadScene("app_test_overlay", engine::LoadSceneMode::Additive));
  EXPECT_EQ(app->GetController(), main);
}

// The second launch is 90,000 seconds, or 25 hours, after the first. The stored time keeps the
// first value, while secondsSinceEpoch follows the clock.
TEST_F(AppTest, TheFirstLaunchTimeIsKeptAcrossLaunches) {
  Epoch::SetClock([] { return int64_t{1'700'000'000}; });
  // Called for its effect alone: creating App is what stores the launch time.
  App::Instance();
  harness.Restart();
  Epoch::SetClock([] { return int64_t{1'700'090'000}; });
  App* app = App::Instance();
  EXPECT_EQ(GameStorage::GetInt("AppLaunched", 0), 1'700'000'000);
  EXPECT_EQ(app->secondsSinceEpoch(), 1'700'090'000);
}

TEST_F(AppTest, TheUserIdComesFromGeneralDatAndGoesToAnalytics) {
  // Written before App is first asked for, since the id is expected to be there as soon as App
  // exists.
  ASSERT_TRUE(ProjectUtility::WriteFile("user-42", ProjectUtility::GeneralFile));
  App* app = App::Instance();
  EXPECT_EQ(app->UserID, "user-42");
  app->SetUser("user-43");
  EXPECT_EQ(app->UserID, "user-43");
  const auto& cache = Analytics::Instance()->eventsCache();
  // One event in all: the id read from the file and the one given to SetUser do not each add one.
  ASSERT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache[0].type, "setuser");
}

TEST(AppReview, AFlowIsAskedForUnlessTheReviewWasShown) {
  struct Case {
    bool reviewShown;
    bool storeAnswers;
    bool canReview;
  };
  // Once the review was shown, no request is made at all, so the store's readiness in the third
  // case makes no difference.
  for (const Case& c : {Case{false, true, true}, Case{false, false, false}, Case{true, true, false}}) {
    engine::testing::Harness harness;
    GameStorage::SetBool(OnboardingKey::StoreReview, c.reviewShown);
    engine::ReviewManager::SetRequestOutcome(c.storeAnswers);
    App* app = App::Instance();
    // Lets the request run and be answered before CanReview is asked.
    harness.Step(2);
    EXPECT_EQ(app->CanReview(), c.canReview);
    EXPECT_EQ(engine::ReviewManager::report().records("review.request").size(), c.reviewShown ? 0u : 1u);
    // Null when there is no flow to launch, so callers must test it. Otherwise the launch finishes
    // in a later step and not within the call.
    auto launch = app->Review();
    EXPECT_EQ(launch != nullptr, c.canReview);
    if (launch) {
      harness.Step();
      EXPECT_TRUE(launch->succeeded());
    }
  }
}

// Off means both paused and at volume 0, and on undoes both, so each state is checked on the two
// values.
TEST_F(AppTest, TheMusicSwitchPausesAndMutesTheListenerOnlyOnAChange) {
  App* app = App::Instance();
  app->SetMusicState(true);  // the stored flag defaults to on: no change
  EXPECT_FALSE(engine::AudioListener::pause());
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
  app->SetMusicState(false);
  EXPECT_TRUE(engine::AudioListener::pause());
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
  // With off as the stored flag, switching the music on counts as a change and must reach the
  // listener.
  GameStorage::SetBool(SettingsSaveKey::MusicState, false);
  app->SetMusicState(true);
  EXPECT_FALSE(engine::AudioListener::pause());
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
}
