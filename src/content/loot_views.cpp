/*
 * Registers the templates of the loot popup and its treasure tile, and adds the loot button's
 * states and the onboarding hints to the front end's scene. The popup receives the tile template
 * and a row to hold the tiles; a press on a tile goes to the tile's own component.
 * BuildLootAndHints runs on a scene whose main menu already stands, finds the loot button there by
 * name, and gives the controller the popup's template name and the onboarding object.
 */
#include "content/loot_views.h"

#include "content/results_views.h"
#include "content/ui_parts.h"
#include "framework/bundle_manager.h"
#include "frontend/loot_popup.h"
#include "frontend/onboarding.h"
#include "platform/image.h"
#include "platform/layout_group.h"
#include "platform/templates.h"
#include "platform/ui_control.h"

namespace Pelleron::Content {
namespace {

void BuildTreasureTile(engine::SceneObject& root) {
  root.transform().SetSizeDelta({200, 220});
  auto* tile = root.AddComponent<UITreasureReward>();
  root.AddComponent<engine::Image>()->SetColor({1, 1, 1, 0.2f});
  tile->m_button = root.AddComponent<engine::Button>();
  tile->m_reward = LootChest(&root, 180);
  // Clicks go through a handle, so one that comes after the tile is gone does nothing. Otherwise
  // the press is reported first and the reward is collected in the same click.
  engine::Ref<UITreasureReward> self(tile);
  tile->m_button->onClick.AddListener([self] {
    if (!self) return;
    self->OnButtonPressed();
    self->Collect();
  });
}

void BuildLootPopup(engine::SceneObject& root) {
  Backdrop(root);
  engine::Ref<LootPopup> popup(root.AddComponent<LootPopup>());
  // Looked up when the popup is built, not when it is registered, so the tile template must be
  // registered by then.
  popup->m_template = Core::BundleManager::LoadAsset<engine::Template>(FrontendController::kSharedBundle, kTreasureTileTemplate);
  Label("Title", &root, {0, 300}, "UI_LOOT", 48);
  // The row has no width of its own; the layout centres the tiles on it. Three tiles of 200 with
  // gaps of 20 take 640, from -320 to 320, which fits the 720 wide screen. Expansion is off, so
  // the tiles are not spread apart.
  engine::SceneObject* row = Child("Tiles", &root, {0, 0}, {0, 240});
  auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = 20;
  layout->childAlignment = engine::TextAnchor::MiddleCenter;
  layout->childForceExpandWidth = false;
  layout->childForceExpandHeight = false;
  popup->m_SelectionContainer = row;
  PunchButton("Close", &root, {0, -320}, "", [popup] {
    if (popup) popup->Close();
  });
}

// A hint object: a marker next to what the player should press.
engine::SceneObject* HintMarker(const std::string& name, engine::SceneObject* parent, engine::Vector2 position) {
  engine::SceneObject* marker = Child(name, parent, position, {80, 80});
  // Takes no pointer input, so a marker lying over a button does not swallow the press.
  marker->AddComponent<engine::Image>()->raycastTarget = false;
  marker->SetActive(false);
  return marker;
}

// Adds the group to the onboarding object, gives it the hint to enable, and lists it under its
// save key. The key is read straight after the component is added, so a Group type must have
// m_SaveKey set from the start, and it must derive from FE_Onboarding_Group.
template <class Group>
Group* AddGroup(FE_Onboarding& onboarding, engine::SceneObject* hint) {
  auto* group = onboarding.gameObject()->AddComponent<Group>();
  group->m_Enable.emplace_back(hint);
  onboarding.m_Onboarding.emplace_back(group->m_SaveKey, engine::Ref<FE_Onboarding_Group>(group));
  return group;
}

}  // namespace

void RegisterLootPopupTemplates() {
  engine::Templates::Register(kTreasureTileTemplate, BuildTreasureTile);
  engine::Templates::Register(kLootPopupTemplate, BuildLootPopup);
}

void BuildLootAndHints(FrontendScene& scene) {
  FrontendController* controller = scene.controller;
  controller->m_LootPopupTemplate = kLootPopupTemplate;

  // Both lookups may come back null. Without the loot button its two states are skipped, and
  // without the menu the hints are placed on the canvas.
  engine::SceneObject* menu = scene.canvas->Find("UIFrontEndMain");
  engine::SceneObject* lootButton = menu ? menu->Find("Loot") : nullptr;
  if (lootButton) {
    auto* looks = lootButton->AddComponent<FE_LootButton>();
    looks->m_Ready = Child("Ready", lootButton, {110, 40}, {40, 40});
    looks->m_Ready->AddComponent<engine::Image>()->raycastTarget = false;
    looks->m_NotReady = Child("NotReady", lootButton, {110, 40}, {40, 40});
    looks->m_NotReady->AddComponent<engine::Image>()->SetColor({0.5f, 0.5f, 0.5f, 1});
  }

  engine::SceneObject* hints = Child("Onboarding", controller->gameObject(), {0, 0}, {0, 0});
  auto* onboarding = hints->AddComponent<FE_Onboarding>();
  controller->m_Onboarding = onboarding;
  engine::SceneObject* hintParent = menu ? menu : scene.canvas;
  // The loot hint is itself a button that opens the loot popup.
  engine::SceneObject* lootHint = HintMarker("LootHint", hintParent, {-230, -40});
  // Turns back on what HintMarker switched off; otherwise the button added next would get no
  // presses.
  lootHint->GetComponent<engine::Image>()->raycastTarget = true;
  lootHint->AddComponent<engine::Button>()->onClick.AddListener([] {
    if (FrontendController* live = FrontendController::Instance()) live->OnLootOnboarding_Pressed();
  });
  AddGroup<FE_Onboarding_Loot>(*onboarding, lootHint);
  AddGroup<FE_Onboarding_Equip>(*onboarding, HintMarker("EquipHint", hintParent, {0, -180}));
  // Placed on the canvas and not in the menu, so this hint does not depend on the menu view being
  // visible.
  AddGroup<FE_Onboarding_StoreReview>(*onboarding, HintMarker("ReviewHint", scene.canvas, {0, 0}));
}

}  // namespace Pelleron::Content
