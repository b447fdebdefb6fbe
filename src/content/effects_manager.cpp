#include "content/effects_manager.h"

#include <string>

#include "app/sfx_manager.h"
#include "framework/bundle_manager.h"
#include "framework/enum_name.h"
#include "ingame/particle_vfx.h"
#include "ingame/text_vfx.h"
#include "ingame/vfx.h"
#include "ingame/vfx_manager.h"
#include "platform/renderer.h"
#include "platform/templates.h"
#include "platform/text.h"
#include "platform/tween_animation.h"
#include "ui/ui_localise_label.h"

namespace Pelleron::Content {
namespace {

constexpr const char* kEffectsBundle = "shared";

// A particle effect of the World table. One-shots free themselves when their particles are gone;
// looping ones (the character's magnet and shield) run until their owner stops them. Coloured ones
// take the character's colour; lit ones flash a light that fades over its first moments.
struct WorldEffectLook {
  const char* name;
  float emitSeconds;
  float particleSeconds;
  bool loop;
  bool coloured;
  bool lit;
};
constexpr WorldEffectLook kWorldEffects[] = {
    {"death_smoke", 0.3f, 0.6f, false, false, true},          // an enemy or the player destroyed
    {"death_smoke_bullet", 0.1f, 0.3f, false, false, false},  // a boss bullet gone with its boss
    {"collect_bounty", 0.1f, 0.35f, false, false, true},      // a collectable taken
    {"stars_sparkle", 0.3f, 0.5f, false, true, false},        // the weapon's firing pattern changed
    {"magnet", 1.0f, 0.5f, true, true, false},                // a magnet pulling collectables
    {"shield", 1.0f, 0.4f, true, true, false},                // the rampage's shield
};

void BuildWorldEffect(engine::SceneObject& effect, const WorldEffectLook& look) {
  auto* particles = effect.AddComponent<engine::ParticleSystem>();
  particles->main.duration = look.emitSeconds;
  particles->main.startLifetime = look.particleSeconds;
  particles->main.loop = look.loop;
  if (look.lit) effect.AddComponent<engine::Light>()->intensity = 1.5f;
  ParticleVFX* vfx = nullptr;
  if (look.coloured) {
    auto* coloured = effect.AddComponent<ColoredParticleVFX>();
    coloured->m_PrimaryParticle = particles;
    vfx = coloured;
  } else {
    vfx = effect.AddComponent<ParticleVFX>();
  }
  vfx->m_Location = SpaceLocation::World;
  vfx->m_usingLights = look.lit;
}

// A text effect of the UI table: its fields under a container that pops and rises, freed when the
// rise ends. A keyed field shows a language-table key (given here, or by whoever plays it); a plain
// one shows what it is given as it is.
struct TextEffectLook {
  const char* name;
  const char* field;
  bool keyed;
  const char* key;
  SFXFile sound;
  float rise;
  float riseSeconds;
};
constexpr TextEffectLook kTextEffects[] = {
    {"small_text", "text", false, "", SFXFile::none, 0.6f, 0.7f},                               // a mob's points
    {"text_fx_tip", "text", true, "", SFXFile::none, 0.8f, 1.2f},                               // the praise
    {"magnet_powerup", "text", true, "magnet_powerup", SFXFile::power_up_1, 1.0f, 1.0f},        // power-ups
    {"doubletake_powerup", "text", true, "doubletake_powerup", SFXFile::power_up_2, 1.0f, 1.0f},
    {"rampage_powerup", "text", true, "rampage_powerup", SFXFile::power_up_2, 1.0f, 1.0f},
};
constexpr float kTextPop = 0.3f;
constexpr float kTextPopSeconds = 0.25f;
constexpr float kTextSize = 40;

void BuildTextEffect(engine::SceneObject& effect, const TextEffectLook& look) {
  auto* text = effect.AddComponent<TextVFX>();
  text->m_Location = SpaceLocation::UI;
  text->m_AudioFile = look.sound;
  engine::SceneObject* container = engine::SceneObject::Create("Tweens", &effect);
  text->m_TweenContainer = container;
  auto* pop = container->AddComponent<engine::TweenAnimation>();
  pop->kind = engine::TweenKind::PunchScale;
  pop->endValue = {kTextPop, kTextPop, kTextPop};
  pop->duration = kTextPopSeconds;
  pop->autoPlay = false;
  auto* rise = container->AddComponent<engine::TweenAnimation>();
  rise->kind = engine::TweenKind::LocalMove;
  rise->endValue = {0, look.rise, 0};
  rise->duration = look.riseSeconds;
  rise->autoPlay = false;
  // The handle is pointed at each pooled copy's own effect when the template is copied.
  rise->AddOnComplete([effectRef = engine::Ref<TextVFX>(text)] {
    if (TextVFX* owner = effectRef.get()) owner->OnComplete();
  });
  engine::SceneObject* field = engine::SceneObject::Create(look.field, container);
  auto* sdf = field->AddComponent<engine::SdfText>();
  sdf->fontSize = kTextSize;
  if (look.keyed) field->AddComponent<UILocaliseLabel>()->SetSceneKey(look.key);
  text->m_Texts.Set(look.field, sdf);
}

// The run's combo counter: a persistent text that stays until the run's controller frees it; its
// number punches on each bump.
constexpr const char* kComboEffect = "combo_persist";
constexpr float kComboBump = 0.35f;
constexpr float kComboBumpSeconds = 0.2f;

void BuildComboEffect(engine::SceneObject& effect) {
  auto* combo = effect.AddComponent<ComboText>();
  combo->m_Location = SpaceLocation::UI;
  combo->m_IsPersistent = true;
  engine::SceneObject* fx = engine::SceneObject::Create("FX", &effect);
  combo->m_TweenContainer = fx;
  auto* bump = fx->AddComponent<engine::TweenAnimation>();
  bump->kind = engine::TweenKind::PunchScale;
  bump->endValue = {kComboBump, kComboBump, kComboBump};
  bump->duration = kComboBumpSeconds;
  bump->id = "bump";
  bump->autoPlay = false;
  engine::SceneObject* number = engine::SceneObject::Create("number", fx);
  auto* sdf = number->AddComponent<engine::SdfText>();
  sdf->fontSize = kTextSize * 1.5f;
  combo->m_Texts.Set("number", sdf);
}

engine::SceneObject* TableEntry(engine::SceneObject& root, const std::string& name) {
  engine::SceneObject* entry = engine::SceneObject::Create(name, &root);
  entry->SetActive(false);
  return entry;
}

// The three tables: the run's world and UI effects, and one sound entry per named sound effect
// with its clip of the same name in bundle "shared".
void BuildEffectsManager(engine::SceneObject& root) {
  auto* manager = root.AddComponent<VFXManager>();
  for (const WorldEffectLook& look : kWorldEffects) {
    engine::SceneObject* effect = TableEntry(root, look.name);
    BuildWorldEffect(*effect, look);
    manager->m_WorldFX.Set(look.name, effect);
  }
  for (const TextEffectLook& look : kTextEffects) {
    engine::SceneObject* effect = TableEntry(root, look.name);
    BuildTextEffect(*effect, look);
    manager->m_UIFX.Set(look.name, effect);
  }
  engine::SceneObject* combo = TableEntry(root, kComboEffect);
  BuildComboEffect(*combo);
  manager->m_UIFX.Set(kComboEffect, combo);
  for (const auto& entry : EnumEntries(SFXFile{})) {
    if (entry.value == SFXFile::none) continue;
    const std::string name(entry.name);
    engine::SceneObject* sound = TableEntry(root, name);
    auto* sfx = sound->AddComponent<SFX>();
    sfx->m_Location = SpaceLocation::SFX;
    sfx->m_Clip = Core::BundleManager::LoadAsset<engine::AudioClip>(kEffectsBundle, name);
    manager->m_SFX.Set(name, sound);
  }
}

}  // namespace

void RegisterEffectsManagerTemplate() { engine::Templates::Register("VFX_Manager", BuildEffectsManager); }

}  // namespace Pelleron::Content
