// The run's controller over the scene switch, with a run scene and a HUD scene built here from a
// camera of the test's choosing: world set-up, the switch values, pause and resume, onboarding,
// the combo counter, the level change, saving and leaving, retry, destruction and the runs that
// cannot start.
#include "ingame/in_game_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_events.h"
#include "app/scene_load_manager.h"
#include "app/settings_keys.h"
#include "data/game_database.h"
#include "data/user_data_model.h"
#include "framework/bundle_manager.h"
#include "framework/core.h"
#include "framework/game_storage.h"
#include "framework/reflection.h"
#include "ingame/damage.h"
#include "ingame/frame_time.h"
#include "ingame/game_director.h"
#include "ingame/game_module.h"
#include "ingame/hud_controller.h"
#include "ingame/level_background.h"
#include "ingame/loot_manager.h"
#include "ingame/run_fixture.h"
#include "ingame/text_vfx.h"
#include "ingame/vfx_manager.h"
#include "ingame/weapon_fixtures.h"
#include "ingame/world_info.h"
#include "ingame/world_manager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics2d.h"
#include "platform/scene_manager.h"
#include "platform/templates.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"
#include "platform/text.h"
#include "platform/tween_animation.h"
#include "server/data_models.h"
#include "server/session_server.h"
#include "support/bus_recorder.h"
#include "utility/rng.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;
using engine::Vector3;

// A power of two (1/32 s), so sums of frames stay exact and 32 frames make one second.
constexpr float kControllerFrame = 0.03125f;
constexpr const char* kForest = "level_forest";
constexpr const char* kSea = "level_sea";

// The plain scenes around the run: where the harness boots and the front end it goes home to.
class PlainScene : public Core::MainController {
 public:
  // Counts the load before handing the values on, so a test can tell that the scene was entered
  // once. The base routine is awaited, because the load is not over until it ends.
  engine::Routine OnSceneLoad(std::vector<std::any> data) override {
    ++loads;
    co_await Core::MainController::OnSceneLoad(std::move(data));
  }
  int loads = 0;
};

// What the run scene and the HUD scene are built with.
struct RunSceneValues {
  // An orthographic size is half the visible height, and the width is the height times the aspect:
  // 16 * 0.5 = 8. Both differ from the 7.2 x 12.8 reference, so a scale that was never applied
  // shows up.
  float cameraSize = 8;   // height 16
  float aspect = 0.5f;    // width 8
  float wallWidth = 2;
  Vector3 start{1, -4, 3};
  Vector3 loading{0, -10, 0};
  std::string hudTag = "HUD";
  Vector3 comboAnchor{2, 5, 0};
  bool camera = true;
  bool trigger = true;
};

