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
#include <vector>

#include "data/character_data_model.h"
#include "framework/controller.h"
#include "framework/swiper_input.h"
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
  void QuitGame(bool endSession);
  void SaveGameProgress(std::function<void(bool)> onFinishCB = nullptr);
  void UnloadHUD() {}
  void OnSpecialRampage(bool /*state*/, float /*duration*/) {}

 protected:
  engine::Routine RunStart() override;
};

}  // namespace Pelleron
