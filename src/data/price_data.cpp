/*
 * Copies and describes a price record, whose JSON members are those of the shared base followed by
 * four of its own.
 */
#include "data/price_data.h"

namespace Pelleron {

// The inherited ID and Category are left alone, so the target keeps its identity and takes over
// only the pricing values.
void PriceData::From(const PriceData& other) {
  maxLevel = other.maxLevel;
  currency = other.currency;
  baseMultiplier = other.baseMultiplier;
  baseCost = other.baseCost;
}

const MemberTable<PriceData>& PriceData::Members() {
  static const MemberTable<PriceData> table = MemberTable<PriceData>("PriceData")
                                                  .Base<SharedData>()
                                                  .Add("maxLevel", &PriceData::maxLevel)
                                                  .Add("currency", &PriceData::currency)
                                                  .Add("baseMultiplier", &PriceData::baseMultiplier)
                                                  .Add("baseCost", &PriceData::baseCost);
  return table;
}

template class MemberTable<PriceData>;

}  // namespace Pelleron
