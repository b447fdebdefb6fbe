#pragma once
// File "GashaDataModel": the price of each gasha kind and the roll tables with the draw itself.
#include <string>
#include <string_view>
#include <vector>

#include "data/shared_data.h"
#include "data/value_types.h"

namespace Pelleron {

class GashaDataModel {
 public:
  struct GashaInfo {
    Currency costType;  // shown by the front end's button; the request always charges pearls
    int cost = 0;
    int numRolls = 0;  // draws per request
    static const MemberTable<GashaInfo>& Members();
  };

  struct GashaRoll {
    std::string reward;
    int minAmount = 0;
    int maxAmount = 0;  // excluded
    std::string replacement;  // granted when the reward cannot be
    int replacementMinAmount = 0;
    int replacementMaxAmount = 0;  // excluded
    float chance = 0;              // percent, 0 to 100

    // minAmount up to maxAmount - 1 (minAmount when the bounds meet); each call draws anew.
    int amount() const;
    int replacementAmount() const;

    static const MemberTable<GashaRoll>& Members();
  };

  // A draw that can yield nothing is repeated by the request; this many draws without an entry
  // means the table cannot be drawn from.
  static constexpr int kMaxDrawTries = 1000;

  OrderedDictionary<GashaInfo> gashaType;  // "standard" and "premium"
  std::vector<GashaRoll> premiumRolls;
  std::vector<GashaRoll> standardRolls;
  std::vector<GashaRoll> onboardingRolls;
  // The tables by ascending chance, made after reading: the rarest entries are tried first.
  std::vector<GashaRoll> premiumRollsSorted;
  std::vector<GashaRoll> standardRollsSorted;

  // The cost of the premium entry for the premium instance, else of the standard entry; the entry
  // must exist.
  int GetCost(const GashaType& type) const;
  // The sorted table of "standard" or "premium"; any other name is refused ("Gasha Roll not handled").
  const std::vector<GashaRoll>& GetRolls(std::string_view typeName) const;
  // One draw: every entry, rarest first, gets a draw of its own from 0 to 99.99 and wins when the
  // draw is at most its chance. Null when no entry won.
  const GashaRoll* Roll(std::string_view typeName) const;
  // Draws until an entry wins, as the gasha request does, but gives up (null, with an error line)
  // when the table is empty, when no entry can ever win, or after kMaxDrawTries draws.
  const GashaRoll* Draw(std::string_view typeName) const;

  static const MemberTable<GashaDataModel>& Members();
};

extern template class MemberTable<GashaDataModel::GashaInfo>;
extern template class MemberTable<GashaDataModel::GashaRoll>;
extern template class MemberTable<GashaDataModel>;

}  // namespace Pelleron
