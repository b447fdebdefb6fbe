/*
 * Resolves effect names to templates and draws instances from the pool of the template's location;
 * the Play methods also activate what they draw. Instances come back through ReturnFromPool,
 * called by the effect itself with its own CRC and location, so both must match the pool it was
 * drawn from. Between Awake and OnDestroy the manager also serves SFXManager, which reaches
 * PlaySFX through a registered callback.
 */
#include "ingame/vfx_manager.h"

#include <map>

#include "app/sfx_manager.h"
#include "framework/bundle_manager.h"
#include "framework/crc32.h"
#include "framework/enum_name.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace Pelleron {

using engine::SceneObject;

namespace {

constexpr const char* kManagerBundle = "shared";
constexpr const char* kManagerTemplate = "VFX_Manager";

// The button press.
constexpr engine::Vector3 kPunchClickScale{0.1f, 0.1f, 0.1f};
constexpr float kPunchClickDuration = 0.15f;
constexpr int kPunchClickVibrato = 10;
constexpr float kPunchClickElasticity = 1;

SceneObject* Lookup(const DictionarySceneObject& table, const std::string& name) {
  const engine::Ref<SceneObject>* entry = table.Find(name);
  // An unknown name and an entry with an empty reference both come out as null.
  return entry ? entry->get() : nullptr;
}

const char* LocationName(SpaceLocation location) {
  switch (location) {
    case SpaceLocation::UI: return "UI";
    case SpaceLocation::World: return "World";
    case SpaceLocation::SFX: return "SFX";
  }
  // Reached only by a value outside the enum; the text is used in error lines alone.
  return "?";
}

}  // namespace

VFXManager::VFXManager() {
  // Later calls read m_Pools with at(), which throws for an absent location, so each one gets its
  // pool here.
  for (SpaceLocation location : {SpaceLocation::UI, SpaceLocation::World, SpaceLocation::SFX})
    m_Pools[location] = std::make_unique<VFXPool>();
}

// A copy has the tables and pools of its own.
VFXManager::VFXManager(const VFXManager& other)
    : Singleton(other), m_UIFX(other.m_UIFX), m_SFX(other.m_SFX), m_WorldFX(other.m_WorldFX) {
  // The pools are held by unique_ptr and cannot be copied; new ones also keep two managers from
  // handing out the same instances.
  for (SpaceLocation location : {SpaceLocation::UI, SpaceLocation::World, SpaceLocation::SFX})
    m_Pools[location] = std::make_unique<VFXPool>();
}

VFXManager* VFXManager::Instance() {
  // Builds a manager only when none is registered, none can be found among the live objects and
  // the application is not quitting.
  if (!getInstance() && !applicationIsQuitting() && !engine::Engine::FindObjectOfType<VFXManager>()) {
    auto* made = Core::BundleManager::LoadAsset<engine::Template>(kManagerBundle, kManagerTemplate);
    SceneObject* obj = made ? made->Instantiate() : nullptr;
    if (obj) {
      // Without this the next scene load would destroy the manager along with its pools.
      engine::Engine::DontDestroyOnLoad(obj);
      if (!obj->GetComponent<VFXManager>())
        engine::Log::Error(std::string("VFXManager: the template ") + kManagerTemplate + " has no VFXManager");
    } else {
      engine::Log::Error(std::string("VFXManager: no template ") + kManagerTemplate + " in bundle " + kManagerBundle +
                         "; the effects tables are empty");
    }
  }
  return Singleton<VFXManager>::Instance();
}

void VFXManager::Awake() {
  CheckTables();
  // The callback asks for the manager on each call instead of capturing this, so it holds no
  // pointer to a particular instance. The file's enum name is the key into the SFX table.
  SFXManager::SetEffectPlayer([](SFXFile file) {
    if (VFXManager* manager = VFXManager::Instance()) manager->PlaySFX(Core::EnumName(file));
  });
}

void VFXManager::OnDestroy() {
  Singleton::OnDestroy();
  // Drops the callback, so a sound requested after this does not call Instance() and build a new
  // manager.
  SFXManager::SetEffectPlayer(nullptr);
}

