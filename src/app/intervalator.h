#pragma once
// An interval gate kept in the stored preferences: "would the player like this offer again yet?"
#include <functional>
#include <string>

namespace Pelleron {

class Intervalator {
 public:
  // What the gate asks: whether the player counts as a buyer, and the general setting (an integer)
  // of a name. Unset, they are the application's own answers (AppUtility::HasPurchasedIAP and the
  // client's general data); tests may put others in their place.
  static inline std::function<bool()> HasPurchasedIAP;
  static inline std::function<int(const std::string& name)> GeneralSetting;

  // False for a buyer. Otherwise true on the first ask for `key`, or once more seconds than the
  // general setting of the same name have passed since Set(key).
  static bool WouldLike(const std::string& key);
  static void Set(const std::string& key);
  static bool Must(const std::string&, int) { return false; }
};

}  // namespace Pelleron
