/*
 * Draws gasha rewards from roll tables that are sorted once the data has been read. SortRolls
 * fills the two sorted tables, GetRolls picks one by name, Roll makes one pass over it, and Draw
 * repeats passes until an entry wins or the tries run out. Drawing changes nothing in the model;
 * the returned entry points into a sorted table and is valid only while that table stays as it is.
 */
#include "data/gasha_data_model.h"

#include <algorithm>
#include <stdexcept>

#include "platform/log.h"
#include "utility/rng.h"

namespace Pelleron {

namespace {

// The upper end is 99.99, not 100: an entry of 99.99 or more wins whenever it is reached.
constexpr float kDrawTop = 99.99f;

void SortRolls(GashaDataModel& model) {
  auto byChance = [](const GashaDataModel::GashaRoll& a, const GashaDataModel::GashaRoll& b) {
    return a.chance < b.chance;
  };
  // Sorting copies leaves the tables in the order they were read. A later change to standardRolls
  // or premiumRolls does not reach the draws until this runs again.
  model.standardRollsSorted = model.standardRolls;
  model.premiumRollsSorted = model.premiumRolls;
  // Stable, so entries of equal chance are tried in the order of the data.
  std::stable_sort(model.standardRollsSorted.begin(), model.standardRollsSorted.end(), byChance);
  std::stable_sort(model.premiumRollsSorted.begin(), model.premiumRollsSorted.end(), byChance);
}

}  // namespace

int GashaDataModel::GashaRoll::amount() const { return Rng::Range(minAmount, maxAmount); }

int GashaDataModel::GashaRoll::replacementAmount() const {
  return Rng::Range(replacementMinAmount, replacementMaxAmount);
}

const MemberTable<GashaDataModel::GashaInfo>& GashaDataModel::GashaInfo::Members() {
  static const MemberTable<GashaInfo> table = MemberTable<GashaInfo>("GashaDataModel.GashaInfo")
                                                  .Add("costType", &GashaInfo::costType)
                                                  .Add("cost", &GashaInfo::cost)
                                                  .Add("numRolls", &GashaInfo::numRolls);
  return table;
}

const MemberTable<GashaDataModel::GashaRoll>& GashaDataModel::GashaRoll::Members() {
  using R = GashaRoll;
  static const MemberTable<R> table = MemberTable<R>("GashaDataModel.GashaRoll")
                                          .Add("reward", &R::reward)
                                          .Add("minAmount", &R::minAmount)
                                          .Add("maxAmount", &R::maxAmount)
                                          .Add("replacement", &R::replacement)
                                          .Add("replacementMinAmount", &R::replacementMinAmount)
                                          .Add("replacementMaxAmount", &R::replacementMaxAmount)
                                          .Add("chance", &R::chance);
  return table;
}

int GashaDataModel::GetCost(const GashaType& type) const {
  // The instance is recognised by its address, so a copy of GashaType::Premium is priced as
  // standard.
  return gashaType.at(&type == &GashaType::Premium ? "premium" : "standard").cost;
}

const std::vector<GashaDataModel::GashaRoll>& GashaDataModel::GetRolls(std::string_view typeName) const {
  if (typeName == "standard") return standardRollsSorted;
  if (typeName == "premium") return premiumRollsSorted;
  throw std::invalid_argument("Gasha Roll not handled");
}

const GashaDataModel::GashaRoll* GashaDataModel::Roll(std::string_view typeName) const {
  for (const auto& entry : GetRolls(typeName)) {
    // Chances are not shares of one hundred, as each entry has its own draw. With chances 10 and
    // 50, about 90 percent of passes reach the second entry and half of those win, so it wins
    // about 45 percent and about 45 percent yield nothing.
    if (Rng::Range(0.0f, kDrawTop) <= entry.chance) return &entry;
  }
  return nullptr;
}

const GashaDataModel::GashaRoll* GashaDataModel::Draw(std::string_view typeName) const {
  const auto& rolls = GetRolls(typeName);
  // A draw can be 0 and the test is "at most", so an entry of chance 0 can still win and a
  // negative one cannot. An empty table gives false too, which skips the loop.
  const bool canWin = std::any_of(rolls.begin(), rolls.end(), [](const GashaRoll& r) { return r.chance >= 0; });
  if (canWin) {
    // The limit leaves room for rare tables: a single entry of chance 1 misses all 1000 passes
    // only about once in 23,000 calls.
    for (int i = 0; i < kMaxDrawTries; ++i) {
      if (const GashaRoll* entry = Roll(typeName)) return entry;
    }
  }
  engine::Log::Error("[GashaDataModel] The " + std::string(typeName) + " roll table gave no entry" +
                     (canWin ? " in " + std::to_string(kMaxDrawTries) + " draws" : ": no entry can be drawn"));
  return nullptr;
}

const MemberTable<GashaDataModel>& GashaDataModel::Members() {
  using G = GashaDataModel;
  // The sorted tables are left out because SortRolls derives them.
  static const MemberTable<G> table = MemberTable<G>("GashaDataModel")
                                          .Add("gashaType", &G::gashaType)
                                          .Add("premiumRolls", &G::premiumRolls)
                                          .Add("standardRolls", &G::standardRolls)
                                          .Add("onboardingRolls", &G::onboardingRolls)
                                          .AfterRead(SortRolls);
  return table;
}

template class MemberTable<GashaDataModel::GashaInfo>;
template class MemberTable<GashaDataModel::GashaRoll>;
template class MemberTable<GashaDataModel>;

}  // namespace Pelleron
