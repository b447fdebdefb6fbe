#include "content/run_effects.h"

#include <string>

#include "content/run_layers.h"
#include "framework/bundle_manager.h"
#include "framework/utilities.h"
#include "ingame/bounty.h"
#include "ingame/game_entity.h"
#include "ingame/level_background.h"
#include "platform/assets.h"
#include "platform/physics2d.h"
#include "platform/renderer.h"
#include "platform/templates.h"

namespace Pelleron::Content {
namespace {

constexpr const char* kRunBundle = "shared";

engine::Sprite* RunBundleSprite(const std::string& name) {
  return Core::BundleManager::LoadAsset<engine::Sprite>(kRunBundle, name);
}

engine::SpriteRenderer* RunSprite(engine::SceneObject& parent, const std::string& name, const std::string& sprite,
                                    engine::Vector3 at = {}) {
  engine::SceneObject* object = engine::SceneObject::Create(name, &parent);
  object->transform().SetLocalPosition(at);
  auto* renderer = object->AddComponent<engine::SpriteRenderer>();
  renderer->SetSprite(RunBundleSprite(sprite));
  return renderer;
}

// Collectables are light enough that the magnet's pull (1000 to 1200) draws them in within a few
// tenths of a second, and fall at a fraction of the world's gravity so they can be caught.
constexpr float kCollectableMass = 0.1f;
constexpr float kCollectableGravity = 0.35f;
constexpr int kCollectableOrder = 5;

enum class CollectableKind { Coin, Magnet, DoubleTake, TripleTake, Rampage };
struct CollectableLook {
  const char* name;
  CollectableKind kind;
  const char* sprite;
  float radius;
  bool glows;  // a sparkle that stops with the game's pause
};
constexpr CollectableLook kCollectables[] = {
    {"pf_coin", CollectableKind::Coin, "coin_gold", 0.28f, false},
    {"pf_coin_star", CollectableKind::Coin, "coin_star", 0.28f, false},
    {"pf_coin_death", CollectableKind::Coin, "coin_death", 0.28f, false},
    {"pf_coin_clover", CollectableKind::Coin, "coin_clover", 0.28f, false},
    {"pf_coin_2", CollectableKind::Coin, "coin_stack", 0.34f, true},
    {"pf_coin_3", CollectableKind::Coin, "coin_pile", 0.4f, true},
    {"pf_magnet", CollectableKind::Magnet, "powerup_magnet", 0.4f, true},
    {"pf_doubleTake", CollectableKind::DoubleTake, "powerup_doubletake", 0.4f, true},
    {"pf_tripleTake", CollectableKind::TripleTake, "powerup_tripletake", 0.4f, true},
    {"pf_rampage", CollectableKind::Rampage, "powerup_rampage", 0.4f, true},
};

Bounty* AddBounty(engine::SceneObject& root, CollectableKind kind) {
  switch (kind) {
    case CollectableKind::Coin: return root.AddComponent<SpawnableCoin>();
    case CollectableKind::Magnet: return root.AddComponent<MagnetBounty>();
    case CollectableKind::DoubleTake: return root.AddComponent<DoubleTakeBounty>();
    case CollectableKind::TripleTake: return root.AddComponent<TripleTakeBounty>();
    case CollectableKind::Rampage: return root.AddComponent<RampageBounty>();
  }
  return nullptr;
}

void BuildCollectable(engine::SceneObject& root, const CollectableLook& look) {
  auto* body = root.AddComponent<engine::Rigidbody2D>();
  body->SetMass(kCollectableMass);
  body->SetGravityScale(kCollectableGravity);
  auto* circle = root.AddComponent<engine::CircleCollider2D>();
  circle->SetRadius(look.radius);
  circle->SetIsTrigger(true);
  RunSprite(root, "Sprite", look.sprite)->sortingOrder = kCollectableOrder;
  Bounty* bounty = AddBounty(root, look.kind);
  bounty->m_Box = circle;
  // The body falls; the entity only notices when it has left the world at the bottom.
  bounty->m_Movement = Movement::DetectBottom;
  if (look.glows) {
    engine::SceneObject* glow = engine::SceneObject::Create("Sparkle", &root);
    auto* particles = glow->AddComponent<engine::ParticleSystem>();
    particles->main.duration = 1;
    particles->main.startLifetime = 0.6f;
    bounty->m_Particles = particles;
  }
  // On the layer the magnet pulls from, children included.
  Core::SceneObjectExtension::SetLayer(&root, kBountyLayer.index, true);
}

// Each level's background: a far and a near layer sliding at their own share of the scroll speed,
// each two screens tall (a tile and the one above it) so the wrap shows no seam.
constexpr float kScreenHeight = 12.8f;
struct ParallaxLayer {
  const char* name;
  const char* spriteSuffix;
  float speedFactor;
};
constexpr ParallaxLayer kParallax[] = {{"Far", "_far", 0.4f}, {"Near", "_near", 1.0f}};
constexpr const char* kLevels[] = {"level_volcano", "level_glacier", "level_jungle", "level_abyss"};

void BuildLevelBackground(engine::SceneObject& root, const std::string& level) {
  auto* background = root.AddComponent<LevelBackground>();
  for (const ParallaxLayer& layer : kParallax) {
    engine::SceneObject* group = engine::SceneObject::Create(layer.name, &root);
    const std::string sprite = level + layer.spriteSuffix;
    RunSprite(*group, "Tile", sprite);
    RunSprite(*group, "TileAbove", sprite, {0, kScreenHeight, 0});
    background->m_Groups.push_back({group, layer.speedFactor});
  }
  background->m_Sprite = RunBundleSprite(level + kParallax[0].spriteSuffix);
}

// The clouds come in from both sides until they overlap in the middle, in real time (the level
// change runs on real time), drawn over everything of the run.
struct LevelCloud {
  const char* name;
  float fromX;
  float toX;
};
constexpr LevelCloud kLevelClouds[] = {{"CloudLeft", -8.0f, -2.0f}, {"CloudRight", 8.0f, 2.0f}};
constexpr float kCloudSeconds = 1.5f;
constexpr int kCloudOrder = 100;

}  // namespace

void RegisterRunEffectTemplates() {
  for (const CollectableLook& look : kCollectables)
    engine::Templates::Register(look.name, [look](engine::SceneObject& root) { BuildCollectable(root, look); });
  for (const char* level : kLevels)
    engine::Templates::Register(level, [name = std::string(level)](engine::SceneObject& root) { BuildLevelBackground(root, name); });
}

std::vector<engine::Ref<engine::TweenAnimation>> BuildLevelClouds(engine::SceneObject& parent) {
  std::vector<engine::Ref<engine::TweenAnimation>> animations;
  for (const LevelCloud& cloud : kLevelClouds) {
    engine::SpriteRenderer* sprite = RunSprite(parent, cloud.name, "cloud_transition", {cloud.fromX, 0, 0});
    sprite->sortingOrder = kCloudOrder;
    auto* move = sprite->gameObject()->AddComponent<engine::TweenAnimation>();
    move->kind = engine::TweenKind::LocalMove;
    move->endValue = {cloud.toX, 0, 0};
    move->duration = kCloudSeconds;
    move->ease = engine::Ease::InOutSine;
    move->realTime = true;
    move->autoPlay = false;
    animations.emplace_back(move);
  }
  return animations;
}

}  // namespace Pelleron::Content
