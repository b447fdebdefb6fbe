#pragma once
// File "GameplayDataModel": what a run reads from data: the wave sets, the enemy and boss tables by
// level, the drop tables by name and the level scenes.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/shared_data.h"

namespace Pelleron {

enum class MeteorDifficulty { VeryEasy = 0, Easy = 1, Medium = 2, Hard = 3, VeryHard = 4 };
enum class AttackPattern { Simple = 0 };

constexpr auto EnumEntries(MeteorDifficulty) {
  return std::to_array<Core::EnumEntry<MeteorDifficulty>>({
      {MeteorDifficulty::VeryEasy, "VeryEasy"},
      {MeteorDifficulty::Easy, "Easy"},
      {MeteorDifficulty::Medium, "Medium"},
      {MeteorDifficulty::Hard, "Hard"},
      {MeteorDifficulty::VeryHard, "VeryHard"},
  });
}
constexpr auto EnumEntries(AttackPattern) {
  return std::to_array<Core::EnumEntry<AttackPattern>>({{AttackPattern::Simple, "Simple"}});
}

// One in-run drop table: each drop names the loot handler that throws it.
class LootData {
 public:
  struct Loot {
    std::string bounty;
    float chance = 0;  // percent, 0..100
    int minValue = 0;  // quantity range, both ends included
    int maxValue = 0;
    static const MemberTable<Loot>& Members();
  };

  std::vector<Loot> drops;

  static const MemberTable<LootData>& Members();
};

class GameplayDataModel {
 public:
  struct WaveData {
    bool singleWave = false;
    float baseDuration = 0;
    float baseMultiplier = 0;
    float baseDeduction = 0;
    int minEntry = 0;
    int perRoundMeteor = 0;
    int minMeteor = 0;
    int maxMeteor = 0;
    float minMeteorStart = 0;
    float minMeteorEnd = 0;
    float minMeteorSpacerStart = 0;
    float minMeteorSpacerEnd = 0;
    MeteorDifficulty difficulty = MeteorDifficulty::VeryEasy;

    // Seconds of one wave period.
    float duration() const { return baseDuration * baseMultiplier; }
    // Meteors of one round, minMeteor to maxMeteor both included; each call draws anew.
    int randomMeteors() const;

    static const MemberTable<WaveData>& Members();
  };

  struct WaveEntity {
    int health = 0;
    int fixedScore = 0;
    int baseScore = 0;
    float factor = 0;
    int minExp = 0;
    int maxExp = 0;
    static const MemberTable<WaveEntity>& Members();
  };

  struct BossEntity {
    int health = 0;
    float dmgDebuff = 0;  // share of the damage the boss ignores
    float minAttackDelay = 0;
    float maxAttackDelay = 0;
    AttackPattern attackPattern = AttackPattern::Simple;
    static const MemberTable<BossEntity>& Members();
  };

  struct LevelData {
    std::string scene;
    bool enabled = false;
    static const MemberTable<LevelData>& Members();
  };

  // The level of the tutorial run of the first launch, whatever the data says.
  static constexpr std::string_view StarterLevel = "level_volcano";

  std::vector<WaveData> waveSet;
  std::vector<WaveEntity> waveEntity;
  std::vector<BossEntity> bossEntity;
  // Drop tables are held by the enemies that roll them, so they are shared.
  OrderedDictionary<std::shared_ptr<LootData>> loot;
  std::vector<LevelData> levels;

  // The scene of an enabled level drawn uniformly. With no level enabled there is nothing to draw:
  // the error is logged and the answer is empty.
  std::string RandomLevel() const;

  static const MemberTable<GameplayDataModel>& Members();
};

extern template class MemberTable<LootData::Loot>;
extern template class MemberTable<LootData>;
extern template class MemberTable<GameplayDataModel::WaveData>;
extern template class MemberTable<GameplayDataModel::WaveEntity>;
extern template class MemberTable<GameplayDataModel::BossEntity>;
extern template class MemberTable<GameplayDataModel::LevelData>;
extern template class MemberTable<GameplayDataModel>;

}  // namespace Pelleron
