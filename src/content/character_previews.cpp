/*
 * Registers templates that build the preview characters on demand. Each entry of PreviewCharacters
 * yields three: "angel" gives "fe_flyer_angel", "fe_fb_best_angel" and "fe_fb_ok_angel". The flyer
 * and body builders share Skins, which makes one child graphic per skin over a small rig from Rig,
 * and differ in the component they add and in whether it is given the objects or the graphics. One
 * further template builds the reveal effect.
 */
#include "content/character_previews.h"

#include <memory>

#include "frontend/fe_widgets.h"
#include "frontend/frontend_character.h"
#include "platform/renderer.h"
#include "platform/skeleton.h"
#include "platform/templates.h"

namespace Pelleron::Content {
namespace {

constexpr float kIdleSeconds = 1.5f;
constexpr float kRevealSeconds = 0.8f;
constexpr const char* kIdleAnimation = "idle";
constexpr engine::Vector2 kPreviewSize{400, 400};

// Each call makes its own data. The idle animation is entered under the constant that Skins plays,
// so the two have to stay in step.
std::shared_ptr<const engine::SkeletonData> Rig(const std::string& name) {
  auto data = std::make_shared<engine::SkeletonData>();
  data->name = name;
  data->bones = {{"root", "", 0, 0, 0, 1, 1}, {"body", "root", 0, 40, 0, 1, 1}};
  data->slots = {{"body", "body", engine::Color::white()}};
  data->skins = {"default"};
  data->animations = {{kIdleAnimation, kIdleSeconds}};
  return data;
}

// One skeletal graphic per skin, named by the skin id ("body" for the default), idling.
std::vector<engine::SkeletonGraphic*> Skins(engine::SceneObject& root, const PreviewCharacter& character) {
  // The default skin goes first, so it is entry 0 of m_skins in both builders and the character's
  // own skins follow in list order.
  std::vector<std::string> names{FrontendCharacter_FE::kDefaultSkin};
  names.insert(names.end(), character.skins.begin(), character.skins.end());
  std::vector<engine::SkeletonGraphic*> graphics;
  for (const std::string& name : names) {
    engine::SceneObject* skin = engine::SceneObject::Create(name, &root);
    skin->transform().SetSizeDelta(kPreviewSize);
    auto* graphic = skin->AddComponent<engine::SkeletonGraphic>();
    // The data must be set before the animation is started, since the animation is looked up by
    // name in it. For "angel" with the skin "angel_halo" the rig is named "angel_angel_halo".
    graphic->SetSkeletonData(Rig(character.character + "_" + name));
    graphic->AnimationState().SetAnimation(0, kIdleAnimation, true);
    graphic->raycastTarget = false;
    graphics.push_back(graphic);
  }
  return graphics;
}

void BuildFlyer(engine::SceneObject& root, const PreviewCharacter& character) {
  root.transform().SetSizeDelta(kPreviewSize);
  auto* flyer = root.AddComponent<FrontendCharacter>();
  for (engine::SkeletonGraphic* graphic : Skins(root, character)) flyer->m_skins.emplace_back(graphic->gameObject());
}

void BuildBody(engine::SceneObject& root, const PreviewCharacter& character) {
  root.transform().SetSizeDelta(kPreviewSize);
  auto* body = root.AddComponent<FrontendCharacter_FE>();
  for (engine::SkeletonGraphic* graphic : Skins(root, character)) body->m_skins.emplace_back(graphic);
}

// A golden burst that plays once when asked and then lets its object be switched off.
void BuildRevealEffect(engine::SceneObject& root) {
  auto* particles = root.AddComponent<engine::ParticleSystem>();
  particles->main.duration = kRevealSeconds;
  particles->main.loop = false;
  particles->main.startLifetime = kRevealSeconds;
  particles->main.startColor = {1, 0.84f, 0.2f, 1};
  // Creating the object must not start the burst; it waits for an explicit play.
  particles->main.playOnAwake = false;
  root.AddComponent<FE_VFX_Particle>()->m_Particles = particles;
}

}  // namespace

const std::vector<PreviewCharacter>& PreviewCharacters() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // returned reference.
  static const std::vector<PreviewCharacter> characters = {
      {"angel", {"angel_halo"}},     {"ninja", {"ninja_midnight"}},   {"heart", {"heart_candy"}},
      {"flames", {"flames_ember"}},  {"dragon", {"dragon_jade"}},     {"whale", {"whale_pearl"}},
      {"villain", {"villain_eclipse"}}, {"plane", {"plane_jet"}},
  };
  return characters;
}

void RegisterCharacterPreviewTemplates() {
  for (const PreviewCharacter& character : PreviewCharacters()) {
    // The lambda captures a copy of the character, so the registered builder does not depend on
    // the loop's reference when it runs later.
    engine::Templates::Register("fe_flyer_" + character.character,
                                [character](engine::SceneObject& root) { BuildFlyer(root, character); });
    // Both kinds use the same builder, so their objects differ only in the template name they are
    // requested by.
    for (const char* kind : {"fe_fb_best_", "fe_fb_ok_"})
      engine::Templates::Register(kind + character.character,
                                  [character](engine::SceneObject& root) { BuildBody(root, character); });
  }
  engine::Templates::Register(FrontendCharacter::kRevealEffectTemplate, BuildRevealEffect);
}

}  // namespace Pelleron::Content
