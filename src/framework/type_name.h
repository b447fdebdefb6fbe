#pragma once
// Full type names in the dotted form the module registry and the singletons' object names use
// ("Pelleron.Core.Core"), taken from the compiler so no class has to spell its own.
#include <string>
#include <typeinfo>

namespace Pelleron::Core {

std::string DottedTypeName(const std::type_info& type);

template <class T>
const std::string& TypeNameOf() {
  static const std::string name = DottedTypeName(typeid(T));
  return name;
}

// The part after the last dot.
std::string SimpleTypeName(const std::string& fullName);

}  // namespace Pelleron::Core