// SetUp boots a plain scene, loads bundles and data and then switches to the home scene, so each
// test starts where the front end would. The scene builders read the values member when a scene is
// built; a test that wants another camera, tag or trigger must change it before switching in.
class InGameControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::NameLayers();
    testing::RegisterBulletTemplates();
    testing::RegisterCharacterTemplate();
    testing::RegisterRunTemplates();
    testing::RegisterBossBullets();
    for (const char* level : {kForest, kSea})
      engine::Templates::Register(level, [](SceneObject& root) { root.AddComponent<LevelBackground>(); });
    RegisterScenes();
    // The session-end request is answered by its server, a few frames later.
    Core::TypeScan::Clear();
    // Scan list and hooks are emptied and filled again before Boot, so nothing is listed twice and
    // the servers marked AutoStart are known when the application starts.
    engine::Engine::ClearStartupHooks();
    Core::TypeScan::AddFrameworkTypes();
    Core::TypeScan::Add(Core::ScanType::Of<DataModels>().AutoStart());
    Core::TypeScan::Add(Core::ScanType::Of<SessionServer>().AutoStart());
    Core::Core::InstallStartupHooks();
    ASSERT_TRUE(h.Boot("controller_start"));
    Core::BundleManager::RegisterLocalBundles();
    ASSERT_TRUE(testing::LoadSharedBundle());
    ASSERT_TRUE(Core::BundleManager::LoadBundle("animations"));
    SetUpData();
    effects = testing::MakeEffects();
    ASSERT_NE(effects, nullptr);
    // The effects manager has to live through every scene switch, since one test may enter and
    // leave the run several times with the same effects.
    engine::Engine::DontDestroyOnLoad(effects->gameObject());
    AddComboEffect();
    // The loading scene is made on the first switch; the run comes second, as from the front end.
    SwitchHome();
    ASSERT_TRUE(Idle());
    // Many tests expect an error count of zero or one over the whole run, so whatever the set-up
    // logged is dropped here.
    h.log().Clear();
  }

  // The loot manager, the director and the random source are global and outlive the fixture, so
  // their state would otherwise leak into the next test.
  void TearDown() override {
    LootManager::instance().Shutdown();
    GameDirector::Reset();
    Rng::SetSource(nullptr);
  }

  void RegisterScenes() {
    engine::Scenes::Register("controller_start",
                             [](engine::Scene&) { SceneObject::Create("Start")->AddComponent<PlainScene>(); });
    engine::Scenes::Register(SceneLoadManager::LoadingScene, [](engine::Scene&) { SceneObject::Create("Loading"); });
    engine::Scenes::Register(InGameController::kHomeScene,
                             [](engine::Scene&) { SceneObject::Create("Home")->AddComponent<PlainScene>(); });
    engine::Scenes::Register(InGameController::kHudScene, [this](engine::Scene&) {
      SceneObject* root = SceneObject::Create("HUDController");
      // The run finds its HUD by the tag on a root object. With any other tag the scene loads, but
      // the run cannot start.
      root->SetTag(values.hudTag);
      auto* hud = root->AddComponent<HUDController>();
      SceneObject* canvas = SceneObject::Create("Canvas", root);
      hud->m_UICanvas = canvas;
      hud->m_VFXContainer = SceneObject::Create("UIEffects", canvas);
      hud->m_SFXContainer = SceneObject::Create("Sounds", root);
      SceneObject* combo = SceneObject::Create("ComboAnchor", canvas);
      combo->transform().SetPosition(values.comboAnchor);
      hud->m_VFXComboPosition = combo;
    });
    engine::Scenes::Register(InGameController::kRunScene, [this](engine::Scene&) {
      SceneObject* root = SceneObject::Create("InGameController");
      auto* c = root->AddComponent<InGameController>();
      // Without a camera the controller's field stays empty, which is one of the causes that stop
      // a run from starting.
      if (values.camera) {
        SceneObject* cameraObject = SceneObject::Create("Camera", root);
        cameraObject->SetTag("MainCamera");
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographicSize = values.cameraSize;
        // The aspect is set by hand, so the world's width does not depend on the size of any
        // window.
        camera->SetAspect(values.aspect);
        c->m_screenCamera = camera;
      }
      c->m_worldContainer = SceneObject::Create("World", root);
      SceneObject* levels = SceneObject::Create("WorldManager", root);
      auto* manager = levels->AddComponent<WorldManager>();
      manager->m_Container = SceneObject::Create("Levels", levels);
      c->m_WorldManager = manager;
      auto box = [](SceneObject* o, engine::Vector2 size, bool trigger) {
        auto* b = o->AddComponent<engine::BoxCollider2D>();
        b->SetSize(size);
        b->SetIsTrigger(trigger);
        return b;
      };
      // The trigger begins at the reference size of 7.2 x 12.8, and the controller resizes it to
      // what the camera shows. Unlike the two walls it is not solid.
      if (values.trigger) c->m_WorldTrigger = box(SceneObject::Create("Trigger", root), {7.2f, 12.8f}, true);
      c->m_WorldLeftCollider = box(SceneObject::Create("Left", root), {values.wallWidth, 30}, false);
      c->m_WorldRightCollider = box(SceneObject::Create("Right", root), {values.wallWidth, 30}, false);
      SceneObject* start = SceneObject::Create("Start", root);
      start->transform().SetPosition(values.start);
      c->m_PlayerStartingPosition = start;
      SceneObject* loading = SceneObject::Create("Loading", root);
      loading->transform().SetPosition(values.loading);
      c->m_PlayerLoadingPositon = loading;
      c->m_VFXSpaceContainer = SceneObject::Create("WorldEffects", root);
    });
  }

  // The character "angel" with its weapon, owned; two enabled levels and a disabled one; two skins,
  // one whose run template is missing and one that gives "ghost" (firing angel's bullets) the real template.
  void SetUpData(bool bothLevels = true) {
    auto db = std::make_shared<GameDatabase>();
    nlohmann::ordered_json gameplay = nlohmann::ordered_json::parse(testing::kRunGameplay);
    // Formations every 2 s, no boss or meteor for a long time.
    gameplay["waveSet"] = nlohmann::ordered_json::parse(R"([{"baseDuration": 4, "baseMultiplier": 0.5,
        "minEntry": 1000, "perRoundMeteor": 0, "minMeteor": 1, "maxMeteor": 1, "minMeteorStart": 0, "minMeteorEnd": 0,
        "minMeteorSpacerStart": 0, "minMeteorSpacerEnd": 0, "difficulty": "VeryEasy"}])");
    // The flag only enables or disables the second level, and the list keeps its length. The third
    // entry is always disabled, so it must never be chosen as a next level.
    gameplay["levels"] = nlohmann::ordered_json::array(
        {{{"scene", kForest}, {"enabled", true}}, {{"scene", kSea}, {"enabled", bothLevels}},
         {{"scene", "level_off"}, {"enabled", false}}});
    // "ghost" shares gameID 3 with "angel" and so can fire the same bullets once it has a
    // template. "unarmed" has a real template but no weapon, which lets a run get as far as the
    // module's load and fail there.
    const std::string characters = std::string(R"({"characterData": {"angel": {"gameID": 3, "enabled": true,
        "gamePrefab": ")") + testing::kCharacterTemplate + R"(", "weapon": "weapon_angel"},
        "ghost": {"gameID": 3, "enabled": true, "gamePrefab": "pf_nowhere", "weapon": "weapon_angel"},
        "unarmed": {"gameID": 5, "enabled": true, "gamePrefab": ")" + testing::kCharacterTemplate + R"("}}})";
    for (auto [file, text] : {std::pair<const char*, std::string>{"GameplayDataModel", gameplay.dump()},
                              {"LevelDataModel", testing::kRunLevels},
                              {"WeaponsDataModel", R"({"weaponData": {"weapon_angel": {"maxLevel": 2}},
                                  "weaponLevel": [{"speed": 0.2, "damage": 1}, {"speed": 0.2, "damage": 1}]})"},
                              {"CharacterDataModel", characters},
                              {"SkinsDataModel", std::string(R"({"skinData": {
                                  "angel_gold": {"character": "angel", "gamePrefab": "pf_nowhere_gold"},
                                  "ghost_dressed": {"character": "ghost", "gamePrefab": ")") +
                                  testing::kCharacterTemplate + R"("}}})"}})
      ASSERT_TRUE(db->Load(file, text)) << file;
    // Called when all the files are loaded, because the records name one another: a skin its
    // character, and a character its weapon.
    db->Resolve();
    App* app = App::Instance();
    app->GameDB = db;
    auto user = std::make_shared<UserDataModel>();
    // Each character is owned with the weapon at skill level 0, "unarmed" included, so its failure
    // comes from the game data and not from the user's record.
    for (const char* id : {"angel", "ghost", "unarmed"}) {
      CharacterInfo info;
      info.AddSkill("weapon_angel", 0);
      user->characters.Set(id, info);
    }
    user->player.character = "angel";
    user->stats.numOfSessions = 3;
    app->UserData = user;
  }

  void AddComboEffect() {
    SceneObject* combo = SceneObject::Create(InGameController::kComboEffect, effects->gameObject());
    // Inactive like the other effect templates, so the counter that shows during a run is a
    // separate instance made from it.
    combo->SetActive(false);
    auto* text = combo->AddComponent<ComboText>();
    text->m_Location = SpaceLocation::UI;
    text->m_IsPersistent = true;
    text->m_Texts.Set(InGameController::kComboNumberField,
                      SceneObject::Create("number", combo)->AddComponent<engine::SdfText>());
    SceneObject* fx = SceneObject::Create("FX", combo);
    auto* bump = fx->AddComponent<engine::TweenAnimation>();
    bump->id = "bump";
    bump->kind = engine::TweenKind::PunchScale;
    bump->endValue = {0.2f, 0.2f, 0};
    bump->duration = 0.3f;
    // The bump does not play by itself; a test that sees it playing knows that a combo event
    // started it.
    bump->autoPlay = false;
    effects->m_UIFX.Set(InGameController::kComboEffect, combo);
  }

  static SceneLoadManager& Loader() { return *SceneLoadManager::Instance(); }
  // Waits until no switch is under way, and returns false if the limit runs out first. Leaving a
  // run begins some frames after the request, so tests first wait for the loader to become busy;
  // Idle alone could return before the switch has begun.
  bool Idle(float limit = 30) {
    return h.RunUntil([] { return Loader().IsAvailable; }, limit);
  }
  static bool Loaded(const std::string& scene) { return SceneLoadManager::isScene_CurrentlyLoaded(scene); }
  static std::string Active() {
    const engine::Scene* scene = engine::SceneManager::GetActiveScene();
    return scene ? scene->name() : "";
  }
  static void Dispatch(Core::EnumEventKey event, const Core::EventArgs& args = {}) {
    App::Instance()->DispatchEvent(event, args);
  }

  void SwitchHome() {
    LoadInfo home("", InGameController::kHomeScene);
    home.SetActive = true;
    // Unloads only those scenes that are loaded, so the same helper works right after the boot and
    // from within a run.
    std::vector<SceneInfo> unload;
    for (const char* scene : {"controller_start", InGameController::kRunScene, InGameController::kHudScene})
      if (Loaded(scene)) unload.push_back(UnloadInfo("", scene));
    Loader().SwitchScene({home}, unload);
  }
  // The switch of the front end (or, with the flag, of the first launch) into the run.
  void SwitchIn(std::vector<std::any> data) {
    // The HUD is loaded along with the run, as the run needs the HUD's root at its start. The run
    // scene is the one made active.
    LoadInfo run("", InGameController::kRunScene);
    run.SetActive = true;
    Loader().SwitchScene({LoadInfo("", InGameController::kHudScene), run},
                         {UnloadInfo("", InGameController::kHomeScene)}, std::move(data));
  }
  // The front end sends two values, the level and a position. A third one, a bool, is the tutorial
  // flag and is added by the tests that need it.
  static std::vector<std::any> FrontEndValues(const std::string& level = kForest) {
    return {level, Vector3()};
  }

  // May be null while the run scene is not loaded, so the waiting conditions check it before
  // asking for the module.
  static InGameController* Controller() {
    return SceneLoadManager::FindComponentInRoot<InGameController>(
        engine::SceneManager::GetSceneByName(InGameController::kRunScene));
  }
  // Into the run and through the fly-in until the module plays.
  bool StartRun(std::vector<std::any> data = FrontEndValues()) {
    SwitchIn(std::move(data));
    if (!Idle()) return false;
    // The end of the switch is not yet the start of play: the character flies in first, and the
    // module reports ready only after that.
    return h.RunUntil([] { return Controller() && Controller()->Module() && Controller()->Module()->IsReady; }, 5);
  }

  static IG_PlayerWeapon* Weapon() { return Controller()->Module()->PlayerCharacter->Weapon(); }
  // The weapon fires and the touch module takes input.
  static bool Playing() { return Weapon()->firing() && Controller()->Input()->IsEnabled(); }
  static bool PhysicsSteps() {
    return engine::Physics2D::autoSimulation() &&
           engine::Physics2D::simulationMode() == engine::SimulationMode2D::FixedUpdate;
  }
  // Press and release go into separate frames, so that the input sees both phases.
  void Tap() {
    h.Touch(0, engine::TouchPhase::Began, {100, 100});
    h.Step();
    h.Touch(0, engine::TouchPhase::Ended, {100, 100});
    h.Step();
  }
  // Counts lines and not occurrences: a comparison adds 1 for a line that contains the part,
  // however often it does.
  size_t Errors(const std::string& part) {
    size_t n = 0;
    for (const std::string& m : h.log().Messages(engine::LogLevel::Error)) n += m.find(part) != std::string::npos;
    return n;
  }
  std::string ErrorLines() {
    std::string out;
    for (const std::string& m : h.log().Messages(engine::LogLevel::Error)) out += m + "\n";
    return out;
  }

  // Set up before every other member and destroyed after them, since they point to objects that
  // live in its scenes.
  et::Harness h{WithFrameTime(kControllerFrame, et::WithTestBundles())};
  RunSceneValues values;
  VFXManager* effects = nullptr;
};

