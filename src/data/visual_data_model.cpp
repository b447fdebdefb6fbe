/*
 * Builds the member tables for the visual records and for the model that holds them by id. Each
 * table is a function-local static, made on first use and then returned by reference.
 */
#include "data/visual_data_model.h"

namespace Pelleron {

const MemberTable<VisualData>& VisualData::Members() {
  // Base names SharedData because VisualData derives from it; only the fields VisualData adds are
  // listed here.
  static const MemberTable<VisualData> table = MemberTable<VisualData>("VisualData")
                                                   .Base<SharedData>()
                                                   .Add("color", &VisualData::color)
                                                   .Add("powerIcon", &VisualData::powerIcon);
  return table;
}

const MemberTable<VisualDataModel>& VisualDataModel::Members() {
  static const MemberTable<VisualDataModel> table =
      MemberTable<VisualDataModel>("VisualDataModel").Add("visuals", &VisualDataModel::visuals, Mark::DataSource);
  return table;
}

template class MemberTable<VisualData>;
template class MemberTable<VisualDataModel>;

}  // namespace Pelleron
