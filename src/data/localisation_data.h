#pragma once
// The root of the language table asset "localisation": one member "localisation", an object from
// text key to an object of the texts by language name.
#include "data/shared_data.h"

namespace Pelleron {

// A member that holds JSON as it stands.
template <>
struct JsonTraits<Json> {
  static void Read(const Json& j, Json& out) { out = j; }
  static void Write(const Json& v, Json& out, bool) { out = v; }
};

class LocalisationData {
 public:
  OrderedDictionary<Json> localisation;

  static const MemberTable<LocalisationData>& Members() {
    static const MemberTable<LocalisationData> table =
        MemberTable<LocalisationData>("LocalisationData").Add("localisation", &LocalisationData::localisation);
    return table;
  }
};

}  // namespace Pelleron