TEST_F(InGameControllerTest, SetsTheWorldUpFromTheCameraAndAnnouncesTheModuleOnce) {
  // Made before the run starts, because the module is announced during the start and a later
  // recorder would miss it.
  testing::BusRecorder bus(GameEvent::GameModuleAdded);
  ASSERT_TRUE(StartRun());
  InGameController* c = Controller();
  ASSERT_NE(c, nullptr);
  // Height 16 and width 8 against the reference 7.2 x 12.8.
  EXPECT_FLOAT_EQ(InGameController::WorldHeight(), 16);
  // Width 8 over 7.2 is about 1.11, and height 16 over 12.8 is 1.25. The two axes are scaled
  // separately, so the world need not keep its proportions.
  EXPECT_FLOAT_EQ(InGameController::WorldScale().x, 8 / 7.2f);
  EXPECT_FLOAT_EQ(InGameController::WorldScale().y, 1.25f);
  EXPECT_EQ(c->m_WorldTrigger->size(), engine::Vector2(8, 16));
  // Both walls stand just outside the trigger, by the left wall's width.
  EXPECT_EQ(c->m_WorldLeftCollider->offset(), engine::Vector2(-5, 0));
  // Half the trigger's width plus half the wall's is 8 / 2 + 2 / 2 = 5, which makes the wall's
  // inner edge touch the border at 4.
  EXPECT_EQ(c->m_WorldRightCollider->offset(), engine::Vector2(5, 0));
  EXPECT_FLOAT_EQ(WorldInfo::top, 8);
  EXPECT_FLOAT_EQ(WorldInfo::left, -4);
  EXPECT_EQ(WorldInfo::container.get(), c->m_worldContainer.get());
  // The start anchor keeps x and z; its height follows the world's.
  EXPECT_EQ(c->m_PlayerStartingPosition->transform().position(), Vector3(1, -5, 3));
  EXPECT_TRUE(PhysicsSteps());

  EXPECT_EQ(effects->Pool(SpaceLocation::World).container(), c->m_VFXSpaceContainer.get());
  EXPECT_EQ(effects->Pool(SpaceLocation::UI).container(), c->UIVFXContainer());
  EXPECT_EQ(effects->Pool(SpaceLocation::SFX).container(), c->SFXContainer());
  EXPECT_EQ(c->UICanvas()->name(), "Canvas");

  GameModule* module = c->Module();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(c->GetModule<GameModule>(), module);
  EXPECT_NE(c->GetModule<Core::SwiperInput>(), nullptr);
  EXPECT_EQ(module->CharacterKeyID(), "angel");
  EXPECT_TRUE(module->AlwaysShoot());
  // The anchor's height of -4 was multiplied by 1.25 to give -5. Once the module is ready the
  // character stands exactly there, with the fly-in behind it.
  EXPECT_EQ(module->PlayerCharacter->transform().position(), Vector3(1, -5, 3));
  ASSERT_EQ(bus.Count(GameEvent::GameModuleAdded), 1u);
  EXPECT_EQ(std::any_cast<GameModule*>(bus.entries()[0].args.at(0)), module);
  // More frames must not announce the module again; listeners take the event as a new module.
  h.Step(3);
  EXPECT_EQ(bus.Count(GameEvent::GameModuleAdded), 1u);

  EXPECT_TRUE(DamageModule::Instance()->ready());
  EXPECT_NE(c->GetAtlas("ui_atlas"), nullptr);
  EXPECT_EQ(c->GetAtlas("no_atlas"), nullptr);
  ASSERT_NE(c->m_WorldManager, nullptr);
  EXPECT_EQ(c->m_WorldManager->CurrentLevel, kForest);
  // The level container takes the world's scale, with 0 as its z.
  EXPECT_EQ(c->m_WorldManager->m_Container->transform().localScale(), Vector3(8 / 7.2f, 1.25f, 0));
  EXPECT_TRUE(Playing());
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u) << ErrorLines();
}

