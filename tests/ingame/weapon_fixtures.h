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
#include "ingame/player_character.h"
#include "ingame/player_weapon.h"
#include "ingame/text_vfx.h"
#include "ingame/vfx_manager.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/renderer.h"
#include "platform/templates.h"
#include "platform/tween_animation.h"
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
// The death sounds the character plays, as sound effects of the SFX table.
inline const std::vector<std::string> kDeathSounds = {"death_hit_punch", "death_hit_metal", "death_hit_underwater",
                                                     "death_hit_water"};
inline constexpr const char* kCharacterTemplate = "PF_TestCharacter";
inline constexpr float kDeathTweenSeconds = 0.5f;
// The character's muzzles, hit box, collector and magnet anchor, in its own space.
inline constexpr engine::Vector3 kMuzzles[3] = {{-0.25f, 0.5f, 0}, {0, 0.75f, 0}, {0.25f, 0.5f, 0}};
inline constexpr engine::Vector2 kCollectorSize{0.74f, 2};
inline constexpr engine::Vector3 kAttractorAt{0, 0.25f, 0};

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

// A character made as the game's character templates are: weapon and three muzzles, an animator,
// the body's renderer, a collector tagged "PlayerCollector", a hit collider tagged "Player" on
// its own object, an effect-name table ("magnet" is its own "magnet_pink") and death tweens that
// end the death animation.
inline void RegisterCharacterTemplate() {
  engine::Templates::Register(kCharacterTemplate, [](engine::SceneObject& root) {
    root.SetTag("Player");
    root.AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* hitBox = root.AddComponent<engine::BoxCollider2D>();
    hitBox->SetIsTrigger(true);
    hitBox->SetSize({0.5f, 0.5f});
    auto* weapon = root.AddComponent<IG_PlayerWeapon>();
    auto* character = root.AddComponent<IG_PlayableCharacter>();
    const char* muzzleNames[3] = {"MuzzleLeft", "MuzzleMiddle", "MuzzleRight"};
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject* muzzle = engine::SceneObject::Create(muzzleNames[i], &root);
      muzzle->transform().SetLocalPosition(kMuzzles[i]);
      weapon->m_BulletPositions[i] = muzzle;
    }
    engine::SceneObject* body = engine::SceneObject::Create("Body", &root);
    body->AddComponent<engine::MeshRenderer>();
    body->AddComponent<engine::Animator>();
    character->m_Body = body;
    engine::SceneObject* collector = engine::SceneObject::Create("Collector", &root);
    collector->SetTag("PlayerCollector");
    auto* collectorBox = collector->AddComponent<engine::BoxCollider2D>();
    collectorBox->SetIsTrigger(true);
    collectorBox->SetSize(kCollectorSize);
    character->m_CollectorCollider = collectorBox;
    engine::SceneObject* attractor = engine::SceneObject::Create("Attractor", &root);
    attractor->transform().SetLocalPosition(kAttractorAt);
    character->m_attractorTransform = attractor;
    character->m_VFXPosition = engine::SceneObject::Create("VFX", &root);
    character->m_UseSkewMovement = true;
    character->m_vfx.Set("magnet", "magnet_pink");
    engine::SceneObject* death = engine::SceneObject::Create("Death", &root);
    auto* tween = death->AddComponent<engine::TweenAnimation>();
    tween->kind = engine::TweenKind::Scale;
    tween->endValue = {0, 0, 0};
    tween->duration = kDeathTweenSeconds;
    tween->id = "death";
    tween->autoPlay = false;
    // The handle is pointed at each copy's own character when the template is copied.
    tween->AddOnComplete([owner = engine::Ref<IG_PlayableCharacter>(character)] {
      if (owner) owner->OnDeathAnimationComplete();
    });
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
    auto* colored = effect->AddComponent<ColoredParticleVFX>();
    colored->m_Location = SpaceLocation::World;
    colored->m_PrimaryParticle = effect->AddComponent<engine::ParticleSystem>();
    manager->m_WorldFX.Set(name, effect);
  }
  engine::SceneObject* text = engine::SceneObject::Create(kTextEffect, root);
  text->SetActive(false);
  auto* textVfx = text->AddComponent<TextVFX>();
  textVfx->m_Location = SpaceLocation::UI;
  engine::SceneObject* field = engine::SceneObject::Create("text", text);
  textVfx->m_Texts.Set("text", field->AddComponent<engine::SdfText>());
  manager->m_UIFX.Set(kTextEffect, text);
  for (const std::string& name : kDeathSounds) {
    engine::SceneObject* sound = engine::SceneObject::Create(name, root);
    sound->SetActive(false);
    sound->AddComponent<SFX>()->m_Location = SpaceLocation::SFX;
    manager->m_SFX.Set(name, sound);
  }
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
