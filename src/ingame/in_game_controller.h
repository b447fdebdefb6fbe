#pragma once
// The main controller of the run scene "mode_original": it takes the switch that starts a run,
// fits the world to the camera, makes the run's input and run modules, starts the fly-in, runs
// onboarding, pause and resume and the combo counter, changes the level after a boss, saves the
// run when the results are asked for, and leaves the run (home, quit, retry) by a scene switch.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/character_data_model.h"
#include "framework/controller.h"
#include "framework/event_dispatcher.h"
#include "framework/swiper_input.h"
#include "ingame/game_director.h"
#include "ingame/ig_world_handler.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics2d.h"
#include "platform/routine.h"
#include "platform/scene_object.h"

namespace Pelleron {

class GameModule;
class WorldManager;
class ComboText;

class InGameController : public Core::MainController {
 public:
  static constexpr float kReferenceWidth = 7.2f;
  static constexpr float kReferenceHeight = 12.8f;
  static constexpr float kBaseWorldSpeed = 1.1f;
  static constexpr const char* kHudScene = "ingame_hud";
  static constexpr const char* kHudTag = "HUD";
  static constexpr const char* kRunScene = "mode_original";
  static constexpr const char* kRunBundle = "mode_original";
  static constexpr const char* kHomeScene = "frontend_scene";
  static constexpr const char* kSharedBundle = "shared";
  static constexpr const char* kAnimationsBundle = "animations";
  static constexpr const char* kFormationTemplate = "pf_simple_wave";
  static constexpr const char* kComboEffect = "combo_persist";
  static constexpr const char* kComboNumberField = "number";
  static constexpr const char* kResultsPopup = "PF_ResultsScreen";

  InGameController();
  ~InGameController() override;

  // Set in the scene.
  engine::Ref<engine::Camera> m_screenCamera;
  engine::Ref<engine::SceneObject> m_worldContainer;
  engine::Ref<WorldManager> m_WorldManager;
  engine::Ref<engine::BoxCollider2D> m_WorldTrigger;
  engine::Ref<engine::BoxCollider2D> m_WorldLeftCollider;
  engine::Ref<engine::BoxCollider2D> m_WorldRightCollider;
  engine::Ref<engine::SceneObject> m_PlayerStartingPosition;
  engine::Ref<engine::SceneObject> m_PlayerLoadingPositon;
  engine::Ref<engine::SceneObject> m_VFXSpaceContainer;

  // Engine hooks.
  void LateUpdate() override;
  void OnDestroy() override;
  // [0] the level's scene name, [1] a position (not read), [2] optional: the tutorial flag.
  engine::Routine OnSceneLoad(std::vector<std::any> data) override;

  engine::SpriteAtlas* GetAtlas(const std::string& atlasName) const;
  void LoadLevel(const std::string& selectedLevel);
  void RequestPause();
  void RequestResume();
  // On: the weapon fires and input is taken; off: firing stops and input is refused.
  void HandleInput(bool state);
  // The same as the home request.
  void QuitGame(bool endSession);
  // The session-end request with the run's record; `onFinishCB` gets its success.
  void SaveGameProgress(std::function<void(bool)> onFinishCB = nullptr);
  void UnloadHUD() {}
  void OnSpecialRampage(bool /*state*/, float /*duration*/) {}

  // The world's height and scale against the 7.2 x 12.8 reference, shared by every run.
  static float WorldHeight() { return s_height; }
  static engine::Vector2 WorldScale() { return s_scale; }

  GameModule* Module() const { return m_GameModule; }
  Core::SwiperInput* Input() const { return m_Input; }
  IG_WorldHandler* WorldHandler() const { return m_WorldHandler.get(); }
  const std::shared_ptr<CharacterDataModel::Character>& Character() const { return m_Character; }
  engine::SceneObject* UICanvas() const { return m_UICanvas.get(); }
  engine::SceneObject* UIVFXContainer() const { return m_UIVFXContainer.get(); }
  engine::SceneObject* SFXContainer() const { return m_SFXContainer.get(); }
  ComboText* Combo() const { return m_ComboText.get(); }
  bool IsPaused() const { return m_IsPaused; }
  bool IsTutorial() const { return m_IsTutorial; }
  bool IsQuitting() const { return m_isQuitting; }
  bool SaveInProgress() const { return m_SaveInProgress; }
  const std::string& Level() const { return m_Level; }
  // Empty while the run can start; else the reason it could not.
  const std::string& StartFailure() const { return m_StartFailure; }

 protected:
  engine::Routine RunStart() override;

 private:
  // The start steps after the base start; false (the reason kept) when the run cannot start.
  bool SetUpRun();
  bool TakeHUD();
  void SetUpWorld();
  bool LoadModules();
  void AddListeners();
  void RemoveListeners();
  void LoadAtlases();
  // The level and tutorial flag of the switch's values; a damaged value gives the starter level.
  void ReadSwitchValues(const std::vector<std::any>& data);

  void OnLoadingComplete();
  void OnStartGame();
  void OnOnboarding(const Core::EventArgs& args);
  void OnPause();
  void OnResume();
  void OnFatalAttack();
  void OnGameCombo(int previous, int current);
  void OnNextLevel(float duration);
  void OnPopup(const Core::EventArgs& args);
  void OnLeave(bool retry);
  engine::Routine LeaveRoutine(bool retry);
  // After a failed start: home once the switch that brought the run has ended.
  engine::Routine LeaveAfterFailure();
  void Fail(const std::string& reason, bool logged = false);
  // Firing and input stay off once the fatal hit has come.
  bool CharacterAlive() const;

  static void PhysicsRuns(bool on);

  static inline float s_height = kReferenceHeight;
  static inline engine::Vector2 s_scale{1, 1};

  std::unique_ptr<IG_WorldHandler> m_WorldHandler;
  Core::SwiperInput* m_Input = nullptr;
  GameModule* m_GameModule = nullptr;
  std::shared_ptr<CharacterDataModel::Character> m_Character;
  engine::Ref<engine::SceneObject> m_UICanvas;
  engine::Ref<engine::SceneObject> m_UIVFXContainer;
  engine::Ref<engine::SceneObject> m_SFXContainer;
  bool m_isQuitting = false;
  bool m_IsPaused = false;
  std::string m_LevelBundle;
  float m_baseWorldSpeed = kBaseWorldSpeed;
  bool m_SaveInProgress = false;
  bool m_IsTutorial = false;
  engine::Ref<ComboText> m_ComboText;
  engine::Ref<engine::SceneObject> m_ComboPosition;
  std::map<std::string, engine::Ref<engine::SpriteAtlas>> m_atlasDict;
  bool moduleUpdated = false;
  bool moduleLoaded = false;

  std::string m_Level;
  std::string m_StartFailure;
  bool m_comboMissing = false;
  std::vector<std::pair<Core::EnumEventKey, Core::EventListener>> m_listeners;
  bool m_listening = false;
  HubListener m_onFatal;
  HubListener m_onNextLevel;
  HubListener m_onCombo;
  HubListener m_onRampage;
};

}  // namespace Pelleron
