#pragma once
// The start-up type scan. The scan order is a table the program fills at start-up, framework
// types first, then the game's, each in declaration order: one entry per class, with its marks
// (AutoStart and its sort value, or Reflection with the base types a handler collects).
//
//   TypeScan::Add(ScanType::Of<AdServer>().AutoStart(0));
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/module.h"
#include "framework/type_name.h"

namespace Pelleron::Core {

struct ScanType {
  std::string fullName;
  std::string simpleName;
  std::function<std::unique_ptr<Module>()> create;  // none: not a module
  std::vector<std::string> bases;                   // every base class or interface, by full name
  bool isGeneric = false;
  std::optional<int> autoStartSort;
  // A scan handler: the base types it collects and its static Apply (none: it has no Apply).
  std::optional<std::vector<std::string>> reflectionTypes;
  std::function<void(const std::vector<const ScanType*>&)> apply;

  template <class T, class... Bases>
  static ScanType Of() {
    ScanType t;
    t.fullName = TypeNameOf<T>();
    t.simpleName = SimpleTypeName(t.fullName);
    if constexpr (std::is_base_of_v<Module, T>) {
      if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        t.create = [] { return std::unique_ptr<Module>(std::make_unique<T>()); };
      if constexpr (!std::is_same_v<T, Module>) t.bases.push_back(TypeNameOf<Module>());
    }
    (t.bases.push_back(TypeNameOf<Bases>()), ...);
    return t;
  }
  ScanType& AutoStart(int sort = 0) {
    autoStartSort = sort;
    return *this;
  }
  ScanType& Reflection(std::vector<std::string> types) {
    reflectionTypes = std::move(types);
    return *this;
  }
  ScanType& Apply(std::function<void(const std::vector<const ScanType*>&)> fn) {
    apply = std::move(fn);
    return *this;
  }
  ScanType& Generic() {
    isGeneric = true;
    return *this;
  }
};

class TypeScan {
 public:
  static void Add(ScanType type);
  static const std::deque<ScanType>& All();
  static const ScanType* Find(const std::string& fullName);
  static void Clear();
  // The framework's own classes, which come first in the scan.
  static void AddFrameworkTypes();
};

class ReflectionHandler {
 public:
  static inline std::vector<const ScanType*> s_cachedTypes;
  // Start-up hook: runs every scan handler over the types it collects.
  static void OnInitialize();
};

// The one scan handler of the system: creates the AutoStart modules by sort value.
class ModuleReflection {
 public:
  static void Apply(const std::vector<const ScanType*>& types);
};

}  // namespace Pelleron::Core
