/*
 * Builds the run's player objects in code: characters with their skins, their bullets, and the
 * bullets' trails. One character record drives everything, since its id names the rig, the
 * character template and the bullet atlas, its number names the bullet template, and its skins
 * each add a further character template. Registration walks the table and hands the template
 * registry one builder per name. The character builder puts colliders, weapon and controller on
 * the root, then hangs the animated body, muzzles and pickup collector below it as children. The
 * name functions are the one place where these template and atlas names are put together.
 */
#include "content/run_characters.h"

#include <memory>

#include "content/run_layers.h"
#include "framework/atlas.h"
#include "framework/bundle_manager.h"
#include "framework/text_format.h"
#include "framework/utilities.h"
#include "ingame/bullet.h"
#include "ingame/player_character.h"
#include "ingame/player_weapon.h"
#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/physics2d.h"
#include "platform/renderer.h"
#include "platform/skeleton.h"
#include "platform/templates.h"
#include "platform/tween_animation.h"

namespace Pelleron::Content {
namespace {

constexpr const char* kCharacterBundle = "animations";
constexpr const char* kBulletBundle = "shared";
// The body's material takes the lean's two floats.
constexpr const char* kLeanMaterial = "IG_CharacterLean";
// Names both the skeleton's animation and the animator's state. The skeleton is posed by the
// animator, so the two must agree.
constexpr const char* kCharacterFlyState = "fly";
constexpr float kCharacterFlySeconds = 0.8f;
constexpr const char* kCharacterDeathTween = "death";
constexpr float kCharacterDeathSeconds = 0.5f;
constexpr const char* kRunDefaultSkin = "default";
// Muzzles left, middle, right, in the character's own space: the bullets leave above the body.
constexpr engine::Vector3 kCharacterMuzzleAt[3] = {{-0.3f, 0.45f, 0}, {0, 0.6f, 0}, {0.3f, 0.45f, 0}};
// Paired by index with the positions above. With a hit box 0.7 tall centred on the root, its top
// lies at 0.35, below the lowest muzzle at 0.45.
constexpr const char* kCharacterMuzzleNames[3] = {"MuzzleLeft", "MuzzleMiddle", "MuzzleRight"};
constexpr engine::Vector3 kCharacterAttractorAt{0, 0.25f, 0};
// The bullet sprites are 64 pixels square (0.64 units); shown narrower than tall.
constexpr engine::Vector3 kBulletSpriteScale{0.5f, 0.75f, 1};
constexpr const char* kFirstBulletSprite = "00";

// Chooses by the end of the name, case-sensitively: "MagicMissileSoftBlue" gives blue. A name with
// an unlisted ending gets the warm colour of the last line instead of failing.
engine::Color TrailColour(const std::string& name) {
  if (name.ends_with("Green")) return {0.3f, 1, 0.4f, 1};
  if (name.ends_with("Pink")) return {1, 0.45f, 0.8f, 1};
  if (name.ends_with("Blue")) return {0.35f, 0.6f, 1, 1};
  return {1, 0.75f, 0.2f, 1};  // "Fire" and "Yellow"
}

engine::SceneObject* RunPart(const char* name, engine::SceneObject* parent, engine::Vector3 at = {}) {
  engine::SceneObject* child = engine::SceneObject::Create(name, parent);
  child->transform().SetLocalPosition(at);
  return child;
}

// Builds the rig in code, with the same bones and slots for every character; only the name and the
// skin list differ.
std::shared_ptr<const engine::SkeletonData> CharacterRig(const RunCharacter& character) {
  auto data = std::make_shared<engine::SkeletonData>();
  data->name = character.character;
  // Each bone's offset is relative to its parent, and parents come before their children. The left
  // wing therefore sits at x -0.3 and y 0.1 + 0.1 = 0.2 from the root.
  data->bones = {{"root", "", 0, 0, 0, 1, 1},
                 {"body", "root", 0, 0.1f, 0, 1, 1},
                 {"wing_left", "body", -0.3f, 0.1f, 0, 1, 1},
                 {"wing_right", "body", 0.3f, 0.1f, 0, 1, 1}};
  data->slots = {{"body", "body", engine::Color::white()},
                 {"wing_left", "wing_left", engine::Color::white()},
                 {"wing_right", "wing_right", engine::Color::white()}};
  // The default skin comes first, then the character's own, so "angel" offers "default" and
  // "angel_halo". The skin given to the body has to be one of these.
  data->skins = {kRunDefaultSkin};
  data->skins.insert(data->skins.end(), character.skins.begin(), character.skins.end());
  data->animations = {{kCharacterFlyState, kCharacterFlySeconds}};
  return data;
}

// A single looping state without transitions. Its length is the same constant as the rig's
// animation, so the loop restarts just as the animation ends.
std::shared_ptr<const engine::AnimatorController> FlyController(const std::string& name) {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = name;
  engine::AnimatorStateData fly;
  fly.name = kCharacterFlyState;
  fly.length = kCharacterFlySeconds;
  fly.loop = true;
  controller->states = {fly};
  return controller;
}

// The body: the lean material's renderer, the skeleton in `skin` posed by its flying animator,
// and the death tween that shrinks it away and then ends the death animation.
engine::SceneObject* CharacterBody(engine::SceneObject& root, IG_PlayableCharacter* character, const RunCharacter& data,
                          const std::string& skin) {
  engine::SceneObject* body = RunPart("Body", &root);
  auto* renderer = body->AddComponent<engine::MeshRenderer>();
  // If the material can't be loaded the body is still built, only without the lean material.
  if (auto* lean = Core::BundleManager::LoadAsset<engine::Material>(kCharacterBundle, kLeanMaterial))
    renderer->SetSharedMaterial(lean);
  body->AddComponent<engine::Animator>()->SetController(FlyController(data.character));
  auto* skeleton = body->AddComponent<engine::SkeletonAnimation>();
  skeleton->SetSkeletonData(CharacterRig(data), skin);
  skeleton->SetPosedByAnimator(true);
  auto* death = body->AddComponent<engine::TweenAnimation>();
  death->kind = engine::TweenKind::Scale;
  // Scaling to zero with InBack swells the body slightly before it collapses. The tween sits on
  // the body, so the root with its colliders and muzzles keeps its size.
  death->endValue = {0, 0, 0};
  death->duration = kCharacterDeathSeconds;
  death->ease = engine::Ease::InBack;
  death->id = kCharacterDeathTween;
  // Without this a freshly spawned character would shrink away at once. The tween has to be
  // started explicitly, and its id is there to find it by.
  death->autoPlay = false;
  // The handle is pointed at each copy's own character when the template is copied.
  death->AddOnComplete([owner = engine::Ref<IG_PlayableCharacter>(character)] {
    // The tween can finish when the handle no longer leads to a character, so it is tested before
    // the call.
    if (owner) owner->OnDeathAnimationComplete();
  });
  return body;
}

// Assembles one character in one skin. The default look and the skins share this path and differ
// only in the skin name passed to the body.
void BuildCharacter(engine::SceneObject& root, const RunCharacter& data, const std::string& skin) {
  root.SetTag(kPlayerTag);
  // Moved by the finger, not by forces: its colliders only report contacts.
  root.AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
  auto* hitBox = root.AddComponent<engine::BoxCollider2D>();
  hitBox->SetIsTrigger(true);
  hitBox->SetSize({kCharacterHitWidth, kCharacterHitHeight});
  auto* weapon = root.AddComponent<IG_PlayerWeapon>();
  auto* character = root.AddComponent<IG_PlayableCharacter>();
  for (int i = 0; i < 3; ++i)
    weapon->m_BulletPositions[i] = RunPart(kCharacterMuzzleNames[i], &root, kCharacterMuzzleAt[i]);
  // The character component must exist by now, because the body's death tween keeps a handle to
  // it.
  character->m_Body = CharacterBody(root, character, data, skin);
  character->m_UseSkewMovement = true;

  // A separate, larger trigger for pickups: 0.74 by 2 units against the hit box's 0.6 by 0.7, so
  // the catching area can grow without making the player easier to hit.
  engine::SceneObject* collector = RunPart("Collector", &root);
  collector->SetTag(kCollectorTag);
  auto* collectorBox = collector->AddComponent<engine::BoxCollider2D>();
  collectorBox->SetIsTrigger(true);
  collectorBox->SetSize({kCollectorWidth, kCollectorHeight});
  character->m_CollectorCollider = collectorBox;
  character->m_attractorTransform = RunPart("Attractor", &root, kCharacterAttractorAt);
  character->m_VFXPosition = RunPart("VFX", &root);
  // Comes last because it also sets the layer of the children, and a child created afterwards
  // would miss it. The collector ends up on the same layer as the root and is told apart by its
  // tag.
  Core::SceneObjectExtension::SetLayer(&root, kCharacterLayer.index, true);
}

// The sprite is a child so that its narrowing scale leaves the root and its collider alone.
void BuildBullet(engine::SceneObject& root, const RunCharacter& data) {
  auto* bullet = root.AddComponent<BulletBase>();
  bullet->m_Location = SpaceLocation::World;
  root.AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
  root.AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
  engine::SceneObject* sprite = RunPart("Sprite", &root);
  sprite->transform().SetLocalScale(kBulletSpriteScale);
  sprite->AddComponent<engine::SpriteRenderer>();
  auto* atlas = sprite->AddComponent<Core::AtlasSprite>();
  const std::string atlasName = BulletAtlasName(data.character);
  atlas->m_SpriteAtlas = Core::BundleManager::LoadAsset<engine::SpriteAtlas>(kBulletBundle, atlasName);
  // Only the starting sprite; the bullet gets the atlas component so its code can reach it.
  atlas->m_SpriteName = kFirstBulletSprite;
  bullet->m_AtlasSprite = atlas;
  Core::SceneObjectExtension::SetLayer(&root, kPlayerBulletLayer.index, true);
}

// A looping stream of sparks in the trail's colour, following its bullet.
void BuildTrail(engine::SceneObject& root, const std::string& name) {
  auto* particles = root.AddComponent<engine::ParticleSystem>();
  particles->main.loop = true;
  particles->main.playOnAwake = true;
  particles->main.startLifetime = 0.25f;
  particles->main.startColor = TrailColour(name);
}

}  // namespace

const std::vector<RunCharacter>& RunCharacters() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid. Numbers must be unique, since two equal ones would give the same bullet template name,
  // and skin ids must not repeat a character id, as both use one prefix.
  static const std::vector<RunCharacter> characters = {
      {"angel", 0, {"angel_halo"}},     {"ninja", 1, {"ninja_midnight"}},     {"heart", 2, {"heart_candy"}},
      {"flames", 3, {"flames_ember"}},  {"dragon", 4, {"dragon_jade"}},       {"whale", 5, {"whale_pearl"}},
      {"villain", 6, {"villain_eclipse"}}, {"plane", 7, {"plane_jet"}},       {"pigeon", 8, {"pigeon_royal"}},
  };
  return characters;
}

