/*
 * Decides from a stored time whether the interval of a key has passed; Set restarts it.
 */
#include "app/utility/intervalator.h"

#include "app/utility/epoch.h"
#include "framework/game_storage.h"

namespace Pelleron {

bool Intervalator::WouldLike(const std::string& key) {
  if (HasPurchasedIAP && HasPurchasedIAP()) return false;
  const int t1 = Core::GameStorage::GetInt(key, 0);
  // Zero stands for a key that was not set yet, which is due at once.
  if (t1 == 0) return true;
  const int interval = GeneralSetting ? GeneralSetting(key) : 0;
  // The comparison is strict: with an interval of 60, 60 elapsed seconds give false and 61 give
  // true.
  return interval < Epoch::SecondsElapsed(t1);
}

void Intervalator::Set(const std::string& key) { Core::GameStorage::PutInt(key, Epoch::Now()); }

}  // namespace Pelleron
