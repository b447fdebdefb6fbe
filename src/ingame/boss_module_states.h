#pragma once
// The boss sequence of a run: the warning ("BossIntro"), the fight ("BossFight") and the level
// change ("BossFinished"), after which the waves resume.
#include <string>
#include <vector>

#include "framework/state_machine.h"
#include "platform/object.h"

namespace Pelleron {

class BossEnemy;
class GameModule;

class BossIntroModuleState : public Core::ModuleState {
 public:
  static constexpr float kIntroSeconds = 3;

  explicit BossIntroModuleState(GameModule* module);
  // The warning's time, told to the HUD.
  void OnEnter() override;
  // The fight once the warning has run out.
  void OnUpdate(float delta) override;

  float TimeLeft() const { return m_bossIntroTimer; }

 private:
  GameModule* m_GameModule;
  float m_bossIntroTimer = 0;
};

class BossModuleState : public Core::ModuleState {
 public:
  static constexpr const char* kBossTemplate = "PF_QueenBoss";
  static constexpr const char* kBaseLoot = "goldManyLoot1";
  static constexpr const char* kDropLoot = "bossLoot";

  explicit BossModuleState(GameModule* module);
  ~BossModuleState() override;
  // A skin not used in this cycle (never the previous one), then the boss.
  void OnEnter() override;
  // The level change once the boss, its entrance done, is dead.
  void OnUpdate(float delta) override;

  BossEnemy* Boss() const { return m_boss.get(); }
  bool BossEnterReady() const { return m_BossEnterReady; }
  int NextLevel() const { return m_level; }
  const std::string& SelectedSkin() const { return m_selectedSkin; }
  const std::vector<std::string>& PossibleSkins() const { return m_possibleSkins; }

 private:
  void SpawnBoss();

  GameModule* m_GameModule;
  engine::Ref<BossEnemy> m_boss;
  bool m_BossEnterReady = false;
  int m_level = 0;
  std::vector<std::string> m_bossSkins{"athena_normal", "hearts_normal", "rage_normal"};
  std::vector<std::string> m_possibleSkins;
  std::string m_selectedSkin;
  std::string m_previouSkin;
  // Bosses whose callbacks already reach this state: a pooled boss comes back with them.
  std::vector<engine::Ref<BossEnemy>> m_subscribed;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class BossFinishedModuleState : public Core::ModuleState {
 public:
  static constexpr const char* kWaveState = "Wave";

  BossFinishedModuleState(GameModule* module, float resetAmount);
  // The world's change to another level.
  void OnEnter() override;
  // The waves once the change has had its time.
  void OnUpdate(float delta) override;

  float TimeLeft() const { return m_timer; }

 private:
  GameModule* m_GameModule;
  float m_resetAmount = 6;
  float m_timer = 0;
};

}  // namespace Pelleron
