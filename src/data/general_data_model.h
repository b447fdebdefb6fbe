#pragma once
// File "GeneralDataModel": the general numeric settings by name, each written {"value": n}.
#include "data/shared_data.h"

namespace Pelleron {

class GeneralDataModel {
 public:
  struct Value {
    float value = 0;

    // Rounded to the nearest whole number, halves to the even one (2.5 gives 2, 3.5 gives 4).
    int ToInt() const;
    float ToFloat() const { return value; }
    explicit operator int() const { return ToInt(); }
    explicit operator float() const { return value; }

    static const MemberTable<Value>& Members();
  };

  // Read by the system: "minNumPurchases", "minFirstSessions", "resultsInterval".
  OrderedDictionary<Value> settings;

  static const MemberTable<GeneralDataModel>& Members();
};

extern template class MemberTable<GeneralDataModel::Value>;
extern template class MemberTable<GeneralDataModel>;

}  // namespace Pelleron
