/*
 * Shows character previews, with tints for what is locked or not owned, a switch between skin
 * objects and a reveal effect. Skeletons are searched once, by Awake or by the first call that
 * needs them, so state can be set before the object wakes. Skeleton 0 is treated as the body and 1
 * as the skin; the fill fields remember the state and the tint methods turn it into colours.
 * FrontendCharacter_FE is a simpler variant that only switches and scales objects.
 */
#include "frontend/frontend_character.h"

#include "app/app.h"
#include "framework/bundle_manager.h"
#include "frontend/fe_widgets.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/renderer.h"

namespace Pelleron {
namespace {

// Maps 0 to 255 onto 0 to 1 with full alpha; level 51 gives 0.2 in each channel.
engine::Color Grey(int level) {
  const float v = static_cast<float>(level) / 255.0f;
  return {v, v, v, 1};
}

bool UserOwnsSkin(const std::string& skinId) {
  const App* app = App::getInstance();
  return app && app->UserData && app->UserData->HasSkin(skinId);
}

}  // namespace

void FrontendCharacter::FindSkeletons() {
  // A flag instead of a test for an empty list, so a preview without skeletons is not searched
  // again on each call.
  if (m_skeletonsFound) return;
  m_skeletonsFound = true;
  m_Skeletons.clear();
  if (!m_skins.empty()) {
    for (engine::SkeletonGraphic* graphic : gameObject()->GetComponentsInChildren<engine::SkeletonGraphic>(true))
      m_Skeletons.emplace_back(graphic);
  } else if (auto* graphic = gameObject()->GetComponentInChildren<engine::SkeletonGraphic>(true)) {
    m_Skeletons.emplace_back(graphic);
  }
  // SetUnlocked tints only when the fill changes, so the body needs its first colour from here.
  TintBody();
}

// A missing skeleton is ignored, so tinting the skin of a preview with one skeleton has no effect.
void FrontendCharacter::Tint(size_t skeleton, const engine::Color& color) {
  if (skeleton < m_Skeletons.size() && m_Skeletons[skeleton]) m_Skeletons[skeleton]->SetColor(color);
}

void FrontendCharacter::TintBody() { Tint(0, m_Fill == 0 ? engine::Color::white() : engine::Color(0, 0, 0, 1)); }

// Only zero or not zero counts here; the size of the fill does not grade the grey.
void FrontendCharacter::TintSkin() { Tint(1, m_SkinFill == 0 ? engine::Color::white() : Grey(kNotOwnedGrey)); }

void FrontendCharacter::Awake() { FindSkeletons(); }

void FrontendCharacter::Start() {
  auto* effect = Core::BundleManager::LoadAsset<engine::Template>("shared", kRevealEffectTemplate);
  engine::SceneObject* object = effect ? effect->Instantiate(gameObject()) : nullptr;
  if (!object) {
    engine::Log::Error(std::string("The reveal effect \"") + kRevealEffectTemplate +
                       "\" is missing from bundle \"shared\"; previews reveal without it");
    return;
  }
  object->transform().SetLocalPosition({0, 0, 0});
  object->transform().SetLocalScale({kRevealEffectScale, kRevealEffectScale, kRevealEffectScale});
  // Kept inactive until PlayRevealEffect needs it.
  object->SetActive(false);
  m_skinRevealFx = object->GetComponent<FE_VFX_Particle>();
  if (!m_skinRevealFx) engine::Log::Error(std::string("The reveal effect \"") + kRevealEffectTemplate + "\" plays no particles");
}

void FrontendCharacter::PlayRevealEffect() {
  FE_VFX_Particle* effect = m_skinRevealFx.get();
  // Covers a missing template as well as a call made before Start; the state change still happens,
  // just without the effect.
  if (!effect) return;
  // The effect switches its own object off when its particles end, so each reveal must switch it
  // on again.
  effect->gameObject()->SetActive(true);
  effect->Play(true);
}

void FrontendCharacter::SetUnlocked(bool unlocked, bool playFX) {
  FindSkeletons();
  const float fill = unlocked ? 0.0f : 1.0f;
  // An exact comparison is enough, as this method stores nothing but 0 and 1. The effect below
  // plays even if the state did not change.
  if (fill != m_Fill) {
    m_Fill = fill;
    TintBody();
  }
  if (playFX) PlayRevealEffect();
}

void FrontendCharacter::InitSkin(int skinIndex) {
  FindSkeletons();
  // An index past the last skin leaves the skins as they are.
  if (skinIndex < 0 || static_cast<size_t>(skinIndex) >= m_skins.size()) return;
  for (size_t i = 0; i < m_skins.size(); ++i)
    if (m_skins[i]) m_skins[i]->SetActive(i == static_cast<size_t>(skinIndex));
}

void FrontendCharacter::SetSkin(const std::string& skinId) {
  if (m_skins.empty() || skinId == m_skinId) return;
  for (const auto& skin : m_skins)
    if (skin) skin->SetActive(false);
  // Remembered before the search, so an id without an object is not searched for again on the next
  // call.
  m_skinId = skinId;
  engine::SceneObject* shown = nullptr;
  for (const auto& skin : m_skins)
    if (skin && skin->name() == skinId) {
      shown = skin.get();
      break;
    }
  // No object carries this name, so the first skin stands in and the skin tint stays as it was.
  if (!shown) {
    if (m_skins[0]) m_skins[0]->SetActive(true);
    return;
  }
  shown->SetActive(true);
  // Ownership is read only when the skin changes, because a repeated id returns at the top.
  const float fill = UserOwnsSkin(skinId) ? 0.0f : kSkinNotOwnedFill;
  if (fill != m_SkinFill) {
    m_SkinFill = fill;
    FindSkeletons();
    TintSkin();
  }
}

// Applies the stored fill again to the skin or the body; it does not alter the fill itself.
void FrontendCharacter::SetFill(bool skin) {
  FindSkeletons();
  if (skin) TintSkin();
  else TintBody();
}

void FrontendCharacter::UnlockSkin() {
  FindSkeletons();
  // SetSkin skips the id already shown and would not notice the new ownership, so the fill is
  // cleared here.
  m_SkinFill = 0;
  TintSkin();
  PlayRevealEffect();
}

void FrontendCharacter::SetActive(bool active) { gameObject()->SetActive(active); }

void FrontendCharacter_FE::Awake() {
  // With fewer than two skins there is nothing to switch. Otherwise the second skin ends up hidden
  // and the others shown.
  if (m_skins.size() < 2) return;
  for (const auto& skin : m_skins)
    if (skin) skin->gameObject()->SetActive(true);
  if (m_skins[1]) m_skins[1]->gameObject()->SetActive(false);
}

void FrontendCharacter_FE::SetSkin(const std::string& id) {
  if (id == m_currentSkin || m_skins.size() < 2) return;
  m_currentSkin = id;
  // An empty id stands for the default skin. An id that matches no object name hides every skin,
  // with no fallback to the first.
  const std::string shown = id.empty() ? std::string(kDefaultSkin) : id;
  for (const auto& skin : m_skins)
    if (skin) skin->gameObject()->SetActive(skin->gameObject()->name() == shown);
}

void FrontendCharacter_FE::SetActive(bool state) {
  // Compares with the component's own flag, not with the object's real state, so activation
  // changed from elsewhere goes unnoticed.
  if (state == m_Active) return;
  m_Active = state;
  gameObject()->SetActive(state);
}

void FrontendCharacter_FE::Scale(float scale) { gameObject()->transform().SetLocalScale({scale, scale, scale}); }

}  // namespace Pelleron
