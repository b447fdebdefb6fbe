/*
 * Runs the waves frame by frame: OnUpdate picks the regular clock, which counts down to the next
 * formation and meteor round, or the rampage clock, which spawns linked formations in quick
 * succession. EndPeriod moves the wave and wave-set counters, and CurrentWaveData turns the set
 * counter into the data for durations and meteors. Rampages and finished formations arrive as
 * director events, whose listeners live from the constructor to the destructor. Meteor rounds are
 * routines on the application object and share a flag with this state.
 */
#include "ingame/wave_module_state.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/app.h"
#include "data/game_database.h"
#include "ingame/constant_text.h"
#include "ingame/game_module.h"
#include "ingame/game_spawner.h"
#include "ingame/generic_enemy.h"
#include "ingame/simple_wave.h"
#include "ingame/text_vfx.h"
#include "ingame/vfx_manager.h"
#include "platform/time.h"
#include "platform/warn_once.h"
#include "utility/rng.h"

namespace Pelleron {

WaveModuleState::WaveModuleState(GameModule* module, GameSpawner* spawner)
    : Core::ModuleState(module), m_GameModule(module), m_Spawner(spawner) {
  m_TimeSinceGameStarted = static_cast<float>(engine::Time::time());
  if (const GameplayDataModel::WaveData* data = CurrentWaveData()) m_nextWaveDuration = data->duration();
  GenerateMeteorData();
  m_onWaveComplete =
      GameDirector::OnWaveComplete.Add([this](bool destroyed, GenericEnemy* last) { OnWaveComplete(destroyed, last); });
  m_onRampage = GameDirector::OnSpecialRampage.Add([this](bool on, float duration) { OnSpecialRampage(on, duration); });
}

WaveModuleState::~WaveModuleState() {
  GameDirector::OnWaveComplete.Remove(m_onWaveComplete);
  GameDirector::OnSpecialRampage.Remove(m_onRampage);
  *m_alive = false;
  if (App* app = App::getInstance())
    for (engine::RoutineHandle round : m_meteorRounds) app->StopRoutine(round);
}

const GameplayDataModel::WaveData* WaveModuleState::CurrentWaveData() const {
  App* app = App::Instance();
  const GameplayDataModel* gameplay = app && app->GameDB ? app->GameDB->gameplayData.get() : nullptr;
  if (!gameplay || gameplay->waveSet.empty()) {
    engine::ErrorOnce("wave sets", "WaveModuleState: the game data holds no wave set; no waves come");
    return nullptr;
  }
  // Clamping keeps the last set in use: with 3 sets and m_CurrentWaveSet at 5, last is 2 and set 2
  // is returned.
  const int last = static_cast<int>(gameplay->waveSet.size()) - 1;
  return &gameplay->waveSet[static_cast<size_t>(std::clamp(m_CurrentWaveSet, 0, last))];
}

void WaveModuleState::OnEnter() {
  Core::ModuleState::OnEnter();
  if (const GameplayDataModel::WaveData* data = CurrentWaveData()) m_numTimesToSpawnMeteors = data->perRoundMeteor;
}

void WaveModuleState::OnUpdate(float delta) {
  if (m_IsRampaging) RampageUpdate(delta);
  else RegularUpdate(delta);
}

void WaveModuleState::GenerateMeteorData() {
  const GameplayDataModel::WaveData* data = CurrentWaveData();
  if (!data) return;
  m_numMeteorToSpawn = data->randomMeteors();
  m_nextMeteorTimer = Rng::Range(data->minMeteorStart, data->minMeteorEnd + 1) + 1;
  m_nextMeteorSpacer = Rng::Range(data->minMeteorSpacerStart + 1, data->minMeteorSpacerEnd + 1);
}

bool WaveModuleState::EndPeriod() {
  // The tests use the wave number before the increment. Waves 0 to 9 give ten formations and 10
  // gives a boss; 0 is an upgrade but never a boss, so the first formation already has one slot at
  // level 1.
  const int w = m_CurrentWave;
  m_isBossWave = w != 0 && w % m_BossInterval == 0;
  m_isUpgrade = w % m_UpgradeInterval == 0;
  if (m_isUpgrade) Minions_Upgrade();
  ++m_CurrentWave;
  if (m_isBossWave) ++m_CurrentWaveSet;
  return m_isBossWave;
}

void WaveModuleState::IncrementInternal() { EndPeriod(); }

void WaveModuleState::RegularUpdate(float delta) {
  const GameplayDataModel::WaveData* data = CurrentWaveData();
  if (!data) return;
  m_nextWaveDuration -= delta;
  if (m_nextMeteorTimer > 0 && !m_spawningMeteors) m_nextMeteorTimer -= delta;
  // The timer can run out before the wave count reaches minEntry or while the quota is used up. It
  // then stays at or below zero, and the round starts on the first update that meets both
  // conditions.
  if (m_nextMeteorTimer <= 0 && m_numMeteorsSpawned < m_numTimesToSpawnMeteors && m_CurrentWave >= data->minEntry) {
    // The round takes the current count and spacing before GenerateMeteorData draws new ones for
    // the round after it.
    StartMeteorRound(m_numMeteorToSpawn, m_nextMeteorSpacer);
    ++m_numMeteorsSpawned;
    GenerateMeteorData();
  }
  if (m_nextWaveDuration > 0) return;

  // The boss branch leaves m_nextWaveDuration at or below zero, so the next regular update after
  // the boss ends a period at once. EndPeriod has already moved to the next wave set, so the new
  // meteor values come from that set.
  if (EndPeriod()) {
    m_GameModule->StateMachine().Push(kBossIntroState);
    m_numMeteorsSpawned = 0;
    GenerateMeteorData();
    return;
  }
  if (const GameplayDataModel::WaveData* set = CurrentWaveData()) m_nextWaveDuration = set->duration();
  IG_SimpleWave* formation = SpawnWave(UILocation::Top);
  GameDirector::OnWaveStarted.Raise();
  // Without a formation the period still runs its full length, because the duration was set before
  // the spawn was tried.
  if (formation) formation->Activate(Minions_Generate(), m_nextWaveDuration);
}

IG_SimpleWave* WaveModuleState::SpawnWave(UILocation location) {
  IG_SimpleWave* formation = nullptr;
  try {
    formation = m_GameModule->CreateObject<IG_SimpleWave>(kFormationTemplate, false, location);
  } catch (const std::runtime_error& e) {
    engine::ErrorOnce(std::string("formation spawn:") + kFormationTemplate, std::string("WaveModuleState: ") + e.what());
    return nullptr;
  }
  // A template found nowhere is named once by the module's template cache.
  return formation;
}

const std::vector<int>& WaveModuleState::Minions_Generate() {
  // Draws slots without repeats: if the first pick is 2, place 0 gets slot 2's level and slots
  // becomes {0,1,3,4}, so another pick of 2 means slot 3. The next call overwrites the returned
  // array.
  std::vector<int> slots;
  for (int i = 0; i < kFormationSlots; ++i) slots.push_back(i);
  for (int place = 0; place < kFormationSlots; ++place) {
    const int pick = Rng::Range(0, static_cast<int>(slots.size()));
    m_CacheInts[static_cast<size_t>(place)] = m_CurrentMinions[static_cast<size_t>(slots[static_cast<size_t>(pick)])];
    slots.erase(slots.begin() + pick);
  }
  return m_CacheInts;
}

void WaveModuleState::Minions_Upgrade() {
  // Levels never differ by more than 1. From all zeros, slot 0 goes to 1, the next four calls
  // raise the other slots in random order, and the sixth call takes slot 0 to 2.
  const auto [lowest, highest] = std::minmax_element(m_CurrentMinions.begin(), m_CurrentMinions.end());
  const int min = *lowest;
  const int max = *highest;
  if (min == max) {
    m_CurrentMinions[0] = max + 1;
    return;
  }
  std::vector<size_t> atMin;
  for (size_t i = 0; i < m_CurrentMinions.size(); ++i)
    if (m_CurrentMinions[i] == min) atMin.push_back(i);
  m_CurrentMinions[EnumerableHelper::Random(atMin)] = min + 1;
}

void WaveModuleState::StartNextWave() { m_nextWaveDuration = kNextWaveDelay; }

void WaveModuleState::StartMeteorRound(int count, float spacer) {
  App* app = App::Instance();
  if (!app) return;
  if (engine::RoutineHandle round = app->StartRoutine(MeteorRound(count, spacer, m_alive))) m_meteorRounds.push_back(round);
}

engine::Routine WaveModuleState::MeteorRound(int count, float spacer, std::shared_ptr<bool> alive) {
  // The flag is the routine's own shared copy, so it can be read after each wait even when the
  // state is gone. It must be checked before any member is touched.
  co_await engine::NextFrame{};
  for (int i = 0; i < count; ++i) {
    if (!*alive) co_return;
    if (const GameplayDataModel::WaveData* data = CurrentWaveData()) m_Spawner->Meteor(data->difficulty);
    co_await engine::WaitRealSeconds{spacer};
  }
}

engine::Routine WaveModuleState::OnPostLoad() {
  std::vector<engine::Ref<IG_SimpleWave>> warmed;
  // All formations are held at once, which forces the pool to make ten separate instances;
  // returning each one straight away would let the next spawn reuse it.
  for (int i = 0; i < kWarmUpFormations; ++i)
    if (IG_SimpleWave* formation = SpawnWave(UILocation::Top)) warmed.emplace_back(formation);
  co_await engine::EndOfFrame{};
  co_await engine::EndOfFrame{};
  for (const engine::Ref<IG_SimpleWave>& formation : warmed)
    if (formation) m_GameModule->ReturnFromPool(kFormationTemplate, formation->gameObject());
  co_await engine::EndOfFrame{};
  co_await engine::EndOfFrame{};
}

void WaveModuleState::OnSpecialRampage(bool on, float duration) {
  // A second start during a rampage is ignored and does not lengthen it.
  if (on && m_IsRampaging) return;
  if (on) {
    m_RampageCounter = duration;
    // Starting with a full interval makes the first formation come on the first rampage update
    // instead of 0.25 s later.
    m_RampageIntervalCounter = m_RampageInterval;
    m_RampageGracePeriod = kRampageGrace;
  }
  m_IsRampaging = on;
  GameDirector::IsRampaging = on;
}

bool WaveModuleState::RunRampageClock(float delta) {
  m_RampageCounter -= delta;
  m_RampageIntervalCounter += delta;
  // Grace only begins to run down once the time is used up, so a 3 s rampage ends after about 3.5
  // s.
  if (m_RampageCounter > 0) return false;
  m_RampageGracePeriod -= delta;
  if (m_RampageGracePeriod > 0) return false;
  m_IsRampaging = false;
  // The event also reaches OnSpecialRampage of this state, which clears the director's shared
  // flag.
  GameDirector::OnSpecialRampage.Raise(false, 0);
  return true;
}

void WaveModuleState::RampageUpdate(float delta) {
  if (RunRampageClock(delta)) {
    StartNextWave();
    return;
  }
  // During the grace period the counter is at or below zero, so no new formation is spawned while
  // the last ones cross.
  if (m_RampageCounter <= 0 || m_RampageIntervalCounter < m_RampageInterval) return;
  // Time beyond the interval is dropped: with frames of 0.1 s a formation comes at 0.3 s, and
  // counting starts again from zero.
  m_RampageIntervalCounter = 0;
  if (IG_SimpleWave* formation = SpawnWave(UILocation::Center)) {
    formation->Activate(Minions_Generate(), kRampageCrossing);
    formation->LinkHealth();
  }
}

void WaveModuleState::RampageOffStage(float delta) {
  // An overdue period (a boss in between) stays overdue, so the formation after the boss comes at once.
  if (m_IsRampaging && RunRampageClock(delta)) m_nextWaveDuration = std::min(m_nextWaveDuration, kNextWaveDelay);
}

WaveModuleState* WaveModuleState::Of(GameModule* module) {
  return module ? dynamic_cast<WaveModuleState*>(module->StateMachine().GetState(kStateName)) : nullptr;
}

void WaveModuleState::OnWaveComplete(bool destroyedByPlayer, GenericEnemy* lastEnemy) {
  const int previous = m_waveCombos;
  if (destroyedByPlayer) {
    ++m_waveCombos;
    ShowPraise(lastEnemy);
  } else {
    m_waveCombos = 0;
  }
  const int current = m_waveCombos;
  // A growing combo is reported up to the maximum of 5: 4 to 5 is raised, 5 to 6 is not. A lost
  // formation always reports, even from 0 to 0.
  if (current == 0 || previous < m_maxCombos) GameDirector::OnCombo.Raise(previous, current);
}

void WaveModuleState::ShowPraise(GenericEnemy* lastEnemy) {
  engine::Ref<GenericEnemy> enemy(lastEnemy);
  VFXManager* effects = VFXManager::Instance();
  if (!enemy || !effects) return;
  const engine::Vector3 at = enemy->GetAttachPoint(kPraiseAnchor)->transform().position();
  TextVFX* praise = nullptr;
  try {
    praise = effects->PlayUIFX<TextVFX>(kPraiseEffect, at);
  } catch (const std::exception& e) {
    engine::ErrorOnce(std::string("praise effect:") + kPraiseEffect, std::string("WaveModuleState: ") + e.what());
    return;
  }
  if (!praise) return;
  praise->SetText("text", ConstantText::RandomPositiveQuip());
  praise->Play();
}

}  // namespace Pelleron
