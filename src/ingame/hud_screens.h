#pragma once
// The views of the run's HUD: score, gold and distance with pause and resume (UIHUDScreen), the
// pause view's quit (UIPauseScreen) and the continue view's values (UIContinueScreen).
#include <functional>

#include "framework/controller.h"
#include "framework/event_dispatcher.h"
#include "framework/ui_view.h"
#include "ingame/hud_listeners.h"
#include "platform/image.h"
#include "platform/object.h"
#include "platform/scene_object.h"
#include "platform/text.h"

namespace Pelleron {

class GameModule;

// It has no behaviour beyond the base view.
class UIContinueScreen : public engine::ComponentBase<UIContinueScreen, Core::UIView> {
 public:
  engine::Ref<engine::Image> m_Fill;
  float m_CurrentTime = 0;
  float m_Duration = 5;
  bool m_UseDuration = false;
  engine::Ref<engine::SceneObject> m_RewardVideoBtn;
  std::function<void()> m_OnQuitCB;
};

class UIPauseScreen : public engine::ComponentBase<UIPauseScreen, Core::UIView> {
 public:
  bool m_IsQuitting = false;

  // The quit button: AppEvent.RequestQuit, once per view.
  void RequestQuit();
};

class UIHUDScreen : public engine::ComponentBase<UIHUDScreen, Core::UIView> {
 public:
  static constexpr const char* kPauseView = "PF_PauseScreen";
  static constexpr const char* kResultsView = "PF_ResultsScreen";
  static constexpr const char* kContinueView = "PF_ContinueScreen";

  // Set in the scene.
  engine::Ref<engine::SceneObject> m_PauseBtn;
  engine::Ref<engine::SceneObject> m_ResumeBtn;
  engine::Ref<engine::SceneObject> m_Overlay;
  // Found when the view wakes.
  engine::Ref<Core::UIView> m_PauseScreen;
  engine::Ref<Core::UIView> m_ResultsScreen;
  engine::Ref<UIContinueScreen> m_ContinueScreen;
  // Set in the scene.
  engine::Ref<engine::SdfText> m_TotalScore;
  engine::Ref<engine::SceneObject> m_ScoreHUD;
  engine::Ref<engine::SdfText> m_TotalGold;
  engine::Ref<engine::SdfText> m_TotalDistance;
  // The values the texts show.
  int m_cachedScore = 0;
  int m_cachedDistance = 0;
  int m_cachedGold = 0;

  void OnAwake() override;
  // The score panel per the stored setting, the texts at "0", no pause button in the first run.
  void Start() override;
  void OnUpdate(float delta) override;
  void OnDestroy() override;

  // The pause and resume buttons; each then asks the run's controller.
  void RequestPause();
  void RequestResume();
  void SetHudScoreShow(bool value);

  // The run's module while its controller lives; none before GameEvent.GameModuleAdded.
  GameModule* Module() const;

 private:
  // [0] the run's module (GameModule*).
  void OnGameModuleAdded(const Core::EventArgs& args);
  void OnPopup(const Core::EventArgs& args);
  void Refresh();

  GameModule* m_GameModule = nullptr;
  // The application's controller when the module came: the module goes with it.
  engine::Ref<Core::Controller> m_ModuleOwner;
  HudBusListeners m_listeners;
};

}  // namespace Pelleron
