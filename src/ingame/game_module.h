#pragma once
// The module of one run: its state machine of run states, the player's character and stats, the
// run record, the world's template cache, touch input turned into movement, distance and score,
// and the hub's pause, fatal hit, kill and collection events.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/character_data_model.h"
#include "data/game_session.h"
#include "framework/base_module.h"
#include "framework/state_machine.h"
#include "ingame/game_director.h"
#include "ingame/game_spawner.h"
#include "ingame/ig_world_handler.h"
#include "ingame/player_character.h"
#include "ingame/run_module.h"
#include "ingame/stat_calculator.h"
#include "platform/math.h"
#include "platform/scene_object.h"

namespace Pelleron {

class GenericEnemy;
class Bounty;

class GameModule : public Core::BaseModule<Core::ModuleState>, public IRunModule {
 public:
  using FlyDirection = Pelleron::FlyDirection;

  static constexpr float kFlyInSeconds = 0.45f;
  static constexpr float kDistancePerSecond = 0.1f;
  static constexpr float kDistanceScorePerSecond = 34;
  static constexpr float kBossFinishedResetTime = 6;
  static constexpr const char* kCollectEffect = "collect_bounty";
  static constexpr const char* kResultsPopup = "PF_ResultsScreen";

  explicit GameModule(IG_WorldHandler* world);
  ~GameModule() override;

  // Raised when the fly-in has ended.
  std::vector<std::function<void()>> OnStartGame;
  // The run is playing: states update and input moves the character only while set.
  bool IsReady = false;
  // Nothing sets it.
  bool HasWaves = false;
  engine::Ref<IG_PlayableCharacter> PlayerCharacter;
  engine::Ref<engine::SceneObject> EnemyGroupTemplate;

  // Framework hooks.
  void OnUpdate(float delta) override;
  void OnLateUpdate(float delta) override;
  void OnComponentDestroy() override;
  // args: [0] character id (std::string), [1] character record
  // (std::shared_ptr<const CharacterDataModel::Character>), [2] character template, [3] formation
  // template, [4] start anchor, [5] loading anchor (engine::SceneObject* each). A bad argument
  // logs one error naming it; the module then never starts (LoadError() tells why).
  void Load(const std::vector<std::any>& args) override;
  // Each registered state's post-load routine, in registration order.
  engine::Routine PostLoad() override;
  // The run states' names in registration order.
  const std::vector<std::string>& StateNames() const { return m_StateNames; }
  void OnGUI() override;

  // The fly-in: 0.45 s to the starting location, then StartGameComplete.
  void StartGame();
  void StartGameComplete();

  // IRunModule: templates by name from bundle "shared", else "animations"; misses cached too.
  engine::SceneObject* GetOrLoadTemplate(const std::string& name) override;
  engine::SceneObject* CreateObject(const std::string& name) override;
  void ReturnFromPool(const std::string& name, engine::SceneObject* obj) override;
  // An instance of the named template placed off screen at `location`; `onScreen` is not used.
  template <class T>
  T* CreateObject(const std::string& name, bool /*onScreen*/, UILocation location) {
    engine::SceneObject* t = GetOrLoadTemplate(name);
    if (!t) return nullptr;
    return m_World->Spawn<T>(t, ScreenSide::OffScreen, location);
  }
  // The template name of a pooled instance: "(Clone)" removed, cut at the last "_".
  static std::string GetTemplateNameFromPool(const std::string& instanceName);

  void Start_AlwaysFire();
  void Stop_AlwaysFire();
  void AllowAlwaysShoot() { m_AllowAlwaysShoot = true; }
  void OnTouchDown();
  void OnTouchUp();
  void OnInputChanged(const engine::Vector3& screenPos, const engine::Vector3& worldPos);

  int TotalScore() const;
  int TotalGold() const { return m_currentSession.gold; }
  float TotalDistance() const { return m_currentSession.distance; }
  int TotalDistanceCalc() const;
  void UpdateSessionInfo();
  static float AddDistanceScore(float delta) { return kDistanceScorePerSecond * delta; }

