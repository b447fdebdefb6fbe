/*
 * Rounds a setting to a whole number by its own arithmetic, independent of the floating-point
 * rounding mode, and describes the settings to the member tables.
 */
#include "data/general_data_model.h"

#include <cmath>

namespace Pelleron {

int GeneralDataModel::Value::ToInt() const {
  double v = value;
  double whole = std::floor(v);
  double rest = v - whole;
  // Holds below zero too, as floor goes down: -2.5 gives whole -3 and rest 0.5, and fmod(-3, 2) is
  // -1, not 0, so the result is -2.
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  return static_cast<int>(whole);
}

const MemberTable<GeneralDataModel::Value>& GeneralDataModel::Value::Members() {
  static const MemberTable<Value> table = MemberTable<Value>("GeneralDataModel.Value").Add("value", &Value::value);
  return table;
}

const MemberTable<GeneralDataModel>& GeneralDataModel::Members() {
  static const MemberTable<GeneralDataModel> table =
      MemberTable<GeneralDataModel>("GeneralDataModel").Add("settings", &GeneralDataModel::settings);
  return table;
}

template class MemberTable<GeneralDataModel::Value>;
template class MemberTable<GeneralDataModel>;

}  // namespace Pelleron
