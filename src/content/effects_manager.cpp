#include "content/effects_manager.h"

#include <string>

#include "app/sfx_manager.h"
#include "framework/bundle_manager.h"
#include "framework/enum_name.h"
#include "ingame/vfx.h"
#include "ingame/vfx_manager.h"
#include "platform/templates.h"

namespace Pelleron::Content {
namespace {

// One sound entry per named sound effect, its clip of the same name in bundle "shared". The
// run's visual effects join the other two tables when the run is built.
void BuildEffectsManager(engine::SceneObject& root) {
  auto* manager = root.AddComponent<VFXManager>();
  for (const auto& entry : EnumEntries(SFXFile{})) {
    if (entry.value == SFXFile::none) continue;
    const std::string name(entry.name);
    engine::SceneObject* sound = engine::SceneObject::Create(name, &root);
    sound->SetActive(false);
    auto* sfx = sound->AddComponent<SFX>();
    sfx->m_Location = SpaceLocation::SFX;
    sfx->m_Clip = Core::BundleManager::LoadAsset<engine::AudioClip>("shared", name);
    manager->m_SFX.Set(name, sound);
  }
}

}  // namespace

void RegisterEffectsManagerTemplate() { engine::Templates::Register("VFX_Manager", BuildEffectsManager); }

}  // namespace Pelleron::Content
