#pragma once
// A price record; no data file holds one (only the database's empty record exists).
#include <string>

#include "data/shared_data.h"

namespace Pelleron {

class PriceData : public SharedData {
 public:
  float maxLevel = 0;
  std::string currency;
  float baseMultiplier = 0;
  float baseCost = 0;

  // Copies the four members of another price record.
  void From(const PriceData& other);

  static const MemberTable<PriceData>& Members();
};

extern template class MemberTable<PriceData>;

}  // namespace Pelleron
