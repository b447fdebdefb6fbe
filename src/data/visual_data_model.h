#pragma once
// File "VisualDataModel": colour and power icon per character.
#include <memory>

#include "data/shared_data.h"

namespace Pelleron {

class VisualData : public SharedData {
 public:
  static const MemberTable<VisualData>& Members() {
    static const MemberTable<VisualData> table = MemberTable<VisualData>("VisualData").Base<SharedData>();
    return table;
  }
};

class VisualDataModel {
 public:
  OrderedDictionary<std::shared_ptr<VisualData>> visuals;

  static const MemberTable<VisualDataModel>& Members() {
    static const MemberTable<VisualDataModel> table =
        MemberTable<VisualDataModel>("VisualDataModel").Add("visuals", &VisualDataModel::visuals, Mark::DataSource);
    return table;
  }
};

}  // namespace Pelleron
