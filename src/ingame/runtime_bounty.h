#pragma once
// What a killed enemy pays: score points, experience and the drop tables it rolls.
#include <memory>

#include "data/gameplay_data_model.h"

namespace Pelleron {

struct RuntimeBountyData {
  int Points = 0;
  int Exp = 0;
  std::shared_ptr<const LootData> BaseLoot;  // none when the data lacks the table
  std::shared_ptr<const LootData> DropLoot;
};

}  // namespace Pelleron
