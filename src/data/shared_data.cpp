/*
 * Gives shared records their identity, splitting a dotted id into a category and an id, and
 * describes those two members for JSON.
 */
#include "data/shared_data.h"

#include <typeinfo>

#include "framework/type_name.h"
#include "platform/log.h"

namespace Pelleron {

// The class is polymorphic, so typeid yields the derived type, not SharedData.
std::string SharedData::TypeName() const { return Core::DottedTypeName(typeid(*this)); }

void SharedData::SetID(std::string_view id) {
  if (id.empty()) {
    engine::Log::Error("SharedData missing ID " + TypeName());
    return;
  }
  size_t dot = id.find('.');
  if (dot == std::string_view::npos) {
    ID = std::string(id);
    // Category keeps its earlier value here.
    return;
  }
  Category = std::string(id.substr(0, dot));
  std::string_view rest = id.substr(dot + 1);
  // For "a.b.c" the rest is "b.c", cut to "b"; without a second dot the whole rest is taken.
  ID = std::string(rest.substr(0, rest.find('.')));
}

const MemberTable<SharedData>& SharedData::Members() {
  static const MemberTable<SharedData> table =
      MemberTable<SharedData>("SharedData").Add("ID", &SharedData::ID).Add("Category", &SharedData::Category);
  return table;
}

template class MemberTable<SharedData>;

}  // namespace Pelleron
