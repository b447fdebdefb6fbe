/*
 * Carries one run from scene start to departure. RunStart sets up the world, the modules and the
 * listeners; the scene switch then hands the level and tutorial flag to OnSceneLoad, and
 * OnLoadingComplete starts the game module. From there, bus and director events steer pause,
 * resume, combo, level change and saving. A leave request goes through LeaveRoutine, which waits
 * for a save in progress, while a failed setup goes home through LeaveAfterFailure without saving.
 */
#include "ingame/in_game_controller.h"

#include <exception>
#include <optional>
#include <utility>

#include "app/app.h"
#include "app/app_events.h"
#include "app/scene_load_manager.h"
#include "app/settings_keys.h"
#include "data/game_database.h"
#include "framework/bundle_manager.h"
#include "framework/game_storage.h"
#include "ingame/damage.h"
#include "ingame/game_module.h"
#include "ingame/hud_controller.h"
#include "ingame/text_vfx.h"
#include "ingame/vfx_manager.h"
#include "ingame/world_info.h"
#include "ingame/world_manager.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "server/session_server.h"
#include "services/analytics.h"

namespace Pelleron {

namespace {

// Without an application the event is dropped, so callers need no check of their own.
void Dispatch(Core::EnumEventKey event, const Core::EventArgs& args = {}) {
  if (App* app = App::getInstance()) app->DispatchEvent(event, args);
}

// A text value of the switch or of an event: a std::string or a C string.
std::optional<std::string> TextOf(const std::any& value) {
  if (const auto* s = std::any_cast<std::string>(&value)) return *s;
  // A null C string counts as no text, because a std::string must not be built from one.
  if (const auto* c = std::any_cast<const char*>(&value)) return *c ? std::optional<std::string>(*c) : std::nullopt;
  return std::nullopt;
}

// An event's integer argument; a flag counts as 0 or 1.
std::optional<int> IntOf(const std::any& value) {
  if (const auto* i = std::any_cast<int>(&value)) return *i;
  if (const auto* b = std::any_cast<bool>(&value)) return *b ? 1 : 0;
  return std::nullopt;
}

}  // namespace

InGameController::InGameController() : m_WorldHandler(std::make_unique<IG_WorldHandler>()) {
  // These values hold until SetUpWorld measures the camera; a scale of 1 means the reference size.
  s_height = kReferenceHeight;
  s_scale = {1, 1};
}

InGameController::~InGameController() = default;

// ---- Start.

engine::Routine InGameController::RunStart() {
  co_await Core::MainController::RunStart();
  // The switch hands its values over only once the run is set up (or known not to start).
  m_HasStartFinished = false;
  bool ready = false;
  try {
    ready = SetUpRun();
  } catch (const std::exception& e) {
    // An exception takes the same way out as a false result: the reason is kept, and the finished
    // flag is still set below, so the switch does not wait for good.
    Fail(e.what());
  }
  m_HasStartFinished = true;
  // Started apart rather than awaited, so RunStart can end while the routine is still waiting for
  // the scene loader.
  if (!ready) StartRoutine(LeaveAfterFailure());
}

void InGameController::Fail(const std::string& reason, bool logged) {
  // The first reason stands; later calls neither replace nor log it. OnSceneLoad also reads the
  // stored reason and loads no level when there is one.
  if (!m_StartFailure.empty()) return;
  m_StartFailure = reason;
  if (!logged) engine::Log::Error("The run cannot start: " + reason);
  engine::Log::Info("The run goes back to " + std::string(kHomeScene) + " without saving");
}

// The order matters. TakeHUD fetches the containers that SetUpWorld passes to the effects,
// SetUpWorld fixes the world's size before the modules are created, and the listeners come only
// once the modules exist. Each step that returns false has already called Fail.
bool InGameController::SetUpRun() {
  if (!TakeHUD()) return false;
  // One camera is enough: SetUpWorld takes the main one and falls back to m_screenCamera.
  if (!m_screenCamera && !engine::Camera::main()) {
    Fail("scene " + std::string(kRunScene) + " has no camera");
    return false;
  }
  if (!m_WorldTrigger || !m_WorldLeftCollider || !m_WorldRightCollider || !m_PlayerStartingPosition ||
      !m_PlayerLoadingPositon || !m_worldContainer) {
    Fail("scene " + std::string(kRunScene) + " lacks its world trigger, walls, player anchors or world container");
    return false;
  }
  SetUpWorld();
  if (!LoadModules()) return false;
  if (DamageModule* damage = DamageModule::Instance()) damage->Init();
  AddListeners();
  LoadAtlases();
  return true;
}

bool InGameController::TakeHUD() {
  const engine::Scene* scene = engine::SceneManager::GetSceneByName(kHudScene);
  engine::SceneObject* root = nullptr;
  if (scene)
    for (engine::SceneObject* candidate : scene->GetRootGameObjects())
      if (candidate->CompareTag(kHudTag)) {
        root = candidate;
        break;
      }
  // Only the first root with the tag counts; if it has no HUDController, later ones are not tried.
  HUDController* hud = root ? root->GetComponent<HUDController>() : nullptr;
  if (!hud) {
    Fail(std::string("no root object tagged \"") + kHudTag + "\" with its HUD controller in scene \"" + kHudScene + "\"");
    return false;
  }
  m_UICanvas = hud->GetCanvas();
  m_UIVFXContainer = hud->GetVFXContainer();
  m_SFXContainer = hud->GetSFXContainer();
  m_ComboPosition = hud->GetComboPosition();
  return true;
}

void InGameController::SetUpWorld() {
  if (VFXManager* effects = VFXManager::Instance()) {
    effects->SetPoolContainer(SpaceLocation::World, m_VFXSpaceContainer.get());
    effects->SetPoolContainer(SpaceLocation::UI, m_UIVFXContainer.get());
    effects->SetPoolContainer(SpaceLocation::SFX, m_SFXContainer.get());
  }
  engine::Camera* camera = engine::Camera::main();
  if (!camera) camera = m_screenCamera.get();
  // The orthographic size is half the view's height, hence the factor 2: a size of 5 with an
  // aspect of 0.5 gives a world 10 high and 5 wide.
  const float height = 2 * camera->orthographicSize;
  const float width = height * camera->aspect();
  s_height = height;
  s_scale = {width / kReferenceWidth, height / kReferenceHeight};

  m_WorldTrigger->SetSize({width, height});
  // Both walls are as wide as the left one.
  const float wallWidth = m_WorldLeftCollider->size().x;
  const float triggerWidth = m_WorldTrigger->size().x;
  // Each wall is centred half its own width beyond the trigger's edge, so that its inner side
  // meets the edge when the objects share a centre. A trigger 5 wide and a wall 1 wide give
  // offsets of -3 and 3.
  m_WorldLeftCollider->SetOffset({-0.5f * wallWidth - 0.5f * triggerWidth, 0});
  m_WorldRightCollider->SetOffset({0.5f * wallWidth + 0.5f * triggerWidth, 0});
  WorldInfo::Init(m_worldContainer.get(), triggerWidth, m_WorldTrigger->size().y);

  engine::Vector3 start = m_PlayerStartingPosition->transform().position();
  // The anchor's y follows the view's height: at 1.5 times the reference height, -4 becomes -6.
  // The result is written back to the anchor, so a second pass would scale it again.
  start.y *= height / kReferenceHeight;
  m_PlayerStartingPosition->transform().SetPosition(start);
  // The physics switch belongs to the engine, not to the run, and OnPause turns it off. Without
  // this call, a run started after one that was left while paused would have no simulation.
  PhysicsRuns(true);
}

bool InGameController::LoadModules() {
  App* app = App::Instance();
  if (!app || !app->UserData || !app->GameDB) {
    Fail("no user record or game data");
    return false;
  }
  const std::string id = app->UserData->player.character.value_or("");
  m_Character = app->GameDB->GetCharacterData(id);
  if (!m_Character) {
    Fail("no character record for the selected character \"" + id + "\"");
    return false;
  }
  std::string templateName = m_Character->gamePrefab;
  // A skin changes only the template to load; the character's own record is still the one handed
  // to the module. A chosen skin without a record fails the start instead of falling back to the
  // character's default template.
  if (const std::string skin = app->UserData->GetSkin(id); !skin.empty()) {
    const auto* record = app->GameDB->skinData ? app->GameDB->skinData->skinData.Find(skin) : nullptr;
    if (!record || !*record) {
      Fail("no skin record \"" + skin + "\" for the character \"" + id + "\"");
      return false;
    }
    templateName = (*record)->gamePrefab;
  }
  auto* character = Core::BundleManager::LoadAsset<engine::Template>(kAnimationsBundle, templateName);
  if (!character || !character->gameObject()) {
    Fail("no character template \"" + templateName + "\" in bundle \"" + kAnimationsBundle + "\"");
    return false;
  }
  auto* formation = Core::BundleManager::LoadAsset<engine::Template>(kAnimationsBundle, kFormationTemplate);
  if (!formation || !formation->gameObject()) {
    Fail(std::string("no formation template \"") + kFormationTemplate + "\" in bundle \"" + kAnimationsBundle + "\"");
    return false;
  }

  m_Input = LoadModule(std::make_unique<Core::SwiperInput>(), {m_screenCamera.get()});
  m_GameModule = LoadModule(std::make_unique<GameModule>(m_WorldHandler.get()),
                            {id, std::shared_ptr<const CharacterDataModel::Character>(m_Character),
                             character->gameObject(), formation->gameObject(), m_PlayerStartingPosition.get(),
                             m_PlayerLoadingPositon.get()});
  // The module reports a failed load through this text. Returning here leaves moduleLoaded false,
  // so LateUpdate does not announce the module.
  if (!m_GameModule->LoadError().empty()) {
    // The module has logged its one error line.
    Fail(m_GameModule->LoadError(), true);
    return false;
  }

  m_GameModule->AllowAlwaysShoot();
  // The callbacks below hold a tracked reference instead of a plain this, so a call that comes
  // after the controller is destroyed does nothing.
  engine::Ref<InGameController> self(this);
  m_GameModule->OnStartGame.push_back([self] {
    if (self) self->OnStartGame();
  });
  moduleLoaded = true;
  GameModule* module = m_GameModule;
  // The module is captured as a plain pointer and touched only after the check of self, since it
  // lives as long as the controller.
  m_Input->OnInputChanged = [self, module](engine::Vector2 screen, engine::Vector3 world) {
    if (self) module->OnInputChanged({screen.x, screen.y, 0}, world);
  };
  m_Input->OnTouchDown = [self, module] {
    if (self) module->OnTouchDown();
  };
  m_Input->OnTouchUp = [self, module] {
    if (self) module->OnTouchUp();
  };
  return true;
}

void InGameController::AddListeners() {
  App* app = App::Instance();
  // The flag keeps a repeated call from subscribing twice; RemoveListeners clears it together with
  // the list.
  if (!app || m_listening) return;
  m_listening = true;
  engine::Ref<InGameController> self(this);
  auto on = [&](Core::EnumEventKey event, std::function<void(InGameController&, const Core::EventArgs&)> handler) {
    Core::EventListener listener([self, handler](const Core::EventArgs& args) {
      if (self) handler(*self, args);
    });
    // Kept because RemoveListeners has to name the same event and listener to the bus.
    m_listeners.emplace_back(event, listener);
    app->AddEventListener(event, listener);
  };
  on(GameStateChanged::Paused, [](InGameController& c, const Core::EventArgs&) { c.OnPause(); });
  on(GameStateChanged::Resumed, [](InGameController& c, const Core::EventArgs&) { c.OnResume(); });
  on(GameStateChanged::Onboarding, [](InGameController& c, const Core::EventArgs& args) { c.OnOnboarding(args); });
  on(SceneLoadingState::Complete, [](InGameController& c, const Core::EventArgs&) { c.OnLoadingComplete(); });
  // Quit and home both lead to the home scene; only a retry loads the run again.
  on(AppEvent::RequestQuit, [](InGameController& c, const Core::EventArgs&) { c.OnLeave(false); });
  on(AppEvent::RequestHome, [](InGameController& c, const Core::EventArgs&) { c.OnLeave(false); });
  on(AppEvent::RequestRetry, [](InGameController& c, const Core::EventArgs&) { c.OnLeave(true); });
  on(AppEvent::Popup, [](InGameController& c, const Core::EventArgs& args) { c.OnPopup(args); });

  // These handlers capture a plain this, so they must not outlast the controller. The listeners
  // kept here let RemoveListeners drop them in OnDestroy.
  m_onFatal = GameDirector::GameFatalAttack.Add(this, [this](DeathReason) { OnFatalAttack(); });
  m_onNextLevel = GameDirector::OnNextLevel.Add(this, [this](float duration) { OnNextLevel(duration); });
  m_onCombo = GameDirector::OnCombo.Add(this, [this](int previous, int current) { OnGameCombo(previous, current); });
  m_onRampage = GameDirector::OnSpecialRampage.Add(this, [this](bool on, float duration) { OnSpecialRampage(on, duration); });
}

void InGameController::RemoveListeners() {
  if (App* app = App::getInstance())
    for (const auto& [event, listener] : m_listeners) app->RemoveEventListener(event, listener);
  m_listeners.clear();
  m_listening = false;
  auto drop = [](auto& event, HubListener& listener) {
    // Each handle is emptied after use, so a second call finds nothing to remove.
    if (listener) event.Remove(listener);
    listener = {};
  };
  drop(GameDirector::GameFatalAttack, m_onFatal);
  drop(GameDirector::OnNextLevel, m_onNextLevel);
  drop(GameDirector::OnCombo, m_onCombo);
  drop(GameDirector::OnSpecialRampage, m_onRampage);
}

void InGameController::LoadAtlases() {
  // The name is the key, so a later atlas of the same name replaces an earlier one.
  for (engine::SpriteAtlas* atlas : Core::BundleManager::LoadAssets<engine::SpriteAtlas>(kSharedBundle))
    if (atlas) m_atlasDict[atlas->name()] = atlas;
}

engine::SpriteAtlas* InGameController::GetAtlas(const std::string& atlasName) const {
  auto it = m_atlasDict.find(atlasName);
  return it == m_atlasDict.end() ? nullptr : it->second.get();
}

// ---- The switch's values and the start of play.

void InGameController::ReadSwitchValues(const std::vector<std::any>& data) {
  // Index 0 is the level and index 2 the optional tutorial flag; index 1 is not read here. One bad
  // value discards both: a good level name with a text in place of the flag still gives the
  // starter level and no tutorial. The first problem found is the one that is logged.
  const std::string starter(GameplayDataModel::StarterLevel);
  std::optional<std::string> level = data.empty() ? std::nullopt : TextOf(data[0]);
  std::string damage;
  if (data.empty() || !data[0].has_value()) damage = "no level name";
  else if (!level) damage = "the level name is not a text";
  else if (level->empty()) damage = "the level name is empty";
  bool tutorial = false;
  if (data.size() > 2) {
    if (const auto* flag = std::any_cast<bool>(&data[2])) tutorial = *flag;
    else if (damage.empty()) damage = "the tutorial flag is not a flag";
  }
  if (!damage.empty()) {
    engine::Log::Error("The run's switch values " + damage + "; the run plays " + starter + " and is no tutorial");
    m_Level = starter;
    m_IsTutorial = false;
    return;
  }
  m_Level = *level;
  m_IsTutorial = tutorial;
}

engine::Routine InGameController::OnSceneLoad(std::vector<std::any> data) {
  co_await Core::MainController::OnSceneLoad(data);
  // After a failed start LeaveAfterFailure is taking the player home, so no level is loaded.
  if (!m_StartFailure.empty()) co_return;
  ReadSwitchValues(data);
  // Stored at once, so a later launch no longer starts in the tutorial.
  if (m_IsTutorial) Core::GameStorage::PutBool(SettingsSaveKey::TutorialComplete, true);
  LoadLevel(m_Level);
  co_await PostLoad();
}

void InGameController::LoadLevel(const std::string& selectedLevel) {
  if (m_WorldManager) m_WorldManager->Setup(selectedLevel, s_height, m_baseWorldSpeed, s_scale.x, s_scale.y);
}

void InGameController::OnLoadingComplete() {
  // A repeated event does not start the module a second time.
  if (!m_GameModule || m_GameModule->IsStarted()) return;
  if (m_screenCamera) {
    m_screenCamera->SetEnabled(false);
    m_screenCamera->SetEnabled(true);
  }
  m_GameModule->StartGame();
}

void InGameController::OnStartGame() {
  if (m_IsTutorial && !Core::GameStorage::GetBool(OnboardingKey::FirstAttack, false)) {
    // The pair has two readers. This controller takes the 0 as a pause, and the HUD takes the 1 as
    // showing the prompt. The first touch sends {1, 0}, which resumes the run and hides the
    // prompt.
    Dispatch(GameStateChanged::Onboarding, {0, 1});
    engine::Ref<InGameController> self(this);
    m_Input->OnboardingTouch = [self] {
      if (!self) return;
      // A dead character stays idle, yet the event below still goes out, so the prompt disappears
      // and the pause ends.
      if (self->CharacterAlive()) {
        self->m_GameModule->Start_AlwaysFire();
        self->m_Input->EnableInput();
      }
      Dispatch(GameStateChanged::Onboarding, {1, 0});
    };
    return;
  }
  m_GameModule->Start_AlwaysFire();
  m_Input->EnableInput();
}

void InGameController::LateUpdate() {
  Core::MainController::LateUpdate();
  // Sent once per controller, in the first late update after loading. The HUD takes the module
  // from this event and the application's current controller as its owner.
  if (moduleLoaded && !moduleUpdated) {
    moduleUpdated = true;
    Dispatch(GameEvent::GameModuleAdded, {m_GameModule});
  }
}

// ---- Pause, resume, input.

void InGameController::RequestPause() {
  // Only a change of state is announced. The pausing itself happens in OnPause, which the event
  // reaches through the bus.
  if (m_IsPaused) return;
  m_IsPaused = true;
  Dispatch(GameStateChanged::Paused);
}

void InGameController::RequestResume() {
  if (!m_IsPaused) return;
  m_IsPaused = false;
  Dispatch(GameStateChanged::Resumed);
}

bool InGameController::CharacterAlive() const { return m_GameModule && !m_GameModule->SessionDead(); }

void InGameController::PhysicsRuns(bool on) {
  engine::Physics2D::SetSimulationMode(on ? engine::SimulationMode2D::FixedUpdate : engine::SimulationMode2D::Script);
  engine::Physics2D::SetAutoSimulation(on);
}

void InGameController::HandleInput(bool state) {
  if (!m_GameModule || !m_Input) return;
  if (state) {
    m_GameModule->Start_AlwaysFire();
    m_Input->EnableInput();
  } else {
    m_GameModule->Stop_AlwaysFire();
    m_Input->DisableInput();
  }
}

void InGameController::OnOnboarding(const Core::EventArgs& args) {
  const std::optional<int> resume = args.empty() ? std::nullopt : IntOf(args[0]);
  if (!resume) {
    engine::Log::Error("GameStateChanged.Onboarding without its integer first argument: ignored");
    return;
  }
  // Zero pauses and any other number resumes. Both calls bypass m_IsPaused, so a press of the
  // pause button during the prompt still counts as a new pause.
  if (*resume != 0) OnResume();
  else OnPause();
}

void InGameController::OnPause() {
  if (m_GameModule) m_GameModule->Stop_AlwaysFire();
  if (m_Input) m_Input->DisableInput();
  GameDirector::GamePaused.Raise();
  PhysicsRuns(false);
}

void InGameController::OnResume() {
  // A dead character neither fires nor steers again.
  if (CharacterAlive()) {
    m_GameModule->Start_AlwaysFire();
    if (m_Input) m_Input->EnableInput();
  }
  // Raised for a dead character too, so that listeners and physics leave the pause in any case.
  GameDirector::GameResumed.Raise();
  PhysicsRuns(true);
}

// Unlike OnPause, this raises no event and leaves physics on, so the simulation goes on after the
// death.
void InGameController::OnFatalAttack() {
  if (m_GameModule) m_GameModule->Stop_AlwaysFire();
  if (m_Input) m_Input->DisableInput();
}

// ---- Combo and level.

void InGameController::OnGameCombo(int previous, int current) {
  // A previous count of 0 marks a new combo. The counter is made for the first one and reused
  // afterwards. Going from 0 to 1 shows it, plays it, writes 1 and bumps it; going from 3 to 0
  // only animates it out.
  if (previous == 0) {
    if (!m_ComboText) {
      VFXManager* effects = VFXManager::Instance();
      // A failed attempt sets m_comboMissing, which ends further tries and keeps the error to one
      // line. A missing effects manager is no such failure, and the next new combo tries again.
      if (!effects || m_comboMissing) return;
      engine::SceneObject* anchor = m_ComboPosition.get();
      try {
        m_ComboText = anchor ? effects->PlayUIFX<ComboText>(kComboEffect, anchor->transform().position())
                             : effects->PlayUIFX<ComboText>(kComboEffect);
      } catch (const std::exception& e) {
        m_comboMissing = true;
        engine::Log::Error(std::string("The combo counter cannot be shown: ") + e.what());
        return;
      }
      if (!m_ComboText) {
        m_comboMissing = true;
        engine::Log::Error(std::string("The combo counter cannot be shown: the effect ") + kComboEffect +
                           " is no ComboText");
        return;
      }
      if (anchor) {
        m_ComboText->gameObject()->SetParent(anchor);
        m_ComboText->transform().SetPosition(anchor->transform().position());
      }
    }
    m_ComboText->gameObject()->SetActive(true);
    m_ComboText->Play();
  }
  if (!m_ComboText) return;
  if (current != 0) m_ComboText->SetText(kComboNumberField, current);
  else m_ComboText->AnimateOut();
  if (previous < current) m_ComboText->Bump();
}

void InGameController::OnNextLevel(float duration) {
  WorldManager* world = m_WorldManager ? m_WorldManager.get() : WorldManager::Instance.get();
  const App* app = App::getInstance();
  if (!world || !app || !app->GameDB || !app->GameDB->gameplayData) return;
  const GameplayDataModel& gameplay = *app->GameDB->gameplayData;
  const std::string current = world->CurrentLevel;
  bool another = false;
  for (const auto& level : gameplay.levels)
    if (level.enabled && level.scene != current) another = true;
  // With no other enabled level the run stays where it is.
  std::string next = current;
  // The draw repeats until the name differs from the current one and might not end if there were
  // no other to find. With A current and only B left but disabled, the draw is skipped and the
  // transition goes from A to A.
  if (another) {
    do {
      next = gameplay.RandomLevel();
    } while (next == current);
  }
  world->Transition(next, s_height, kBaseWorldSpeed, s_scale.x, s_scale.y, duration);
}

// ---- Saving and leaving.

void InGameController::OnPopup(const Core::EventArgs& args) {
  if (args.empty()) return;
  // The results popup is also what triggers the save. An argument that is no text gives an empty
  // optional, which matches no name.
  if (TextOf(args[0]) == std::optional<std::string>(kResultsPopup)) SaveGameProgress();
}

void InGameController::SaveGameProgress(std::function<void(bool)> onFinishCB) {
  // Set before the save begins, because done may run at once, as it does below without a module.
  // Set afterwards, the flag would stay up and LeaveRoutine would wait forever.
  m_SaveInProgress = true;
  if (const App* app = App::getInstance()) {
    const int sessions = app->UserData ? app->UserData->stats.numOfSessions : 0;
    Analytics::LogEvent(AnalyticsEvents::SessionEnd, {{AnalyticsEvents::SessionNumber, sessions}});
  }
  engine::Ref<InGameController> self(this);
  auto done = [self, onFinishCB](bool success) {
    // The controller may be gone when the answer comes; its flag is then left alone, but the
    // caller still hears the result.
    if (self) self->m_SaveInProgress = false;
    if (onFinishCB) onFinishCB(success);
  };
  if (!m_GameModule) {
    engine::Log::Error("The run has no record to save");
    done(false);
    return;
  }
  SessionServer::End(m_GameModule->Session(), done);
}

void InGameController::QuitGame(bool /*endSession*/) { OnLeave(false); }

void InGameController::OnLeave(bool retry) {
  // The first request decides: a retry that follows a quit is ignored.
  if (m_isQuitting) return;
  m_isQuitting = true;
  StartRoutine(LeaveRoutine(retry));
}

engine::Routine InGameController::LeaveRoutine(bool retry) {
  Dispatch(AppEvent::LoadingAnimationStart);
  // At least one frame passes, then the wait goes on until the save's callback clears the flag, so
  // the scenes are not unloaded with a save still open.
  co_await END_OF_FRAME;
  while (m_SaveInProgress) co_await END_OF_FRAME;
  Dispatch(AppEvent::LoadingAnimationFinish);
  // The pools were given containers from the scenes that are about to be unloaded, so they go
  // first.
  if (VFXManager* effects = VFXManager::getInstance()) effects->UnloadPools();
  SceneLoadManager* loader = SceneLoadManager::Instance();
  if (retry) {
    LoadInfo run(kRunBundle, kRunScene);
    run.SetActive = true;
    const App* app = App::getInstance();
    // Without gameplay data the name is empty, and ReadSwitchValues in the next run then falls
    // back to the starter level.
    const std::string level =
        app && app->GameDB && app->GameDB->gameplayData ? app->GameDB->gameplayData->RandomLevel() : std::string();
    // Only two values are passed on, so the new run finds no tutorial flag and is no tutorial.
    loader->SwitchScene({LoadInfo("", kHudScene), run}, {UnloadInfo("", kHudScene), UnloadInfo(kRunBundle, kRunScene)},
                        {level, engine::Vector3()});
  } else {
    LoadInfo home("", kHomeScene);
    home.SetActive = true;
    loader->SwitchScene({home}, {UnloadInfo(kRunBundle, kRunScene), UnloadInfo("", kHudScene)});
  }
  co_await END_OF_FRAME;
}

engine::Routine InGameController::LeaveAfterFailure() {
  SceneLoadManager* loader = SceneLoadManager::Instance();
  while (!loader->IsAvailable) co_await END_OF_FRAME;
  // Set before the switch, so a leave request that arrives from here on cannot start a second one.
  m_isQuitting = true;
  LoadInfo home("", kHomeScene);
  home.SetActive = true;
  loader->SwitchScene({home}, {UnloadInfo(kRunBundle, kRunScene), UnloadInfo("", kHudScene)});
}

// ---- Destruction.

void InGameController::OnDestroy() {
  Core::MainController::OnDestroy();
  if (DamageModule* damage = DamageModule::getInstance()) damage->Reset();
  // Comes before the director's reset, so the stored handles are used while its events are still
  // as the run left them.
  RemoveListeners();
  GameDirector::Reset();
  // Skipped when no level bundle is named or the bundle manager is already gone.
  if (!m_LevelBundle.empty() && Core::BundleManager::getInstance()) Core::BundleManager::UnloadBundle(m_LevelBundle, false);
}

}  // namespace Pelleron
