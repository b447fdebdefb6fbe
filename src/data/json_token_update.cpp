/*
 * Merges a JSON patch into a target in place, recursing into nested objects, and reads the clock
 * from a patch.
 */
#include "data/json_token_update.h"

#include <stdexcept>

namespace Pelleron {

void JsonTokenUpdate::Merge(Json& target, const Json& patch) {
  if (!target.is_object() || !patch.is_object()) return;
  for (auto it = patch.begin(); it != patch.end(); ++it) {
    const Json& value = it.value();
    if (value.is_null()) continue;  // a null in the patch changes nothing
    auto existing = target.find(it.key());
    if (existing == target.end()) {
      // Copied whole, so nulls inside a newly added object stay; they are skipped only where
      // members are merged one by one.
      target[it.key()] = value;
    } else if (existing->is_object() && value.is_object()) {
      Merge(*existing, value);
    } else if (existing->is_array() && value.is_array()) {
      // Elements are compared whole, including those just added: [1, 2] with the patch [2, 3, 3]
      // gives [1, 2, 3].
      for (const auto& element : value) {
        bool present = false;
        for (const auto& have : *existing) {
          if (have == element) {
            present = true;
            break;
          }
        }
        if (!present) existing->push_back(element);
      }
    } else {
      *existing = value;
    }
  }
}

int64_t JsonTokenUpdate::ServerTime() const {
  if (!token.is_object()) throw std::invalid_argument("Unable to cast the patch to an object");
  auto it = token.find("clock");
  if (it == token.end() || !it->is_number()) return -1;
  return it->get<int64_t>();
}

}  // namespace Pelleron
