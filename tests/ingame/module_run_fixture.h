#pragma once
// What a run of the real module loads by name, for the tests that play one: the layers, the
// player's bullets and character, the formation, boss, boss bullets, meteor warning and
// collectables, with bundles "shared" and "animations" loaded.
#include "framework/bundle_manager.h"
#include "ingame/run_fixture.h"
#include "ingame/weapon_fixtures.h"

namespace Pelleron::testing {

inline bool LoadModuleRunContent() {
  NameLayers();
  RegisterBossBullets();
  RegisterBulletTemplates();
  RegisterCharacterTemplate();
  RegisterRunTemplates();
  RegisterCollectableTemplates();
  return LoadSharedBundle() && Core::BundleManager::LoadBundle("animations");
}

}  // namespace Pelleron::testing
