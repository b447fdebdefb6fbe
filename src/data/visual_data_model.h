#pragma once
// File "VisualDataModel": colour and power icon per character id.
#include <memory>
#include <string>

#include "data/shared_data.h"
#include "data/value_types.h"
#include "platform/math.h"

namespace Pelleron {

class VisualData : public SharedData {
 public:
  // Tints the character's name, the bullet tab and special effects. A character without a record
  // gets the database's empty one, whose colour is transparent black.
  engine::Color color{0, 0, 0, 0};
  std::string powerIcon;

  static const MemberTable<VisualData>& Members();
};

class VisualDataModel {
 public:
  OrderedDictionary<std::shared_ptr<VisualData>> visuals;
  static const MemberTable<VisualDataModel>& Members();
};

extern template class MemberTable<VisualData>;
extern template class MemberTable<VisualDataModel>;

}  // namespace Pelleron