TEST_F(InGameControllerTest, TheSwitchValuesGiveTheLevelAndTheTutorialFlagAndDamagedOnesTheStarterLevel) {
  struct Case {
    const char* what;
    std::vector<std::any> data;
    std::string level;
    bool tutorial;
    bool damaged;
  };
  const std::string starter(GameplayDataModel::StarterLevel);
  // One value of the wrong type spoils the whole list: in the row whose flag is text the level
  // name is good, and still the starter level is used and the flag counts as false. An empty name
  // is treated in the same way as a missing one.
  const Case cases[] = {
      {"two values", FrontEndValues(kSea), kSea, false, false},
      {"three values, true", {std::string(kSea), Vector3(), true}, kSea, true, false},
      {"three values, false", {std::string(kSea), Vector3(), false}, kSea, false, false},
      {"a level that is no text", {42, Vector3()}, starter, false, true},
      {"a flag that is no flag", {std::string(kSea), Vector3(), std::string("true")}, starter, false, true},
      {"no values", {}, starter, false, true},
      {"an empty level name", {std::string(), Vector3()}, starter, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The tutorial flag stays in storage from one row to the next, so without this the rows that
    // expect false would see the true of an earlier one.
    Core::GameStorage::DeleteAll();
    h.log().Clear();
    SwitchIn(c.data);
    ASSERT_TRUE(Idle());
    InGameController* run = Controller();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->Level(), c.level);
    EXPECT_EQ(run->IsTutorial(), c.tutorial);
    EXPECT_EQ(Core::GameStorage::GetBool(SettingsSaveKey::TutorialComplete, false), c.tutorial);
    EXPECT_EQ(Errors("The run's switch values"), c.damaged ? 1u : 0u);
    // Damaged values are reported but do not stop the run; only the level falls back. A failure
    // text here would mean that the run had given up.
    EXPECT_EQ(run->StartFailure(), "");
    SwitchHome();
    ASSERT_TRUE(Idle());
  }
  // The tutorial flag is on disk at once.
  SwitchIn({std::string(kSea), Vector3(), true});
  ASSERT_TRUE(Idle());
  h.Restart();
  EXPECT_TRUE(Core::GameStorage::GetBool(SettingsSaveKey::TutorialComplete, false));
}

