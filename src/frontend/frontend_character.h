#pragma once
// The two character previews of the front end: the large animated one of the selection screen,
// with its locked and not-owned looks and the reveal effect, and the body on the main menu, one
// skin of which is shown.
#include <memory>
#include <string>
#include <vector>

#include "frontend/fe_widgets.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene_component.h"
#include "platform/skeleton.h"

namespace Pelleron {

class FrontendCharacter : public engine::ComponentBase<FrontendCharacter> {
 public:
  static constexpr const char* kRevealEffectTemplate = "ui_golden_circle_1";
  static constexpr float kRevealEffectScale = 0.7f;
  static constexpr float kSkinNotOwnedFill = 0.9f;
  // The not-owned skin's tint on a 0 to 255 scale.
  static constexpr int kNotOwnedGrey = 46;

  void Awake() override;
  void Start() override;

  void SetUnlocked(bool unlocked, bool playFX);
  void InitSkin(int skinIndex);
  void SetSkin(const std::string& skinId);
  // Repeats the tint of the skin's skeleton (`skin`) or of the body's.
  void SetFill(bool skin);
  void UnlockSkin();
  void SetActive(bool active);

  float fill() const { return m_Fill; }
  float skinFill() const { return m_SkinFill; }
  const std::string& skinId() const { return m_skinId; }
  FE_VFX_Particle* revealEffect() const { return m_skinRevealFx.get(); }
  const std::vector<engine::Ref<engine::SkeletonGraphic>>& skeletons() const { return m_Skeletons; }

  // Set in the template: one object per skin, each named by its skin id.
  std::vector<engine::Ref<engine::SceneObject>> m_skins;

 private:
  void FindSkeletons();
  void Tint(size_t skeleton, const engine::Color& color);
  void TintBody();
  void TintSkin();
  void PlayRevealEffect();

  std::vector<engine::Ref<engine::SkeletonGraphic>> m_Skeletons;
  bool m_skeletonsFound = false;
  float m_Fill = 0;
  float m_SkinFill = -1;
  std::string m_skinId;
  engine::Ref<FE_VFX_Particle> m_skinRevealFx;
};

class FrontendCharacter_FE : public engine::ComponentBase<FrontendCharacter_FE> {
 public:
  static constexpr const char* kDefaultSkin = "body";

  void Awake() override;
  void SetSkin(const std::string& id);
  void SetActive(bool state);
  void Scale(float scale);

  bool active() const { return m_Active; }
  const std::string& currentSkin() const { return m_currentSkin; }

  // Set in the template: one skeletal graphic per skin, each object named by its skin id, the
  // default one "body".
  std::vector<engine::Ref<engine::SkeletonGraphic>> m_skins;

 private:
  bool m_Active = true;
  std::string m_currentSkin;
};

}  // namespace Pelleron
