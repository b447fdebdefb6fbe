#pragma once
// What the weapon, bullet and character tests share: the bullet and trail templates of the test
// bundle "shared", an effects manager with the character's effects, attackable targets that
// record their hits, the world's "Scene" area and physics layers.
#include <memory>
#include <string>
#include <vector>

#include "framework/atlas.h"
#include "framework/bundle_manager.h"
#include "ingame/bullet.h"
#include "ingame/damage.h"
#include "ingame/particle_vfx.h"
#include "ingame/text_vfx.h"
#include "ingame/vfx_manager.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/renderer.h"
#include "platform/templates.h"
#include "platform/text.h"

namespace Pelleron::testing {

// The bullet of character 3. Its sprite is scaled (0.5, 2) so the collider's size shows the
// scale per axis.
inline constexpr const char* kBulletTemplate = "PF_Bullet_03";
inline constexpr engine::Vector3 kBulletSpriteScale{0.5f, 2, 1};
inline const std::vector<std::string> kTrailTemplates = {"CartoonFireTorchIntenseBlue", "MagicMissileBlue",
                                                        "MagicMissileSoftBlue"};
// The character's effects, each a particle effect of the World table.
inline const std::vector<std::string> kCharacterEffects = {"magnet", "shield", "death_smoke", "stars_sparkle",
                                                          "magnet_pink"};
inline constexpr const char* kTextEffect = "text_pop";

// Marks a trail object so a test can find it.
class TrailMark : public engine::ComponentBase<TrailMark> {
 public:
  std::string name;
};

inline void RegisterBulletTemplates() {
  engine::Templates::Register(kBulletTemplate, [](engine::SceneObject& root) {
    auto* bullet = root.AddComponent<BulletBase>();
    bullet->m_Location = SpaceLocation::World;
    root.AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    root.AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
    engine::SceneObject* sprite = engine::SceneObject::Create("Sprite", &root);
    sprite->transform().SetLocalScale(kBulletSpriteScale);
    sprite->AddComponent<engine::SpriteRenderer>();
    auto* atlas = sprite->AddComponent<Core::AtlasSprite>();
    atlas->m_SpriteAtlas = Core::BundleManager::LoadAsset<engine::SpriteAtlas>("shared", "bullet_atlas");
    atlas->m_SpriteName = "00";
    bullet->m_AtlasSprite = atlas;
  });
  for (const std::string& trail : kTrailTemplates)
    engine::Templates::Register(trail, [trail](engine::SceneObject& root) {
      root.AddComponent<TrailMark>()->name = trail;
    });
}

// A hittable thing that records every hit it takes and answers as told.
class TargetFixture : public engine::ComponentBase<TargetFixture>, public IAttackable {
 public:
  bool alive = true;
  DamageResult answer = DamageResult::Damaged;
  std::vector<Damage> hits;

  bool IsAlive() const override { return alive; }
  engine::SceneObject* targetObject() const override { return gameObject(); }
  void OnAttacked(const Damage& damage, DamageResult& result) override {
    hits.push_back(damage);
    result = answer;
  }
};

// A static box that bullets can touch.
inline engine::SceneObject* MakeTarget(const std::string& name, engine::Vector3 at, const std::string& tag = "Attackable",
                                       engine::Vector2 size = {0.5f, 0.5f}) {
  engine::SceneObject* object = engine::SceneObject::Create(name);
  object->SetTag(tag);
  object->transform().SetPosition(at);
  auto* box = object->AddComponent<engine::BoxCollider2D>();
  box->SetSize(size);
  box->SetIsTrigger(true);
  object->AddComponent<TargetFixture>();
  return object;
}

// The world's area: bullets are freed when they leave it.
inline engine::SceneObject* MakeSceneArea(engine::Vector2 size) {
  engine::SceneObject* area = engine::SceneObject::Create("SceneArea");
  area->SetTag("Scene");
  auto* box = area->AddComponent<engine::BoxCollider2D>();
  box->SetSize(size);
  box->SetIsTrigger(true);
  return area;
}

// An effects manager with the character's effects and one text effect, made the way its
// template makes it.
inline VFXManager* MakeEffects() {
  engine::SceneObject* root = engine::SceneObject::Create("Effects");
  root->SetActive(false);
  auto* manager = root->AddComponent<VFXManager>();
  for (const std::string& name : kCharacterEffects) {
    engine::SceneObject* effect = engine::SceneObject::Create(name, root);
    effect->SetActive(false);
    effect->AddComponent<engine::ParticleSystem>();
    effect->AddComponent<ColoredParticleVFX>()->m_Location = SpaceLocation::World;
    manager->m_WorldFX.Set(name, effect);
  }
  engine::SceneObject* text = engine::SceneObject::Create(kTextEffect, root);
  text->SetActive(false);
  auto* textVfx = text->AddComponent<TextVFX>();
  textVfx->m_Location = SpaceLocation::UI;
  engine::SceneObject* field = engine::SceneObject::Create("text", text);
  textVfx->m_Texts.Set("text", field->AddComponent<engine::SdfText>());
  manager->m_UIFX.Set(kTextEffect, text);
  root->SetActive(true);
  return VFXManager::Instance() == manager ? manager : nullptr;
}

inline void NameLayers() {
  engine::LayerMask::SetLayerName(8, "Character");
  engine::LayerMask::SetLayerName(9, "BountyEntity");
  engine::LayerMask::SetLayerName(10, "VFX");
}

// Every bullet instance there is, in use or pooled.
inline std::vector<BulletBase*> AllBullets() { return engine::Engine::FindObjectsOfType<BulletBase>(true); }
inline std::vector<BulletBase*> FlyingBullets() {
  std::vector<BulletBase*> out;
  for (BulletBase* b : AllBullets())
    if (b->IsAliveAndEnabled() && b->gameObject()->activeInHierarchy()) out.push_back(b);
  return out;
}

}  // namespace Pelleron::testing
