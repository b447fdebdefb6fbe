#include "platform/warn_once.h"

#include <set>

#include "platform/engine.h"
#include "platform/log.h"

namespace engine {

bool WarnOnce(const std::string& key, const std::string& message) {
  static auto* seen = [] {
    auto* set = new std::set<std::string>;
    Engine::AddResetHook(ResetStep::Animation, [set] { set->clear(); });
    return set;
  }();
  if (!seen->insert(key).second) return false;
  Log::Warning(message);
  return true;
}

}  // namespace engine
