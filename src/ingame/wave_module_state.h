#pragma once
// The run state "Wave": one formation per wave period with minion levels that rise every second
// period, a boss after every tenth, rounds of meteors at the character, the rampage's fast stream
// of linked formations, and the combo of formations the player destroys.
#include <memory>
#include <string>
#include <vector>

#include "data/gameplay_data_model.h"
#include "framework/state_machine.h"
#include "ingame/game_director.h"
#include "ingame/ig_world_handler.h"
#include "platform/routine.h"

namespace Pelleron {

class GameModule;
class GameSpawner;
class GenericEnemy;
class IG_SimpleWave;

class WaveModuleState : public Core::ModuleState {
 public:
  static constexpr const char* kFormationTemplate = "pf_simple_wave";
  static constexpr const char* kPraiseEffect = "text_fx_tip";
  static constexpr const char* kPraiseAnchor = "bottom";
  static constexpr const char* kStateName = "Wave";
  static constexpr const char* kBossIntroState = "BossIntro";
  static constexpr int kFormationSlots = 5;
  static constexpr int kWarmUpFormations = 10;
  // The next regular formation after a rampage.
  static constexpr float kNextWaveDelay = 0.15f;
  static constexpr float kRampageCrossing = 0.65f;
  static constexpr float kRampageGrace = 0.5f;

  // Starting values, the first period and meteor data from the first wave set; listens to the
  // formations' completions and to rampages.
  WaveModuleState(GameModule* module, GameSpawner* spawner);
  ~WaveModuleState() override;

  // The rampage while one is on, else the regular period and meteor clock.
  void OnUpdate(float delta) override;
  // Makes the formation pool's first instances before the run needs them.
  engine::Routine OnPostLoad() override;
  // The meteor rounds allowed until the next boss.
  void OnEnter() override;

  // A formation off screen at the location; none (one error line per cause) when it cannot be made.
  IG_SimpleWave* SpawnWave(UILocation location);
  // The five slot levels in random order, always in the same array.
  const std::vector<int>& Minions_Generate();
  // Raises one of the lowest slot levels by 1 (slot 0 when all are equal).
  void Minions_Upgrade();
  // The next regular formation comes 0.15 s from now.
  void StartNextWave();
  // The period-end bookkeeping without the formation or the boss.
  void IncrementInternal();
  // A rampage started while another state is current runs its time and grace out there (no
  // formations), so it ends whatever state the run is in. The run's other states call it.
  void RampageOffStage(float delta);
  // The module's "Wave" state, none when another stands under that name.
  static WaveModuleState* Of(GameModule* module);

  // The wave set in use: the last one serves once the bosses outnumber the sets. None without data.
  const GameplayDataModel::WaveData* CurrentWaveData() const;

  int CurrentWave() const { return m_CurrentWave; }
  int CurrentWaveSet() const { return m_CurrentWaveSet; }
  float NextWaveDuration() const { return m_nextWaveDuration; }
  bool IsRampaging() const { return m_IsRampaging; }
  float RampageTimeLeft() const { return m_RampageCounter; }
  float NextMeteorTimer() const { return m_nextMeteorTimer; }
  float NextMeteorSpacer() const { return m_nextMeteorSpacer; }
  int MeteorRoundsStarted() const { return m_numMeteorsSpawned; }
  int MeteorsInNextRound() const { return m_numMeteorToSpawn; }
  int MeteorRoundsAllowed() const { return m_numTimesToSpawnMeteors; }
  const std::vector<int>& CurrentMinions() const { return m_CurrentMinions; }
  int WaveCombos() const { return m_waveCombos; }
  bool IsUpgrade() const { return m_isUpgrade; }
  bool IsBossWave() const { return m_isBossWave; }

 private:
  // Decides and books the end of a period; true when a boss is due.
  bool EndPeriod();
  void RegularUpdate(float delta);
  void RampageUpdate(float delta);
  // Counts the rampage's time and grace down; true once both are used up and it has ended.
  bool RunRampageClock(float delta);
  void GenerateMeteorData();
  void StartMeteorRound(int count, float spacer);
  engine::Routine MeteorRound(int count, float spacer, std::shared_ptr<bool> alive);
  void OnWaveComplete(bool destroyedByPlayer, GenericEnemy* lastEnemy);
  void OnSpecialRampage(bool on, float duration);
  void ShowPraise(GenericEnemy* lastEnemy);

  GameModule* m_GameModule;
  int m_BossInterval = 10;
  int m_UpgradeInterval = 2;
  int m_CurrentWave = 0;
  int m_CurrentWaveSet = 0;
  float m_nextWaveDuration = 0;
  float m_TimeSinceGameStarted = 0;
  bool m_IsRampaging = false;
  float m_RampageCounter = 0;
  float m_RampageInterval = 0.25f;
  float m_RampageIntervalCounter = 0;
  float m_RampageGracePeriod = 0;
  float m_nextMeteorTimer = 0;
  float m_nextMeteorSpacer = 0.5f;
  int m_numMeteorsSpawned = 0;
  int m_numMeteorToSpawn = 1;
  int m_numTimesToSpawnMeteors = 1;
  bool m_spawningMeteors = false;
  std::vector<int> m_CurrentMinions = std::vector<int>(kFormationSlots, 0);
  std::vector<int> m_CacheInts = std::vector<int>(kFormationSlots, 0);
  GameSpawner* m_Spawner;
  int m_waveCombos = 0;
  int m_maxCombos = 5;
  bool m_isUpgrade = false;
  bool m_isBossWave = false;

  HubListener m_onWaveComplete;
  HubListener m_onRampage;
  // Meteor rounds run on the application object; they end with this state's run.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  std::vector<engine::RoutineHandle> m_meteorRounds;
};

}  // namespace Pelleron