// A template that returns to another location's pool would be orphaned at every free; two names
// of one location with the same CRC-32 would share a pool and hand out each other's instances.
void VFXManager::CheckTables() const {
  const std::pair<const DictionarySceneObject*, SpaceLocation> tables[] = {
      {&m_UIFX, SpaceLocation::UI}, {&m_WorldFX, SpaceLocation::World}, {&m_SFX, SpaceLocation::SFX}};
  for (const auto& [table, location] : tables) {
    // Started afresh for each table: equal CRCs in two tables do not clash, because each location
    // has its own pool. Findings are only logged, and the tables stay as they are.
    std::map<uint32_t, std::string> names;
    for (const auto& [key, ref] : *table) {
      SceneObject* templateObject = ref.get();
      if (!templateObject) continue;
      const std::string& name = templateObject->name();
      if (VFX* vfx = templateObject->GetComponent<VFX>(); vfx && vfx->m_Location != location)
        engine::Log::Error("VFXManager: the effect " + name + " of the " + LocationName(location) +
                           " table returns to the " + LocationName(vfx->m_Location) + " pool");
      auto [it, added] = names.emplace(Core::Crc32::Crc(name), name);
      // A failed insert alone is no clash: one template listed under two keys has the same name
      // and may share its pool.
      if (!added && it->second != name)
        engine::Log::Error("VFXManager: the effect " + name + " has the CRC-32 of " + it->second + " in the " +
                           LocationName(location) + " table");
    }
  }
}

VFX* VFXManager::PlayVFX(const std::string& name) {
  // An unknown name arrives at Allocate as a null template, unlike in the UI path, where GetUIFx
  // throws first.
  SceneObject* obj = Allocate(GetVFX(name), SpaceLocation::World);
  if (!obj) return nullptr;
  VFX* vfx = obj->GetComponent<VFX>();
  if (vfx) vfx->Activate();
  return vfx;
}

SFX* VFXManager::PlaySFX(const std::string& name) {
  SceneObject* obj = Allocate(GetSFX(name), SpaceLocation::SFX);
  if (!obj) return nullptr;
  SFX* sfx = obj->GetComponent<SFX>();
  if (sfx) sfx->Activate();
  return sfx;
}

SceneObject* VFXManager::GetUIFx(const std::string& name) const {
  SceneObject* templateObject = Lookup(m_UIFX, name);
  // Throwing here lets PlayUIFX and the typed GetUIFx use the result without a null test.
  if (!templateObject) throw std::runtime_error("GetUIFx Could not find UIFX named " + name);
  return templateObject;
}

SceneObject* VFXManager::GetVFX(const std::string& name) const { return Lookup(m_WorldFX, name); }
SceneObject* VFXManager::GetSFX(const std::string& name) const { return Lookup(m_SFX, name); }

SceneObject* VFXManager::Allocate(SceneObject* templateObject, SpaceLocation location) {
  return m_Pools.at(location)->Allocate(templateObject);
}

SceneObject* VFXManager::Allocate(SceneObject* templateObject, const engine::Vector3& position, SpaceLocation location) {
  SceneObject* obj = Allocate(templateObject, location);
  // Only places the instance; this overload does not call Activate, which PlayVFX and PlayUIFX do
  // for their callers.
  if (obj) obj->transform().SetPosition(position);
  return obj;
}

void VFXManager::ReturnFromPool(uint32_t crc, SpaceLocation location, SceneObject* obj) {
  // The instance goes back to the pool, despite the method's name. The location selects the
  // VFXPool, and the CRC selects the template's instances within it.
  m_Pools.at(location)->Free(crc, obj);
}

void VFXManager::SetPoolContainer(SpaceLocation location, SceneObject* container) {
  m_Pools.at(location)->SetContainer(container);
}

void VFXManager::UnloadPools() {
  // The VFXPool objects themselves remain in the map, so Allocate still finds one for each
  // location afterwards.
  for (auto& [location, pool] : m_Pools) pool->Unload();
}

engine::Tween* VFXManager::CreateTween(TweenType type, engine::Transform& target) {
  if (type != TweenType::PunchClick) throw std::invalid_argument("Unsupported Tween Type");
  // With auto-kill off, each call adds a tween that outlasts its run, so a caller should keep the
  // pointer and replay it instead of asking for another.
  return engine::Tweens::PunchScale(target, kPunchClickScale, kPunchClickDuration, kPunchClickVibrato,
                                    kPunchClickElasticity)
      ->SetAutoKill(false)
      ->Pause();
}

}  // namespace Pelleron
