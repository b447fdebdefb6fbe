/*
 * Runs the boss sequence as three states that push one another by name: a timed warning, the
 * fight, then a timed level change that hands back to the waves. The fight state carries over from
 * one fight to the next the boss level, the skins still unused and the last skin shown. It learns
 * of the end of the entrance through a callback and polls the boss's health in its update.
 */
#include "ingame/boss_module_states.h"

#include <algorithm>
#include <any>
#include <stdexcept>

#include "app/app.h"
#include "app/app_events.h"
#include "ingame/boss_enemy.h"
#include "ingame/game_director.h"
#include "ingame/game_module.h"
#include "ingame/wave_module_state.h"
#include "platform/warn_once.h"
#include "utility/rng.h"

namespace Pelleron {
namespace {

constexpr const char* kBossFightState = "BossFight";
constexpr const char* kBossFinishedState = "BossFinished";

// A rampage picked up during the boss sequence still ends on time.
void RunRampage(GameModule* module, float delta) {
  if (WaveModuleState* wave = WaveModuleState::Of(module)) wave->RampageOffStage(delta);
}

}  // namespace

BossIntroModuleState::BossIntroModuleState(GameModule* module) : Core::ModuleState(module), m_GameModule(module) {}

void BossIntroModuleState::OnEnter() {
  Core::ModuleState::OnEnter();
  m_bossIntroTimer = kIntroSeconds;
  if (App* app = App::Instance()) app->DispatchEvent(GameEvent::BossIntro, {std::any(kIntroSeconds)});
}

// The update that takes the timer to zero or below pushes the fight, so the warning can overrun by
// part of a frame: 0.01 s left and a delta of 0.02 give -0.01.
void BossIntroModuleState::OnUpdate(float delta) {
  RunRampage(m_GameModule, delta);
  m_bossIntroTimer -= delta;
  if (m_bossIntroTimer <= 0) m_GameModule->StateMachine().Push(kBossFightState);
}

BossModuleState::BossModuleState(GameModule* module) : Core::ModuleState(module), m_GameModule(module) {}

BossModuleState::~BossModuleState() { *m_alive = false; }

void BossModuleState::OnEnter() {
  Core::ModuleState::OnEnter();
  // Skins are drawn without repeats until the list is empty. The refill leaves out the last one
  // shown, so the first cycle has three skins and later ones two: after a third fight with
  // rage_normal, the fourth picks between the other two.
  if (m_possibleSkins.empty()) {
    m_possibleSkins = m_bossSkins;
    if (!m_previouSkin.empty()) std::erase(m_possibleSkins, m_previouSkin);
  }
  const int pick = Rng::Range(0, static_cast<int>(m_possibleSkins.size()));
  m_selectedSkin = m_possibleSkins[static_cast<size_t>(pick)];
  m_previouSkin = m_selectedSkin;
  m_possibleSkins.erase(m_possibleSkins.begin() + pick);
  // Left true from the previous fight, this would let OnUpdate judge the new boss by its health
  // alone, before its entrance is done.
  m_BossEnterReady = false;
  SpawnBoss();
}

void BossModuleState::SpawnBoss() {
  if (m_boss) return;
  BossEnemy* boss = nullptr;
  try {
    boss = m_GameModule->CreateObject<BossEnemy>(kBossTemplate, false, UILocation::Top);
  } catch (const std::runtime_error& e) {
    engine::ErrorOnce(std::string("boss spawn:") + kBossTemplate, std::string("BossModuleState: ") + e.what());
  }
  // A template found nowhere is named once by the module's template cache; the fight is skipped.
  if (!boss) return;
  boss->Setup(m_GameModule->PlayerCharacter.get());
  boss->SetLevel(m_level);
  boss->SetSkin(m_selectedSkin);
  boss->SetBaseLoot(kBaseLoot);
  boss->SetDropLoot(kDropLoot);
  m_boss = boss;
  std::erase_if(m_subscribed, [](const engine::Ref<BossEnemy>& b) { return !b; });
  const bool known = std::any_of(m_subscribed.begin(), m_subscribed.end(),
                                 [boss](const engine::Ref<BossEnemy>& b) { return b.get() == boss; });
  if (!known) {
    m_subscribed.emplace_back(boss);
    boss->AttackCompleteCB.push_back([] {});
  }
  // The boss empties its entrance list when it tells it, so each fight listens anew.
  std::shared_ptr<bool> alive = m_alive;
  // The boss may outlive this state, so the callback holds its own share of the flag. The
  // destructor sets it to false, and the callback then leaves this alone.
  boss->EntranceCompleteCB.push_back([this, alive] {
    if (*alive) m_BossEnterReady = true;
  });
  // Reached only after a successful spawn: the first boss gets level 0, the next 1, and a failed
  // spawn uses up no level.
  ++m_level;
}

void BossModuleState::OnUpdate(float delta) {
  RunRampage(m_GameModule, delta);
  if (m_GameModule->HasWaves) return;
  BossEnemy* boss = m_boss.get();
  // Without a boss (its template could not be made) the run goes on to the level change.
  const bool over = boss ? m_BossEnterReady && !boss->IsAlive() : true;
  if (!over) return;
  m_GameModule->StateMachine().Push(kBossFinishedState);
  if (boss) m_GameModule->ReturnFromPool(kBossTemplate, boss->gameObject());
  // SpawnBoss returns early while a boss is held, so the next fight gets one only after this is
  // cleared.
  m_boss = nullptr;
}

BossFinishedModuleState::BossFinishedModuleState(GameModule* module, float resetAmount)
    : Core::ModuleState(module), m_GameModule(module), m_resetAmount(resetAmount) {}

void BossFinishedModuleState::OnEnter() {
  Core::ModuleState::OnEnter();
  m_timer = m_resetAmount;
  // Listeners receive the same time that m_timer counts down before the waves return.
  GameDirector::OnNextLevel.Raise(m_resetAmount);
}

void BossFinishedModuleState::OnUpdate(float delta) {
  RunRampage(m_GameModule, delta);
  m_timer -= delta;
  if (m_timer <= 0) m_GameModule->StateMachine().Push(kWaveState);
}

}  // namespace Pelleron
