/*
 * Builds the front end's scene: the controller first, then the views on one screen canvas, and
 * last a second canvas for popups. BuildScene passes a FrontendScene from builder to builder; it
 * carries the controller, the canvas and, once the primary panel exists, the pager's content. The
 * builders store the objects they make in the controller's fields, which is how the controller
 * reaches them later. Call order matters twice: later children of the canvas are drawn over
 * earlier ones, and some builders look up objects made before them.
 */
#include "content/frontend_scene.h"

#include "content/advert_buttons.h"
#include "content/loot_views.h"
#include "content/popup_templates.h"
#include "content/settings_screens.h"
#include "content/ui_parts.h"
#include "framework/bundle_manager.h"
#include "ingame/vfx_manager.h"
#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/renderer.h"
#include "platform/scene_manager.h"

namespace Pelleron::Content {
namespace {

// Portrait layout size. The canvases scale with the screen from this size, so positions and sizes
// in the view builders are in its units: a width of 720 fills the reference screen.
constexpr engine::Vector2 kReferenceScreen{720, 1280};
// Popups are drawn over every view.
constexpr int kPopupSortingOrder = 10;

engine::SceneObject* ScreenCanvas(const std::string& name, engine::SceneObject* parent, int sortingOrder) {
  engine::SceneObject* object = engine::SceneObject::Create(name, parent);
  object->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  auto* scaler = object->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = kReferenceScreen;
  return object;
}

// The endlessly scrolling picture behind the menus; the controller moves its texture.
engine::SpriteRenderer* ScrollingBackground(engine::SceneObject* parent) {
  auto* renderer = engine::SceneObject::Create("ScrollingBackground", parent)->AddComponent<engine::SpriteRenderer>();
  renderer->SetSortingLayerName("Default");
  // Far below the orders 0 and 10 of the two canvases, so the picture stays behind the menus.
  renderer->sortingOrder = -100;
  renderer->SetSprite(Core::BundleManager::LoadAsset<engine::Sprite>(FrontendController::kSharedBundle, kBackgroundSprite));
  renderer->SetSharedMaterial(
      Core::BundleManager::LoadAsset<engine::Material>(FrontendController::kSharedBundle, kBackgroundMaterial));
  return renderer;
}

void BuildScene(engine::Scene&) {
  // The effects manager plays the menus' sounds and their buttons' press; it is kept across scenes.
  VFXManager::Instance();
  // The controller first: widgets that read its current character at their start see the stored one.
  engine::SceneObject* root = engine::SceneObject::Create("FrontendController");
  auto* controller = root->AddComponent<FrontendController>();
  // The popup templates are handed over by name, so no popup is built together with the scene.
  controller->m_LoadingPopupTemplate = kLoadingPopupTemplate;
  controller->m_RewardPopupTemplate = kRewardPopupTemplate;
  controller->m_UpgradePopupTemplate = kUpgradePopupTemplate;
  controller->m_ExitPopupTemplate = kExitAppPopupTemplate;
  controller->m_ScrollingBackground = ScrollingBackground(root);

  FrontendScene scene;
  scene.controller = controller;
  scene.canvas = ScreenCanvas("Canvas", root, 0);

  // Comes before BuildLootAndHints, which searches the canvas for the menu and its loot button.
  BuildMainMenu(scene);
  BuildMenuExperience(scene);
  AddAdvertButtons(scene);

  // Shown behind the primary panel while it is open.
  engine::SceneObject* background = engine::SceneObject::Create("UIBG", scene.canvas);
  // Made after the main menu and before the primary panel, so when it is switched on it covers the
  // menu and leaves the panel in front.
  Stretch(*background);
  background->AddComponent<engine::Image>()->SetColor({0.05f, 0.08f, 0.2f, 0.95f});
  background->SetActive(false);
  controller->m_UIBG = background;

  engine::SceneObject* flyers = engine::SceneObject::Create("Flyers", scene.canvas);
  flyers->transform().SetAnchoredPosition({0, 200});
  controller->m_3DFlyerContainer = flyers;

  BuildPrimaryPanel(scene);
  BuildSettingsScreens(scene);
  BuildAchievementsScreens(scene);
  BuildLootAndHints(scene);

  // The container stands on a canvas of its own with order 10 against the views' 0, so a popup
  // covers the views however late one of them was added.
  engine::SceneObject* popups = engine::SceneObject::Create("Popups", ScreenCanvas("PopupCanvas", root, kPopupSortingOrder));
  Stretch(*popups);
  controller->m_popupContainer = popups;
}

}  // namespace

void RegisterFrontendScene() { engine::Scenes::Register(kFrontendScene, BuildScene); }

}  // namespace Pelleron::Content
