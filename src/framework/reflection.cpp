/*
 * Keeps the process-wide table of scanned types and turns it into start-up work. OnInitialize
 * takes pointers to the table's entries, gathers those marked as handlers, builds for each handler
 * name the list of types it collects, and calls the handlers in scan order.
 * ModuleReflection::Apply is such a handler and goes through Core::instance, so the table must be
 * filled and Core::instance set before the scan runs.
 */
#include "framework/reflection.h"

#include <algorithm>
#include <map>

#include "framework/core.h"
#include "platform/log.h"

namespace Pelleron::Core {
namespace {
std::deque<ScanType>& Types() {
  // push_back on a deque leaves existing elements in place, so pointers from Find and in
  // s_cachedTypes survive later Add calls; a vector would break them.
  static std::deque<ScanType> types;
  return types;
}
}  // namespace

void TypeScan::Add(ScanType type) { Types().push_back(std::move(type)); }
const std::deque<ScanType>& TypeScan::All() { return Types(); }
const ScanType* TypeScan::Find(const std::string& fullName) {
  for (const auto& t : Types())
    if (t.fullName == fullName) return &t;
  return nullptr;
}
void TypeScan::Clear() {
  Types().clear();
  // The cache points into the table just emptied, so it has to go with it.
  ReflectionHandler::s_cachedTypes.clear();
}

void TypeScan::AddFrameworkTypes() {
  if (Find(TypeNameOf<ModuleReflection>())) return;
  Add(ScanType::Of<Module>());
  Add(ScanType::Of<ModuleReflection>().Reflection({TypeNameOf<Module>()}).Apply(&ModuleReflection::Apply));
}

void ReflectionHandler::OnInitialize() {
  s_cachedTypes.clear();
  for (const auto& t : Types()) s_cachedTypes.push_back(&t);

  std::vector<std::pair<std::string, const ScanType*>> handlers;  // by simple name, scan order
  for (const ScanType* t : s_cachedTypes)
    if (t->reflectionTypes) handlers.emplace_back(t->simpleName, t);

  std::map<std::string, std::vector<const ScanType*>> lists;
  for (const ScanType* t : s_cachedTypes) {
    for (const auto& [name, handler] : handlers) {
      for (const std::string& y : *handler->reflectionTypes) {
        if (y == t->fullName) continue;
        const ScanType* yType = TypeScan::Find(y);
        if (yType && yType->isGeneric) continue;
        if (std::find(t->bases.begin(), t->bases.end(), y) != t->bases.end()) {
          lists[name].push_back(t);
          // One matching base is enough: a type with two collected bases is listed once per
          // handler.
          break;
        }
      }
    }
  }

  for (const auto& [name, handler] : handlers) {
    if (!handler->apply) {
      engine::Log::Error("[ReflectionHandler] Could not find Apply method in " + handler->fullName);
      continue;
    }
    // A handler that no type matched has no list: that ends the scan here.
    handler->apply(lists.at(name));
  }
}

void ModuleReflection::Apply(const std::vector<const ScanType*>& types) {
  std::vector<const ScanType*> marked;
  for (const ScanType* t : types)
    if (t->autoStartSort) marked.push_back(t);
  // Stable, so that modules with equal sort values are created in scan order.
  std::stable_sort(marked.begin(), marked.end(),
                   [](const ScanType* a, const ScanType* b) { return *a->autoStartSort < *b->autoStartSort; });
  for (const ScanType* t : marked) Core::instance->CreateModule(*t, Core::instance->GetCoreLoop());
}

}  // namespace Pelleron::Core