TEST_F(InGameControllerTest, OnePauseAndOneResumePerRequestWithFiringInputAndPhysicsFollowing) {
  ASSERT_TRUE(StartRun());
  InGameController* c = Controller();
  testing::BusRecorder bus(GameStateChanged::Paused, GameStateChanged::Resumed);
  // A resume with no pause before it sends nothing, and neither does a second pause or a second
  // resume. Listeners can rely on the two events taking turns.
  c->RequestResume();
  EXPECT_TRUE(bus.entries().empty());
  c->RequestPause();
  c->RequestPause();
  EXPECT_EQ(bus.names(), std::vector<std::string>{"GameStateChanged.Paused"});
  EXPECT_TRUE(bus.entries()[0].args.empty());
  EXPECT_TRUE(c->IsPaused());
  EXPECT_FALSE(Weapon()->firing());
  EXPECT_FALSE(c->Input()->IsEnabled());
  EXPECT_FALSE(engine::Physics2D::autoSimulation());
  // In Script mode physics moves only when told to, so bodies stand still during a pause.
  EXPECT_EQ(engine::Physics2D::simulationMode(), engine::SimulationMode2D::Script);
  // During a pause the module keeps the state to go back to. It is null again after the resume,
  // which is how a paused module can be told from a running one.
  EXPECT_NE(c->Module()->PreviousState(), nullptr);
  c->RequestResume();
  c->RequestResume();
  EXPECT_EQ(bus.names(), (std::vector<std::string>{"GameStateChanged.Paused", "GameStateChanged.Resumed"}));
  EXPECT_TRUE(Playing());
  EXPECT_TRUE(PhysicsSteps());
  EXPECT_EQ(c->Module()->PreviousState(), nullptr);

  // After the fatal hit a resume brings neither firing nor steering back.
  GameDirector::GameFatalAttack.Raise(DeathReason::Metallic);
  EXPECT_FALSE(Weapon()->firing());
  EXPECT_FALSE(c->Input()->IsEnabled());
  // Pausing still works after the fatal hit, and physics comes back with the resume, but firing
  // and steering must not: the character is dead.
  c->RequestPause();
  c->RequestResume();
  EXPECT_FALSE(Weapon()->firing());
  EXPECT_FALSE(c->Input()->IsEnabled());
  EXPECT_TRUE(PhysicsSteps());

  // HandleInput switches firing and steering together and without asking whether the character is
  // dead. Keeping a dead character still is therefore up to the callers.
  c->HandleInput(true);
  EXPECT_TRUE(Playing());
  c->HandleInput(false);
  EXPECT_FALSE(Weapon()->firing());
  EXPECT_FALSE(c->Input()->IsEnabled());
}

TEST_F(InGameControllerTest, TheTutorialWaitsForOneTapBeforeTheCharacterFires) {
  testing::BusRecorder bus(GameStateChanged::Onboarding);
  ASSERT_TRUE(StartRun({std::string(kForest), Vector3(), true}));
  InGameController* c = Controller();
  ASSERT_EQ(bus.entries().size(), 1u);
  // The arguments are the old state and the new one: 0 to 1 when the prompt comes, and 1 to 0 when
  // the tap takes it away.
  EXPECT_EQ(std::any_cast<int>(bus.entries()[0].args.at(0)), 0);
  EXPECT_EQ(std::any_cast<int>(bus.entries()[0].args.at(1)), 1);
  // The prompt pauses the run.
  EXPECT_FALSE(Weapon()->firing());
  EXPECT_FALSE(c->Input()->IsEnabled());
  EXPECT_FALSE(engine::Physics2D::autoSimulation());
  // Ten frames without a touch change nothing: the prompt waits as long as it must and is not
  // announced again.
  h.Step(10);
  EXPECT_EQ(bus.entries().size(), 1u);

  Tap();
  ASSERT_EQ(bus.entries().size(), 2u);
  EXPECT_EQ(std::any_cast<int>(bus.entries()[1].args.at(0)), 1);
  EXPECT_EQ(std::any_cast<int>(bus.entries()[1].args.at(1)), 0);
  EXPECT_TRUE(Playing());
  EXPECT_TRUE(PhysicsSteps());
  // Once the prompt is gone a tap is ordinary input and must not send the onboarding event again.
  Tap();
  EXPECT_EQ(bus.entries().size(), 2u);
}

TEST_F(InGameControllerTest, NoPromptOutsideTheTutorialOrOnceTheFirstAttackIsStored) {
  struct Case {
    const char* what;
    bool tutorial;
    bool firstAttackStored;
  };
  for (const Case c : {Case{"a run from the front end", false, false}, Case{"a tutorial after the first attack", true, true}}) {
    SCOPED_TRACE(c.what);
    Core::GameStorage::DeleteAll();
    // Stored after the storage is emptied and before the run begins, since the run decides about
    // the prompt while it starts.
    if (c.firstAttackStored) Core::GameStorage::PutBool(OnboardingKey::FirstAttack, true);
    testing::BusRecorder bus(GameStateChanged::Onboarding);
    std::vector<std::any> data = FrontEndValues();
    if (c.tutorial) data.emplace_back(true);
    ASSERT_TRUE(StartRun(data));
    EXPECT_EQ(Controller()->IsTutorial(), c.tutorial);
    EXPECT_TRUE(bus.entries().empty());
    EXPECT_TRUE(Playing());
    SwitchHome();
    ASSERT_TRUE(Idle());
  }
}

