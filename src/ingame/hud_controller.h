#pragma once
// The controller of the run's overlay scene "ingame_hud": the boss warning, the onboarding
// "tap to start" prompt and the results popup. The run's controller takes the HUD's canvas,
// effect containers and combo anchor from it when the run starts.
#include "framework/controller.h"
#include "framework/event_dispatcher.h"
#include "ingame/hud_listeners.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/tween_animation.h"

namespace Pelleron {

class HUDController : public Core::AddativeController {
 public:
  static constexpr const char* kResultsView = "PF_ResultsScreen";
  static constexpr const char* kBossWarningSound = "major_alert";

  float m_BossIntroTimer = 0;
  bool m_BossIntro = false;
  // Set in the scene.
  engine::Ref<engine::SceneObject> m_UICanvas;
  engine::Ref<engine::SceneObject> m_VFXContainer;
  engine::Ref<engine::SceneObject> m_SFXContainer;
  engine::Ref<engine::SceneObject> m_VFXComboPosition;
  engine::Ref<engine::SceneObject> m_PauseBtn;
  engine::Ref<engine::SceneObject> m_DangerContainer;
  engine::Ref<engine::SceneObject> m_OnboardingTapToStart;
  engine::Ref<engine::TweenAnimation> m_BossWarningOn;
  engine::Ref<engine::TweenAnimation> m_BossWarningOff;

  engine::SceneObject* GetCanvas() const { return m_UICanvas.get(); }
  engine::SceneObject* GetVFXContainer() const { return m_VFXContainer.get(); }
  engine::SceneObject* GetSFXContainer() const { return m_SFXContainer.get(); }
  engine::SceneObject* GetComboPosition() const { return m_VFXComboPosition.get(); }

  void HideBossWarning();

  // The boss warning counts down in scaled time.
  void Update() override;
  void OnDestroy() override;

 protected:
  engine::Routine RunStart() override;

 private:
  // [0] the popup's name, [1] the run record (GameSession* or GameSession).
  void OnPopup(const Core::EventArgs& args);
  // [0] the warning's duration in seconds (float).
  void OnBossIntro(const Core::EventArgs& args);
  // The run record's updates reach the HUD's texts through the module each frame instead.
  void OnSessionUpdated(const Core::EventArgs& /*args*/) {}
  // [1] 1 shows the prompt (an int), anything else hides it.
  void OnOnboarding(const Core::EventArgs& args);

  HudBusListeners m_listeners;
};

}  // namespace Pelleron
