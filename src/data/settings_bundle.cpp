/*
 * Fills the database by passing each text asset of a bundle to it under its shortened name, then
 * links the records once all files are in. A bad file is logged or counted as a failure without
 * stopping the rest.
 */
#include "data/settings_bundle.h"

#include "framework/bundle_manager.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace Pelleron {

bool LoadSettingsBundle(GameDatabase& db, const std::string& bundle) {
  // Assets are listed and read only from a live bundle: hold a reference while reading.
  const bool loadedHere = !Core::BundleManager::IsBundleLoaded(bundle);
  if (loadedHere && !Core::BundleManager::LoadBundle(bundle)) {
    engine::Log::Error("[GameDatabase] Could not load the bundle \"" + bundle + "\"");
    db.Resolve();
    return false;
  }
  bool ok = true;
  for (const std::string& asset : Core::BundleManager::GetAllAssetNames(bundle)) {
    std::string name = GameDatabase::CutAssetName(asset);
    auto* text = Core::BundleManager::LoadAsset<engine::TextAsset>(bundle, name);
    if (!text) {
      engine::Log::Error("[GameDatabase] Could not read the text asset \"" + asset + "\" of bundle \"" + bundle + "\"");
      ok = false;
      continue;
    }
    // Load stands before the && so that it still runs after an earlier failure; the other way
    // round, one bad file would skip all later ones.
    ok = db.Load(name, text->text()) && ok;
  }
  // A bundle that was already loaded on entry stays loaded, because someone else holds it.
  if (loadedHere) Core::BundleManager::UnloadBundle(bundle, true);
  db.Resolve();
  return ok;
}

}  // namespace Pelleron
