/*
 * Compares the time stored under a key with the general setting of the same name; WouldLike only
 * reads, so the caller must call Set to start a new interval.
 */
#include "app/intervalator.h"

#include "app/app.h"
#include "app/app_utility.h"
#include "framework/game_storage.h"
#include "platform/log.h"
#include "utility/epoch.h"

namespace Pelleron {

namespace {

// The client's general setting of that name, as an integer.
int AppGeneralSetting(const std::string& name) {
  const App* app = App::getInstance();
  const GeneralDataModel::Value* value =
      app && app->GameDB && app->GameDB->generalData ? app->GameDB->generalData->settings.Find(name) : nullptr;
  if (!value) {
    engine::Log::Error("General setting \"" + name + "\" is missing: the interval " + name + " is taken as 0");
    return 0;
  }
  return value->ToInt();
}

}  // namespace

bool Intervalator::WouldLike(const std::string& key) {
  if (HasPurchasedIAP ? HasPurchasedIAP() : AppUtility::HasPurchasedIAP()) return false;
  const int t1 = Core::GameStorage::GetInt(key, 0);
  if (t1 == 0) return true;
  const int interval = GeneralSetting ? GeneralSetting(key) : AppGeneralSetting(key);
  // The comparison is strict: with a setting of 3600, 3600 elapsed seconds still give false and
  // 3601 give true. A missing setting counts as 0.
  return interval < Epoch::SecondsElapsed(t1);
}

void Intervalator::Set(const std::string& key) { Core::GameStorage::PutInt(key, Epoch::Now()); }

}  // namespace Pelleron
