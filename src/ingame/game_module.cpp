/*
 * Runs one play session from loading to the results popup. Load registers the states, checks its
 * arguments, spawns the player and subscribes to the hub; StartGame flies the player in, and the
 * end of that flight sets IsReady and pushes the Wave state. From then on the update hooks drive
 * the state machine and the distance, while hub events bring pauses, kills, bounties and the fatal
 * hit, with the results gathered in m_currentSession. The fatal hit leads to Death and then
 * Results. A failed Load leaves m_LoadError set, which keeps StartGame from doing anything.
 */
#include "ingame/game_module.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "app/app.h"
#include "app/app_events.h"
#include "app/settings_keys.h"
#include "framework/bundle_manager.h"
#include "framework/game_storage.h"
#include "ingame/boss_enemy.h"
#include "ingame/boss_module_states.h"
#include "ingame/bounty.h"
#include "ingame/generic_enemy.h"
#include "ingame/loot_manager.h"
#include "ingame/particle_vfx.h"
#include "ingame/scene_object_pool.h"
#include "ingame/vfx_manager.h"
#include "ingame/wave_module_state.h"
#include "platform/assets.h"
#include "platform/debug_gui.h"
#include "platform/log.h"
#include "platform/tween.h"

namespace Pelleron {

namespace {

// Takes argument `index` as a T, or none when it is missing or of another type.
template <class T>
const T* Arg(const std::vector<std::any>& args, size_t index) {
  // The pointer form of any_cast gives null on a mismatch instead of throwing. The type has to
  // match exactly: a const char* passed for a std::string counts as missing.
  return index < args.size() ? std::any_cast<T>(&args[index]) : nullptr;
}

}  // namespace

GameModule::GameModule(IG_WorldHandler* world)
    : m_World(world), m_GameSpawner(std::make_unique<GameSpawner>(world)) {}

GameModule::~GameModule() {
  // A module that goes away without its destroy hook must not leave the hub a dangling handler.
  Unsubscribe();
}

// These names are the keys by which the state machine is told to switch. The Wave state borrows
// the spawner, which this module owns.
void GameModule::RegisterPlayStates() {
  RegisterState("Wave", std::make_unique<WaveModuleState>(this, m_GameSpawner.get()));
  RegisterState("BossIntro", std::make_unique<BossIntroModuleState>(this));
  RegisterState("BossFight", std::make_unique<BossModuleState>(this));
  RegisterState("BossFinished", std::make_unique<BossFinishedModuleState>(this, kBossFinishedResetTime));
}

bool GameModule::Fail(const std::string& message) {
  m_LoadError = "GameModule.Load: " + message;
  engine::Log::Error(m_LoadError);
  return false;
}

// Expects, in order: character id, shared character record, character template, formation
// template, start anchor, loading anchor. The checks on these and on the user's data come before
// the spawn, so when one of them fails no player has been made.
void GameModule::Load(const std::vector<std::any>& args) {
  m_LoadError.clear();
  RegisterState("Idle", std::make_unique<IdleModuleState>(this));
  RegisterState("Paused", std::make_unique<PausedModuleState>(this));
  RegisterPlayStates();
  RegisterState("Death", std::make_unique<DeadModuleState>(this));
  RegisterState("Results", std::make_unique<ResultsModuleState>(this));
  // Entered before the checks, so the state machine has been switched to a state even when loading
  // fails.
  m_StateMachine.Switch("Idle");

  const auto* id = Arg<std::string>(args, 0);
  const auto* record = Arg<std::shared_ptr<const CharacterDataModel::Character>>(args, 1);
  auto object = [&](size_t i) {
    const auto* o = Arg<engine::SceneObject*>(args, i);
    return o ? *o : nullptr;
  };
  engine::SceneObject* characterTemplate = object(2);
  engine::SceneObject* formationTemplate = object(3);
  engine::SceneObject* startAnchor = object(4);
  engine::SceneObject* loadingAnchor = object(5);
  const std::string name = id ? *id : "";
  if (!id || id->empty()) return (void)Fail("no character id");
  if (!record || !*record) return (void)Fail("no character record for " + name);
  if (!(*record)->weapon) return (void)Fail("the character " + name + " has no weapon record");
  if (!characterTemplate || !characterTemplate->GetComponent<IG_PlayableCharacter>())
    return (void)Fail("no character template for " + name);
  if (!formationTemplate) return (void)Fail("no formation template");
  if (!startAnchor || !loadingAnchor) return (void)Fail("no start or loading anchor");

  App* app = App::Instance();
  UserDataModel* user = app ? app->UserData.get() : nullptr;
  if (!user) return (void)Fail("no user record");
  int weaponLevel = 0;
  WeaponsDataModel::WeaponLevel weaponRow;
  // A lookup that throws becomes an ordinary load error that names the skill and the character.
  try {
    weaponLevel = app->GetSkillLevel(name, (*record)->weapon->ID);
    weaponRow = app->GetWeaponLevel(weaponLevel);
  } catch (const std::exception& e) {
    return (void)Fail("the weapon skill " + (*record)->weapon->ID + " of " + name + ": " + e.what());
  }
  const CharacterInfo* info = user->GetCharacter(name);
  if (!info) return (void)Fail("the character " + name + " is not owned");

  m_CharacterKeyID = name;
  m_CharacterData = *record;
  IG_PlayableCharacter* character =
      m_World->Spawn<IG_PlayableCharacter>(characterTemplate, ScreenSide::OnScreen, UILocation::Bottom);
  if (!character) return (void)Fail("the character template of " + name + " made nothing");
  PlayerCharacter = character;

  m_playerStartingLocation = startAnchor->transform().position();
  m_playerLoadingLocation = loadingAnchor->transform().position();

  m_currentSession.characterId = name;
  m_currentSession.characterLevel = info->level;
  m_currentSession.characterPoints = info->points;
  // The tutorial is on only in a first session, with the first-loot flag unset and some loot
  // already owned. One earlier session, or an empty loot list, turns it off.
  if (Core::GameStorage::GetBool(OnboardingKey::FirstTimeLoot, false) || user->stats.numOfSessions != 0)
    m_currentSession.tutorialMode = false;
  else
    m_currentSession.tutorialMode = user->loot.size() > 0;

  // The character waits at the loading anchor until StartGame moves it to the start.
  character->transform().SetPosition(m_playerLoadingLocation);

  // Made before the weapon's setup, which shares it; OnEnemyKilled later reads its score and
  // experience bonuses.
  m_StatCalculator = std::make_shared<PlayerStatCalculator>(name, m_CharacterData->characterSkill, weaponRow);
  character->Init(name, m_CharacterData->characterSkill, m_World);
  if (IG_PlayerWeapon* weapon = character->Weapon()) weapon->Setup(m_CharacterData, *info, weaponLevel, m_StatCalculator);

  m_GameSpawner->SetPlayer(character);
  EnemyGroupTemplate = formationTemplate;
  LootManager::instance().Init(this);

  // Comes last, so a load that failed leaves no handlers of its own on the hub.
  Subscribe();
}

void GameModule::Subscribe() {
  // Drops earlier handlers first; loading twice would otherwise count each kill twice. The
  // listeners are added without an owner, so the hub does not skip them by itself when this module
  // goes.
  Unsubscribe();
  m_onPaused = GameDirector::GamePaused.Add([this] { OnGamePaused(); });
  m_onResumed = GameDirector::GameResumed.Add([this] { OnGameResumed(); });
  m_onFatal = GameDirector::GameFatalAttack.Add([this](DeathReason reason) { OnFatalAttack(reason); });
  m_onKilled = GameDirector::OnEnemyKilled.Add([this](GenericEnemy* enemy) { OnEnemyKilled(enemy); });
  m_onRestart = GameDirector::OnGameRestart.Add([this] { OnGameRestart(); });
  m_onCollect = GameDirector::GameCollectBounty.Add([this](Bounty* bounty) { OnCollectBounty(bounty); });
}

void GameModule::Unsubscribe() {
  auto drop = [](auto& event, HubListener& listener) {
    if (listener) event.Remove(listener);
    // An emptied handle makes a second call do nothing, which matters because both the destroy
    // hook and the destructor unsubscribe.
    listener = {};
  };
  drop(GameDirector::GamePaused, m_onPaused);
  drop(GameDirector::GameResumed, m_onResumed);
  drop(GameDirector::GameFatalAttack, m_onFatal);
  drop(GameDirector::OnEnemyKilled, m_onKilled);
  drop(GameDirector::OnGameRestart, m_onRestart);
  drop(GameDirector::GameCollectBounty, m_onCollect);
}

engine::Routine GameModule::PostLoad() {
  // Walks a copy, so the loop stays valid if the list of states changes while this routine is
  // suspended. The states are awaited one after another.
  const std::vector<Core::ModuleState*> states = m_States;
  for (Core::ModuleState* state : states) co_await state->OnPostLoad();
}

void GameModule::OnComponentDestroy() {
  BaseModule::OnComponentDestroy();
  m_currentSession.Reset();
  Unsubscribe();
  LootManager::instance().Forget(this);
}

void GameModule::OnGUI() {
  BaseModule::OnGUI();
  if (!m_ShowDebug) return;
  engine::DebugGui::Label({50, 50, 100, 25}, "State: " + m_StateMachine.StateName(), m_debugFontStyle.fontSize,
                          m_debugFontStyle.textColor);
}

void GameModule::StartGame() {
  if (!m_LoadError.empty() || !PlayerCharacter) return;
  m_SessionDead = false;
  // Set before the fly-in but without effect during it, as OnLateUpdate returns early until
  // IsReady is true.
  m_IsFlying = true;
  m_IsStarted = true;
  engine::Tween* tween = engine::Tweens::Move(PlayerCharacter->transform(), m_playerStartingLocation, kFlyInSeconds);
  tween->SetEase(engine::Ease::InSine);
  // The tween may outlive this module, and its callback holds a plain this; the expired token
  // tells the callback not to touch it.
  std::weak_ptr<bool> alive = m_alive;
  tween->OnComplete([this, alive] {
    if (!alive.expired()) StartGameComplete();
  });
}

void GameModule::StartGameComplete() {
  IsReady = true;
  // The Wave state is pushed before the listeners run, so they find the game already under way.
  m_StateMachine.Push("Wave");
  // Copied because a callback may add or remove entries while the loop runs.
  const auto callbacks = OnStartGame;
  for (const auto& callback : callbacks)
    if (callback) callback();
}

void GameModule::OnUpdate(float delta) {
  if (!IsReady) return;
  BaseModule::OnUpdate(delta);
  m_StateMachine.OnUpdate(delta);
}

void GameModule::OnLateUpdate(float delta) {
  if (!IsReady) return;
  BaseModule::OnLateUpdate(delta);
  m_StateMachine.OnLateUpdate(delta);
  // Distance grows with time alone: at a delta of 0.5, half of kDistancePerSecond is added.
  // Pausing and the fatal hit switch the flag off.
  if (m_IsFlying) {
    m_currentSession.distance += kDistancePerSecond * delta;
    m_currentSession.distanceScore += AddDistanceScore(delta);
  }
  // Runs after the states, so a kill they cause in this call already counts in the total.
  UpdateSessionInfo();
}

// Takes the total from the kill score alone; the distance score stays in its own field. Code that
// changes killScore has to set dirty, or the total keeps its old value.
void GameModule::UpdateSessionInfo() {
  if (!m_currentSession.dirty) return;
  m_currentSession.totalScore = m_currentSession.killScore;
  m_currentSession.dirty = false;
}

int GameModule::TotalScore() const {
  // The total passes through float, which holds whole numbers exactly up to 16777216.
  return static_cast<int>(std::nearbyint(static_cast<float>(m_currentSession.totalScore)));
}

int GameModule::TotalDistanceCalc() const {
  // Gives hundredths as a whole number: a distance of 1.234 becomes 123.
  return static_cast<int>(std::nearbyint(m_currentSession.distance * 100));
}

// ---- Templates and pools.

engine::SceneObject* GameModule::GetOrLoadTemplate(const std::string& name) {
  auto it = m_loadedTemplates.find(name);
  if (it != m_loadedTemplates.end()) return it->second.get();
  // The "shared" bundle is asked first, so it wins when both hold the name.
  engine::Template* asset = Core::BundleManager::LoadAsset<engine::Template>("shared", name);
  if (!asset) asset = Core::BundleManager::LoadAsset<engine::Template>("animations", name);
  engine::SceneObject* object = asset ? asset->gameObject() : nullptr;
  if (!object) engine::Log::Error("GameModule: no template " + name + " in \"shared\" or \"animations\"");
  // A failed lookup is stored too, so a missing template is searched for and logged once, and
  // later calls return null straight away.
  m_loadedTemplates[name] = object;
  return object;
}

engine::SceneObject* GameModule::CreateObject(const std::string& name) {
  engine::SceneObject* t = GetOrLoadTemplate(name);
  return t ? m_World->Spawn(t) : nullptr;
}

void GameModule::ReturnFromPool(const std::string& name, engine::SceneObject* obj) { m_World->ReturnFromPool(name, obj); }

std::string GameModule::GetTemplateNameFromPool(const std::string& instanceName) {
  return SceneObjectPool::TemplateNameOf(instanceName);
}

// ---- Input.

void GameModule::Start_AlwaysFire() {
  if (PlayerCharacter) PlayerCharacter->Firing(true);
}

void GameModule::Stop_AlwaysFire() {
  if (!PlayerCharacter) return;
  PlayerCharacter->Fly(FlyDirection::Normal);
  PlayerCharacter->Firing(false);
}

void GameModule::OnTouchDown() {
  // With m_AllowAlwaysShoot set, touches neither start nor stop the fire.
  if (!m_AllowAlwaysShoot) Start_AlwaysFire();
}

void GameModule::OnTouchUp() {
  if (!m_AllowAlwaysShoot) Stop_AlwaysFire();
}

void GameModule::OnInputChanged(const engine::Vector3& screenPos, const engine::Vector3& worldPos) {
  if (!IsReady || !PlayerCharacter) return;
  // Only x follows the pointer; y stays at the start anchor's height, so dragging moves the
  // character sideways.
  PlayerCharacter->SetPosition(screenPos, {worldPos.x, m_playerStartingLocation.y, 0});
}

// ---- Hub events.

void GameModule::OnGamePaused() {
  m_IsFlying = false;
  m_StateMachine.Suspend("Paused");
}

void GameModule::OnGameResumed() {
  // A resume without a suspended state is ignored, so it cannot start the distance count.
  if (!m_StateMachine.SuspendedState()) return;
  // After the fatal hit the distance stays where it was.
  if (m_IsStarted && !m_SessionDead) m_IsFlying = true;
  m_StateMachine.Restore();
}

void GameModule::OnFatalAttack(DeathReason /*reason*/) {
  // Further fatal hits in the same run are ignored, so Death is pushed once.
  if (m_SessionDead) return;
  m_SessionDead = true;
  m_IsFlying = false;
  // Pushed before the animation starts, because the state subscribes on entry to the event that
  // the animation's callback raises.
  m_StateMachine.Push("Death");
  if (PlayerCharacter) PlayerCharacter->PlayDeathAnimation([] { GameDirector::GameFataFinished.Raise(); });
}

void GameModule::OnEnemyKilled(GenericEnemy* enemy) {
  if (!enemy) return;
  const RuntimeBountyData& bounty = enemy->Bounty();
  LootManager::instance().Drop(enemy->GetEntityType(), enemy->RandomTextPoint(), enemy->transform().position(), bounty,
                               m_StatCalculator.get());
  const float score = m_StatCalculator ? m_StatCalculator->AccumulateNumber(StatCalculator::Group::score) : 0;
  const float xp = m_StatCalculator ? m_StatCalculator->AccumulateNumber(StatCalculator::Group::xp) : 0;
  m_currentSession.kills += 1;
  // The bonus is a share on top, and the fraction is cut off: 25 points with a bonus of 0.5 give
  // 37, not 37.5. Without a calculator the bonus is 0 and the points count as they are.
  m_currentSession.killScore += static_cast<int>((1 + score) * static_cast<float>(bounty.Points));
  m_currentSession.killExp += static_cast<int>((1 + xp) * static_cast<float>(bounty.Exp));
  m_currentSession.dirty = true;
  // A boss counts here as well as in the ordinary kills.
  if (dynamic_cast<BossEnemy*>(enemy)) m_currentSession.bossKills += 1;
}

void GameModule::OnCollectBounty(Bounty* bounty) {
  if (!bounty) return;
  IG_PlayableCharacter* character = PlayerCharacter.get();
  bounty->Collect(m_currentSession, character);
  if (VFXManager* effects = VFXManager::Instance()) {
    engine::SceneObject* anchor = character ? character->VFXPosition() : nullptr;
    // A character without an effect anchor uses its own position; with no character at all the
    // effect still plays but is not moved.
    if (!anchor && character) anchor = character->gameObject();
    if (VFX* effect = effects->PlayVFX(kCollectEffect); effect && anchor)
      effect->transform().SetPosition(anchor->transform().position());
  }
  engine::SceneObject* obj = bounty->gameObject();
  // Goes back to the pool last, since the steps above still work with the bounty.
  ReturnFromPool(GetTemplateNameFromPool(obj->name()), obj);
}

// ---- Death and results.

DeadModuleState::~DeadModuleState() {
  // The listener captures this state, so it must leave the hub when the state is destroyed without
  // an exit.
  if (m_onFinished) GameDirector::GameFataFinished.Remove(m_onFinished);
}

void DeadModuleState::OnEnter() {
  ModuleState::OnEnter();
  // The check keeps an entry without an exit in between from adding a second listener, which would
  // push Results twice.
  if (!m_onFinished) m_onFinished = GameDirector::GameFataFinished.Add([this] { OnFatalFinished(); });
}

void DeadModuleState::OnExit() {
  ModuleState::OnExit();
  if (m_onFinished) GameDirector::GameFataFinished.Remove(m_onFinished);
  m_onFinished = {};
}

// Runs inside the raise of GameFataFinished. Removing its own listener there works because the
// raise walks a copy that keeps the callback alive.
void DeadModuleState::OnFatalFinished() {
  // Off the hub first: a pause can leave this state suspended and then dropped without its exit.
  if (m_onFinished) GameDirector::GameFataFinished.Remove(m_onFinished);
  m_onFinished = {};
  m_Module->StateMachine().Push("Results");
}

void ResultsModuleState::OnEnter() {
  ModuleState::OnEnter();
  // The cast relies on this state being registered by a GameModule, as Load does. The popup
  // receives a pointer to the module's session, not a copy, so the module has to outlive the
  // popup's use of it, and the reset on destroy clears that same record.
  auto* module = static_cast<GameModule*>(m_Module);
  if (App* app = App::Instance())
    app->DispatchEvent(AppEvent::Popup, {std::string(GameModule::kResultsPopup), &module->Session()});
}

}  // namespace Pelleron
