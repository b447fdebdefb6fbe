#include "data/shared_data.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/log.h"

namespace Pelleron {

std::string SharedData::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

void SharedData::SetID(std::string_view id) {
  if (id.empty()) {
    engine::Log::Error("SharedData missing ID " + TypeName());
    return;
  }
  size_t dot = id.find('.');
  if (dot == std::string_view::npos) {
    ID = std::string(id);
    return;
  }
  Category = std::string(id.substr(0, dot));
  std::string_view rest = id.substr(dot + 1);
  ID = std::string(rest.substr(0, rest.find('.')));
}

const MemberTable<SharedData>& SharedData::Members() {
  static const MemberTable<SharedData> table =
      MemberTable<SharedData>("SharedData").Add("ID", &SharedData::ID).Add("Category", &SharedData::Category);
  return table;
}

}  // namespace Pelleron