TEST_F(InGameControllerTest, TheComboCounterIsMadeOnceAtItsAnchorAndShowsCountsOrLeaves) {
  ASSERT_TRUE(StartRun());
  InGameController* c = Controller();
  // Inactive objects are counted too, so the template in the effects manager is part of the
  // number. Taking that as the base makes "one more" mean one counter made for the run.
  auto counters = [] { return engine::Engine::FindObjectsOfType<ComboText>(true).size(); };
  const size_t templates = counters();
  auto number = [c] { return c->Combo()->Text(InGameController::kComboNumberField)->text(); };
  // The tween is checked for null first, as it may not exist before the bump has been played.
  auto bumping = [c] {
    engine::TweenAnimation* bump = c->Combo()->gameObject()->Find("FX")->GetComponent<engine::TweenAnimation>();
    return bump->tween() && bump->tween()->isPlaying();
  };

  // The two numbers are the old count and the new one. The counter is made with the first combo,
  // which is why it is asked for only after this.
  GameDirector::OnCombo.Raise(0, 1);
  ASSERT_NE(c->Combo(), nullptr);
  ComboText* counter = c->Combo();
  EXPECT_EQ(counters(), templates + 1);
  EXPECT_EQ(counter->gameObject()->parent()->name(), "ComboAnchor");
  EXPECT_EQ(counter->transform().position(), values.comboAnchor);
  EXPECT_TRUE(counter->showing());
  EXPECT_EQ(number(), "1");
  EXPECT_TRUE(bumping());

  GameDirector::OnCombo.Raise(1, 4);
  EXPECT_EQ(number(), "4");
  // Twenty frames are 0.625 s, twice the bump's 0.3 s, so it has surely ended.
  h.Step(20);
  EXPECT_FALSE(bumping());
  // Back to zero without a bump.
  GameDirector::OnCombo.Raise(3, 0);
  EXPECT_FALSE(counter->showing());
  EXPECT_FALSE(bumping());
  // The number is not rewritten when the combo ends, so the counter leaves showing its last count
  // and not a zero.
  EXPECT_EQ(number(), "4");

  // A later combo reuses the counter.
  GameDirector::OnCombo.Raise(0, 1);
  EXPECT_EQ(c->Combo(), counter);
  EXPECT_EQ(counters(), templates + 1);
  EXPECT_TRUE(counter->showing());
  // (0, 0) shows the counter and takes it out at once.
  GameDirector::OnCombo.Raise(1, 0);
  // An old count of 0 brings the counter in, and a new count of 0 takes it out, both within the
  // same event. The persistent instance is reused here as well, so the number of counters does not
  // grow.
  GameDirector::OnCombo.Raise(0, 0);
  EXPECT_FALSE(counter->showing());
  EXPECT_EQ(counters(), templates + 1);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u) << ErrorLines();
}

TEST_F(InGameControllerTest, WithoutItsEffectTheComboCounterStaysOffWithOneError) {
  // Taken out before the run starts, so the lookup fails at the first combo.
  ASSERT_TRUE(effects->m_UIFX.Remove(InGameController::kComboEffect));
  ASSERT_TRUE(StartRun());
  GameDirector::OnCombo.Raise(0, 1);
  GameDirector::OnCombo.Raise(1, 2);
  GameDirector::OnCombo.Raise(2, 0);
  // A new combo from zero would ask for the counter again. There must still be only one error, so
  // a failed attempt is remembered for the rest of the run.
  GameDirector::OnCombo.Raise(0, 1);
  EXPECT_EQ(Controller()->Combo(), nullptr);
  EXPECT_EQ(Errors("The combo counter cannot be shown"), 1u) << ErrorLines();
  EXPECT_EQ(h.log().Count(engine::LogLevel::Exception), 0u);
  EXPECT_TRUE(Playing());
}

TEST_F(InGameControllerTest, TheNextLevelDiffersFromTheShownOneOrStaysWhenNoOtherIsEnabled) {
  struct Case {
    const char* what;
    bool bothLevels;
    const char* after;
  };
  for (const Case c : {Case{"two enabled levels", true, kSea}, Case{"one enabled level", false, kForest}}) {
    SCOPED_TRACE(c.what);
    // Gives each row its own level list before the run reads it.
    SetUpData(c.bothLevels);
    ASSERT_TRUE(StartRun(FrontEndValues(kForest)));
    WorldManager* world = Controller()->m_WorldManager.get();
    // Paused, so no formation comes meanwhile; the change runs in real time.
    Controller()->RequestPause();
    // With two levels the choice must leave out the one shown, so the first change gives the sea
    // and the second the forest again. With one enabled level there is nothing to change to, and
    // the forest stays both times.
    GameDirector::OnNextLevel.Raise(6.0f);
    h.RunFor(6);
    EXPECT_EQ(world->CurrentLevel, c.after);
    GameDirector::OnNextLevel.Raise(6.0f);
    h.RunFor(6);
    EXPECT_EQ(world->CurrentLevel, kForest);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u) << ErrorLines();
    SwitchHome();
    ASSERT_TRUE(Idle());
  }
}

