/*
 * Builds the run scene as one object tree whose root carries the run's controller. The controller
 * is added first; the camera, world containers, colliders and anchors made after it are stored in
 * its fields, so it gets them without a search by name. Registering only ties the builder to the
 * scene's name, and the tree is made when the scene system calls the builder.
 */
#include "content/mode_original_scene.h"

#include "content/run_effects.h"
#include "content/run_layers.h"
#include "ingame/in_game_controller.h"
#include "ingame/world_manager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/scene_object.h"
#include "platform/tween_animation.h"

namespace Pelleron::Content {
namespace {

using engine::SceneObject;

// A trigger box reports overlaps without stopping anything; a box that is not a trigger is solid,
// as the side walls need.
engine::BoxCollider2D* Box(SceneObject* object, engine::Vector2 size, bool trigger) {
  auto* box = object->AddComponent<engine::BoxCollider2D>();
  box->SetSize(size);
  box->SetIsTrigger(trigger);
  return box;
}

void BuildRunScene(engine::Scene&) {
  SceneObject* root = SceneObject::Create("InGameController");
  auto* controller = root->AddComponent<InGameController>();

  SceneObject* cameraObject = SceneObject::Create("Main Camera", root);
  cameraObject->SetTag("MainCamera");
  cameraObject->transform().SetPosition({0, 0, kRunCameraZ});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographicSize = kRunCameraSize;
  controller->m_screenCamera = camera;

  SceneObject* world = SceneObject::Create("World", root);
  controller->m_worldContainer = world;

  SceneObject* levels = SceneObject::Create("WorldManager", root);
  auto* manager = levels->AddComponent<WorldManager>();
  manager->m_Container = SceneObject::Create("Levels", levels);
  manager->m_CloudAnimations = BuildLevelClouds(*SceneObject::Create("Clouds", levels));
  controller->m_WorldManager = manager;

  // Sized to the camera when the run starts; what leaves it is out of the world.
  SceneObject* trigger = SceneObject::Create("WorldTrigger", root);
  trigger->SetTag(kSceneAreaTag);
  controller->m_WorldTrigger = Box(trigger, {InGameController::kReferenceWidth, InGameController::kReferenceHeight}, true);
  // Neither wall is given a position here: both start at the origin, 1 wide and 40 high, far
  // taller than the 12.8 units in view.
  SceneObject* walls = SceneObject::Create("WorldWalls", root);
  controller->m_WorldLeftCollider = Box(SceneObject::Create("LeftWall", walls), {kWallWidth, kWallHeight}, false);
  controller->m_WorldRightCollider = Box(SceneObject::Create("RightWall", walls), {kWallWidth, kWallHeight}, false);

  // With the camera's half height of 6.4 the view ends at y -6.4, so the start at -4.5 is on
  // screen and the loading place at -8 lies 1.6 below the edge.
  SceneObject* start = SceneObject::Create("PlayerStartingPosition", root);
  start->transform().SetPosition({0, kPlayerStartY, 0});
  controller->m_PlayerStartingPosition = start;
  SceneObject* loading = SceneObject::Create("PlayerLoadingPosition", root);
  loading->transform().SetPosition({0, kPlayerLoadingY, 0});
  controller->m_PlayerLoadingPositon = loading;

  controller->m_VFXSpaceContainer = SceneObject::Create("VFXSpace", root);
}

}  // namespace

void RegisterRunScene() { engine::Scenes::Register(kRunScene, BuildRunScene); }

}  // namespace Pelleron::Content