  GameSession& Session() { return m_currentSession; }
  const GameSession& Session() const { return m_currentSession; }
  IG_WorldHandler* World() const { return m_World; }
  GameSpawner* Spawner() const { return m_GameSpawner.get(); }
  const std::shared_ptr<PlayerStatCalculator>& StatCalculator() const { return m_StatCalculator; }
  const std::string& CharacterKeyID() const { return m_CharacterKeyID; }
  const std::shared_ptr<const CharacterDataModel::Character>& CharacterData() const { return m_CharacterData; }
  // The state a pause suspended, or none.
  Core::ModuleState* PreviousState() const { return m_StateMachine.SuspendedState(); }
  const engine::Vector3& StartingLocation() const { return m_playerStartingLocation; }
  const engine::Vector3& LoadingLocation() const { return m_playerLoadingLocation; }
  bool IsFlying() const { return m_IsFlying; }
  bool IsStarted() const { return m_IsStarted; }
  bool SessionDead() const { return m_SessionDead; }
  bool AlwaysShoot() const { return m_AllowAlwaysShoot; }
  // Empty after a good load; else the one error line it logged.
  const std::string& LoadError() const { return m_LoadError; }
  const std::map<std::string, engine::Ref<engine::SceneObject>>& LoadedTemplates() const { return m_loadedTemplates; }

 protected:
  // Registers the state under its name, remembering the order.
  template <class S>
  S* RegisterState(const std::string& name, std::unique_ptr<S> state) {
    S* raw = m_StateMachine.Register(name, std::move(state));
    m_StateNames.push_back(name);
    m_States.push_back(raw);
    return raw;
  }
  // "Wave", "BossIntro", "BossFight" and "BossFinished", between "Paused" and "Death".
  virtual void RegisterPlayStates();

 private:
  bool Fail(const std::string& message);
  void Subscribe();
  void Unsubscribe();

  void OnGamePaused();
  void OnGameResumed();
  void OnFatalAttack(DeathReason reason);
  void OnEnemyKilled(GenericEnemy* enemy);
  void OnGameRestart() {}
  void OnCollectBounty(Bounty* bounty);

  std::string m_CharacterKeyID;
  std::shared_ptr<const CharacterDataModel::Character> m_CharacterData;
  engine::Ref<engine::SceneObject> m_MeteorSpawnerTemplate;
  bool m_ShowDebug = false;
  bool m_IsFlying = false;
  bool m_IsStarted = false;
  bool m_SessionDead = false;
  bool m_AllowAlwaysShoot = false;
  std::shared_ptr<PlayerStatCalculator> m_StatCalculator;
  GameSession m_currentSession;
  IG_WorldHandler* m_World;
  std::unique_ptr<GameSpawner> m_GameSpawner;
  engine::Vector3 m_playerStartingLocation;
  engine::Vector3 m_playerLoadingLocation;
  // A template that no bundle holds is kept as none, so it is looked up once.
  std::map<std::string, engine::Ref<engine::SceneObject>> m_loadedTemplates;
  std::string m_LoadError;
  std::vector<std::string> m_StateNames;
  std::vector<Core::ModuleState*> m_States;
  // Tween completions of a destroyed module are dropped.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

  HubListener m_onPaused;
  HubListener m_onResumed;
  HubListener m_onFatal;
  HubListener m_onKilled;
  HubListener m_onRestart;
  HubListener m_onCollect;
};

// The state after load: nothing happens in it.
class IdleModuleState : public Core::ModuleState {
 public:
  using Core::ModuleState::ModuleState;
};

// Current while the run is paused; the state it covers is suspended, not left.
class PausedModuleState : public Core::ModuleState {
 public:
  using Core::ModuleState::ModuleState;
};

// Waits for the end of the death sequence, then pushes "Results".
class DeadModuleState : public Core::ModuleState {
 public:
  using Core::ModuleState::ModuleState;
  ~DeadModuleState() override;
  void OnEnter() override;
  void OnExit() override;

 private:
  void OnFatalFinished();
  HubListener m_onFinished;
};

// Asks for the results screen with the run record.
class ResultsModuleState : public Core::ModuleState {
 public:
  using Core::ModuleState::ModuleState;
  void OnEnter() override;
};

}  // namespace Pelleron