TEST_F(InGameControllerTest, HomeDuringTheSaveRunsOneLeaveThatSwitchesOnlyAfterTheAnswer) {
  ASSERT_TRUE(StartRun());
  InGameController* c = Controller();
  testing::BusRecorder bus(AppEvent::LoadingAnimationStart, AppEvent::LoadingAnimationFinish);
  // The results popup is what starts the save. Its answer comes from the session server some
  // frames later, which leaves a gap for the home requests below.
  Dispatch(AppEvent::Popup, {std::string(InGameController::kResultsPopup), &c->Module()->Session()});
  EXPECT_TRUE(c->SaveInProgress());
  Dispatch(AppEvent::RequestHome);
  Dispatch(AppEvent::RequestHome);
  EXPECT_TRUE(c->IsQuitting());
  int savingFrames = 0;
  ASSERT_TRUE(h.RunUntil([&] {
    // Once the controller is gone or the save is over the wait ends. Until then each frame checks
    // that the loader is idle and the loading animation has not finished, so leaving cannot
    // overtake the save.
    if (!Controller() || !Controller()->SaveInProgress()) return true;
    ++savingFrames;
    EXPECT_TRUE(Loader().IsAvailable);
    EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationFinish), 0u);
    return false;
  }, 5));
  // Without at least one frame of saving, the checks inside the loop would never have run and the
  // test would prove nothing.
  EXPECT_GT(savingFrames, 0);
  ASSERT_TRUE(h.RunUntil([] { return !Loader().IsAvailable; }, 2));
  ASSERT_TRUE(Idle());
  EXPECT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.LoadingAnimationStart", "AppEvent.LoadingAnimationFinish"}));
  EXPECT_EQ(Active(), InGameController::kHomeScene);
  EXPECT_FALSE(Loaded(InGameController::kRunScene));
  EXPECT_FALSE(Loaded(InGameController::kHudScene));
  auto* home = SceneLoadManager::FindComponentInRoot<PlainScene>(engine::SceneManager::GetActiveScene());
  ASSERT_NE(home, nullptr);
  // The home scene is built anew and entered once, although home was requested twice.
  EXPECT_EQ(home->loads, 1);
}

TEST_F(InGameControllerTest, HomeAndQuitGoToTheFrontEndAndRetryReloadsBothRunScenes) {
  struct Case {
    const char* what;
    AppEvent request;
  };
  for (const Case c : {Case{"home", AppEvent::RequestHome}, Case{"quit", AppEvent::RequestQuit}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(StartRun());
    Dispatch(c.request);
    // The request only starts the leaving. Waiting for the loader to become busy makes sure that
    // the Idle after it sees the end of this switch and not the quiet before it.
    ASSERT_TRUE(h.RunUntil([] { return !Loader().IsAvailable; }, 2));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Active(), InGameController::kHomeScene);
    EXPECT_FALSE(Loaded(InGameController::kRunScene));
    EXPECT_FALSE(Loaded(InGameController::kHudScene));
  }

  // A fixed seed makes the random draws of the retry the same each time. The level may still be
  // either of the two enabled ones, as the check below allows.
  Rng::Seed(7);
  ASSERT_TRUE(StartRun());
  // A Ref turns empty when its object is destroyed, whereas a plain pointer would keep its old
  // address and could not show that the first controller is gone.
  engine::Ref<InGameController> first(Controller());
  GameModule* firstModule = first->Module();
  Dispatch(AppEvent::RequestRetry);
  ASSERT_TRUE(h.RunUntil([] { return !Loader().IsAvailable; }, 2));
  ASSERT_TRUE(Idle());
  // StartRun cannot be used for this wait, because it would make a switch of its own on top of the
  // retry.
  ASSERT_TRUE(h.RunUntil([] { return Controller() && Controller()->Module() && Controller()->Module()->IsReady; }, 5));
  EXPECT_EQ(Active(), InGameController::kRunScene);
  EXPECT_TRUE(Loaded(InGameController::kHudScene));
  EXPECT_FALSE(Loaded(InGameController::kHomeScene));
  // The run scene came from its bundle this time.
  EXPECT_TRUE(Core::BundleManager::IsBundleLoaded(InGameController::kRunBundle));
  InGameController* second = Controller();
  // The first controller went with its scene; the new one made its own module.
  EXPECT_FALSE(first);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(second->Module()->LoadError(), "");
  (void)firstModule;
  // A retry is an ordinary run, even if the tutorial was the first one.
  EXPECT_FALSE(second->IsTutorial());
  EXPECT_TRUE(second->Level() == kForest || second->Level() == kSea) << second->Level();
  EXPECT_TRUE(Playing());
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u) << ErrorLines();
}

TEST_F(InGameControllerTest, LeavingTheRunResetsTheDamageQueueAndDropsEveryListener) {
  ASSERT_TRUE(StartRun());
  EXPECT_TRUE(DamageModule::Instance()->ready());
  App* app = App::Instance();
  for (Core::EnumEventKey event :
       {Core::EnumEventKey(GameStateChanged::Paused), Core::EnumEventKey(AppEvent::RequestHome),
        Core::EnumEventKey(AppEvent::Popup), Core::EnumEventKey(SceneLoadingState::Complete)})
    EXPECT_TRUE(app->HasEvent(event));
  // Listeners are shown to exist while the run lives, so the zeros after it mean that they were
  // removed.
  EXPECT_GT(GameDirector::OnCombo.listenerCount(), 0u);
  // Set by hand to see it cleared: this flag belongs to the director and not to the run's scene,
  // so unloading the scene alone would leave it on.
  GameDirector::IsRampaging = true;
  Dispatch(AppEvent::RequestHome);
  ASSERT_TRUE(h.RunUntil([] { return !Loader().IsAvailable; }, 2));
  ASSERT_TRUE(Idle());
  EXPECT_FALSE(DamageModule::Instance()->ready());
  for (Core::EnumEventKey event :
       {Core::EnumEventKey(GameStateChanged::Paused), Core::EnumEventKey(GameStateChanged::Resumed),
        Core::EnumEventKey(GameStateChanged::Onboarding), Core::EnumEventKey(AppEvent::RequestHome),
        Core::EnumEventKey(AppEvent::RequestQuit), Core::EnumEventKey(AppEvent::RequestRetry),
        Core::EnumEventKey(AppEvent::Popup)})
    EXPECT_FALSE(app->HasEvent(event));
  EXPECT_EQ(GameDirector::OnCombo.listenerCount(), 0u);
  EXPECT_EQ(GameDirector::GameFatalAttack.listenerCount(), 0u);
  EXPECT_EQ(GameDirector::OnNextLevel.listenerCount(), 0u);
  EXPECT_FALSE(GameDirector::IsRampaging);
  // Events after the run reach nothing of it.
  GameDirector::OnCombo.Raise(0, 1);
  // No listener is left to take the retry, so the loader must still be idle after three frames. A
  // controller that had kept its listener would start a switch here.
  Dispatch(AppEvent::RequestRetry);
  h.Step(3);
  EXPECT_TRUE(Loader().IsAvailable);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Exception), 0u);
}