std::string RunCharacterTemplate(const std::string& characterOrSkin) { return "pf_character_" + characterOrSkin; }
// Number 3 gives "PF_Bullet_03".
std::string BulletTemplateName(int gameID) { return "PF_Bullet_" + Core::FormatValue(gameID, "00"); }
std::string BulletAtlasName(const std::string& character) { return "bullet_" + character + "_atlas"; }

// Four names per quality, with the colours in the same order each time: entry 4 * 1 + 1 = 5 is
// "MagicMissileGreen". Keep that order when adding names.
const std::vector<std::string>& TrailTemplates() {
  // By the weapon's quality (common, rare and super rare, legendary) and colour profile.
  static const std::vector<std::string> names = {
      "CartoonFireTorchIntenseBlue", "CartoonFireTorchIntenseGreen", "CartoonFireTorchIntensePink",
      "CartoonFireTorchIntenseYellow", "MagicMissileBlue", "MagicMissileGreen", "MagicMissilePink", "MagicMissileFire",
      "MagicMissileSoftBlue", "MagicMissileSoftGreen", "MagicMissileSoftPink", "MagicMissileSoftFire"};
  return names;
}

// With nine characters of one skin each and twelve trails, this registers 9 + 9 + 9 + 12 = 39
// templates. The builders capture their data by value, so none depends on a loop variable that is
// gone when it runs.
void RegisterRunCharacterTemplates() {
  for (const RunCharacter& character : RunCharacters()) {
    engine::Templates::Register(RunCharacterTemplate(character.character), [character](engine::SceneObject& root) {
      BuildCharacter(root, character, kRunDefaultSkin);
    });
    for (const std::string& skin : character.skins)
      engine::Templates::Register(RunCharacterTemplate(skin), [character, skin](engine::SceneObject& root) {
        BuildCharacter(root, character, skin);
      });
    // One bullet per character, outside the skin loop: a skin has no bullet template of its own.
    engine::Templates::Register(BulletTemplateName(character.gameID),
                                [character](engine::SceneObject& root) { BuildBullet(root, character); });
  }
  for (const std::string& trail : TrailTemplates())
    engine::Templates::Register(trail, [trail](engine::SceneObject& root) { BuildTrail(root, trail); });
}

}  // namespace Pelleron::Content
