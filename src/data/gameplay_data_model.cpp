/*
 * Describes the data of a run to the member tables and makes two random choices from it: how many
 * meteors a round has and which level scene is used. The root table lists the wave, enemy, boss,
 * drop and level collections, and each element type gives its own fields through a table of its
 * own. Both draws only read the loaded values, so the model must be filled before they are called.
 */
#include "data/gameplay_data_model.h"

#include "platform/log.h"
#include "utility/rng.h"

namespace Pelleron {

const MemberTable<LootData::Loot>& LootData::Loot::Members() {
  // A function-local static is built at first use, so a table that another one asks for exists in
  // time, whatever order the source files are initialised in.
  static const MemberTable<Loot> table = MemberTable<Loot>("LootData.Loot")
                                             .Add("bounty", &Loot::bounty)
                                             .Add("chance", &Loot::chance)
                                             .Add("minValue", &Loot::minValue)
                                             .Add("maxValue", &Loot::maxValue);
  return table;
}

const MemberTable<LootData>& LootData::Members() {
  static const MemberTable<LootData> table = MemberTable<LootData>("LootData").Add("drops", &LootData::drops);
  return table;
}

int GameplayDataModel::WaveData::randomMeteors() const {
  // The upper bound of the integer range is excluded, hence the + 1: minMeteor 3 and maxMeteor 5
  // ask for Range(3, 6), which gives 3, 4 or 5. Without it maxMeteor would never come up.
  return Rng::Range(minMeteor, maxMeteor + 1);
}

const MemberTable<GameplayDataModel::WaveData>& GameplayDataModel::WaveData::Members() {
  using W = WaveData;
  // The names are plain strings, so renaming a C++ field leaves its name in the table as it was.
  // The wave period has no entry because duration() computes it from baseDuration and
  // baseMultiplier.
  static const MemberTable<W> table = MemberTable<W>("GameplayDataModel.WaveData")
                                          .Add("singleWave", &W::singleWave)
                                          .Add("baseDuration", &W::baseDuration)
                                          .Add("baseMultiplier", &W::baseMultiplier)
                                          .Add("baseDeduction", &W::baseDeduction)
                                          .Add("minEntry", &W::minEntry)
                                          .Add("perRoundMeteor", &W::perRoundMeteor)
                                          .Add("minMeteor", &W::minMeteor)
                                          .Add("maxMeteor", &W::maxMeteor)
                                          .Add("minMeteorStart", &W::minMeteorStart)
                                          .Add("minMeteorEnd", &W::minMeteorEnd)
                                          .Add("minMeteorSpacerStart", &W::minMeteorSpacerStart)
                                          .Add("minMeteorSpacerEnd", &W::minMeteorSpacerEnd)
                                          .Add("difficulty", &W::difficulty);
  return table;
}

const MemberTable<GameplayDataModel::WaveEntity>& GameplayDataModel::WaveEntity::Members() {
  using W = WaveEntity;
  static const MemberTable<W> table = MemberTable<W>("GameplayDataModel.WaveEntity")
                                          .Add("health", &W::health)
                                          .Add("fixedScore", &W::fixedScore)
                                          .Add("baseScore", &W::baseScore)
                                          .Add("factor", &W::factor)
                                          .Add("minExp", &W::minExp)
                                          .Add("maxExp", &W::maxExp);
  return table;
}

const MemberTable<GameplayDataModel::BossEntity>& GameplayDataModel::BossEntity::Members() {
  using B = BossEntity;
  static const MemberTable<B> table = MemberTable<B>("GameplayDataModel.BossEntity")
                                          .Add("health", &B::health)
                                          .Add("dmgDebuff", &B::dmgDebuff)
                                          .Add("minAttackDelay", &B::minAttackDelay)
                                          .Add("maxAttackDelay", &B::maxAttackDelay)
                                          .Add("attackPattern", &B::attackPattern);
  return table;
}

const MemberTable<GameplayDataModel::LevelData>& GameplayDataModel::LevelData::Members() {
  static const MemberTable<LevelData> table = MemberTable<LevelData>("GameplayDataModel.LevelData")
                                                  .Add("scene", &LevelData::scene)
                                                  .Add("enabled", &LevelData::enabled);
  return table;
}

std::string GameplayDataModel::RandomLevel() const {
  // Holds pointers into levels, which this const method does not change, so they stay valid until
  // the return and only the chosen scene is copied.
  std::vector<const LevelData*> enabled;
  for (const auto& level : levels) {
    // Filtering first keeps the draw uniform: with five levels of which the second, fourth and
    // fifth are enabled, the list has three entries and index 2 picks the fifth.
    if (level.enabled) enabled.push_back(&level);
  }
  // Must come before the draw, since an empty list has no valid index. Callers have to treat the
  // empty string as no level.
  if (enabled.empty()) {
    engine::Log::Error("[GameplayDataModel] RandomLevel: no level is enabled");
    return "";
  }
  // The excluded upper bound makes size() the right limit: three entries give index 0, 1 or 2. A
  // scene listed twice as enabled is twice as likely.
  return enabled[static_cast<size_t>(Rng::Range(0, static_cast<int>(enabled.size())))]->scene;
}

const MemberTable<GameplayDataModel>& GameplayDataModel::Members() {
  using G = GameplayDataModel;
  static const MemberTable<G> table = MemberTable<G>("GameplayDataModel")
                                          .Add("waveSet", &G::waveSet)
                                          .Add("waveEntity", &G::waveEntity)
                                          .Add("bossEntity", &G::bossEntity)
                                          .Add("loot", &G::loot)
                                          .Add("levels", &G::levels);
  return table;
}

// The header declares these as extern template, so other sources that include it rely on the
// instantiations here at link time. A new type declared that way needs its line here as well.
template class MemberTable<LootData::Loot>;
template class MemberTable<LootData>;
template class MemberTable<GameplayDataModel::WaveData>;
template class MemberTable<GameplayDataModel::WaveEntity>;
template class MemberTable<GameplayDataModel::BossEntity>;
template class MemberTable<GameplayDataModel::LevelData>;
template class MemberTable<GameplayDataModel>;

}  // namespace Pelleron