TEST_F(InGameControllerTest, ARunThatCannotStartNamesWhyOnceAndGoesHomeSavingNothing) {
  struct Case {
    const char* what;
    std::string hudTag;
    std::string character;
    const char* error;
    // Fields with defaults let a row name only what is missing in its case; the rest of the run is
    // complete, so each row has a single cause.
    std::string skin = "";
    bool camera = true;
    bool trigger = true;
    bool user = true;
  };
  const Case cases[] = {
      {"no HUD root", "Untagged", "angel", "no root object tagged \"HUD\""},
      {"no character record", "HUD", "nobody", "no character record for the selected character \"nobody\""},
      {"no character template", "HUD", "ghost", "no character template \"pf_nowhere\""},
      {"a module load error", "HUD", "unarmed", "GameModule.Load: the character unarmed has no weapon record"},
      {"a skin without its record", "HUD", "angel", "no skin record \"skin_lost\" for the character \"angel\"",
       "skin_lost"},
      {"a skin without its template", "HUD", "angel", "no character template \"pf_nowhere_gold\"", "angel_gold"},
      {"no camera", "HUD", "angel", "has no camera", "", false},
      {"no world trigger", "HUD", "angel", "lacks its world trigger", "", true, false},
      {"no user record", "HUD", "angel", "no user record or game data", "", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Core::GameStorage::DeleteAll();
    values.hudTag = c.hudTag;
    values.camera = c.camera;
    values.trigger = c.trigger;
    // Builds the data and the user record again for every row, because a row may have changed the
    // character, put on a skin or dropped the record altogether.
    SetUpData();
    App::Instance()->UserData->player.character = c.character;
    if (!c.skin.empty()) App::Instance()->UserData->GetCharacter(c.character)->SetSkin(c.skin);
    // Has to come after the character and skin are set, as they are written into the record
    // dropped here.
    if (!c.user) App::Instance()->UserData.reset();
    testing::BusRecorder bus(AppEvent::Popup, GameStateChanged::Onboarding);
    h.log().Clear();
    // The tutorial flag is sent as true, so finding it unstored afterwards shows that a failed
    // start saves nothing.
    SwitchIn({std::string(kForest), Vector3(), true});
    ASSERT_TRUE(Idle());
    // The switch into the run completes even when the run cannot start; the controller then goes
    // home by itself with a second switch, and this waits for that one.
    ASSERT_TRUE(h.RunUntil([] { return !Loaded(InGameController::kRunScene) && Loader().IsAvailable; }, 10));
    EXPECT_EQ(Active(), InGameController::kHomeScene);
    EXPECT_FALSE(Loaded(InGameController::kHudScene));
    // One error in all, and the next check finds the expected text in it: the cause is named, and
    // no follow-up errors come from the parts that were never set up.
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 1u) << ErrorLines();
    EXPECT_EQ(Errors(c.error), 1u);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Exception), 0u);
    // Nothing of the run is stored.
    EXPECT_FALSE(Core::GameStorage::GetBool(SettingsSaveKey::TutorialComplete, false));
    EXPECT_TRUE(bus.entries().empty());
    EXPECT_FALSE(DamageModule::Instance()->ready());
  }
}

TEST_F(InGameControllerTest, AnOwnedCharactersSkinBringsItsOwnRunTemplate) {
  // "ghost" names a missing template; its skin names the real one.
  App::Instance()->UserData->player.character = "ghost";
  // The template of the skin takes the place of the character's own. Without the skin the same
  // character fails for lack of "pf_nowhere", as a row of the test above shows.
  App::Instance()->UserData->GetCharacter("ghost")->SetSkin("ghost_dressed");
  ASSERT_TRUE(StartRun());
  EXPECT_EQ(Controller()->Module()->CharacterKeyID(), "ghost");
  EXPECT_EQ(Controller()->Module()->LoadError(), "");
  EXPECT_TRUE(Playing());
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u) << ErrorLines();
}

TEST_F(InGameControllerTest, ATutorialTapAfterTheFatalHitLeavesTheDeadCharacterStill) {
  testing::BusRecorder bus(GameStateChanged::Onboarding);
  ASSERT_TRUE(StartRun({std::string(kForest), Vector3(), true}));
  InGameController* c = Controller();
  GameDirector::GameFatalAttack.Raise(DeathReason::Metallic);
  // The tap ends the pause of the prompt, which in a living run turns firing and steering on.
  // After the fatal hit it may only take the prompt away.
  Tap();
  // The prompt goes, but the dead character neither fires nor steers.
  ASSERT_EQ(bus.entries().size(), 2u);
  EXPECT_EQ(std::any_cast<int>(bus.entries()[1].args.at(1)), 0);
  EXPECT_FALSE(Weapon()->firing());
  EXPECT_FALSE(c->Input()->IsEnabled());
}

}  // namespace
}  // namespace Pelleron
