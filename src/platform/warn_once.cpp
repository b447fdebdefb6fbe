/*
 * Logs a message only when its key is new; warnings and errors share one set of keys, so either
 * silences the other for the same key.
 */
#include "platform/warn_once.h"

#include <set>

#include "platform/engine.h"
#include "platform/log.h"

namespace engine {

namespace {
bool FirstTime(const std::string& key) {
  // The first call creates the set and registers its clearing once.
  static auto* seen = [] {
    auto* set = new std::set<std::string>;
    Engine::AddResetHook(ResetStep::Animation, [set] { set->clear(); });
    return set;
  }();
  return seen->insert(key).second;
}
}  // namespace

bool WarnOnce(const std::string& key, const std::string& message) {
  if (!FirstTime(key)) return false;
  Log::Warning(message);
  return true;
}

bool ErrorOnce(const std::string& key, const std::string& message) {
  if (!FirstTime(key)) return false;
  Log::Error(message);
  return true;
}

}  // namespace engine
