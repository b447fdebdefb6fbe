#pragma once
// Bad names in a template's data (a parameter, state, skin, animation, bone or tween id it lacks)
// are reported once each, so a per-frame caller does not flood the log.
#include <string>

namespace engine {

// Logs the warning the first time `key` is seen since the last engine reset; true when it did.
bool WarnOnce(const std::string& key, const std::string& message);
// The same as an error line, for content the game cannot do without (a missing template).
bool ErrorOnce(const std::string& key, const std::string& message);

}  // namespace engine
