/*
 * Builds the advert buttons from scene objects and hands their parts to UIAdvertisementButton.
 * AddAdvertButtons makes the row and calls BuildAdvertButton for each rule. The component sits on
 * the root and both faces sit in a container below it, so the container can be hidden without
 * switching off the component's own object.
 */
#include "content/advert_buttons.h"

#include "content/ui_parts.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/text.h"

namespace Pelleron::Content {

UIAdvertisementButton* BuildAdvertButton(engine::SceneObject* parent, const std::string& key, AdPlacementType placement,
                                         engine::Vector2 position) {
  // The button wakes once every reference is set, as a scene's would.
  engine::Engine::BeginBuild();
  engine::SceneObject* root = Child("Advert_" + key, parent, position, {300, 120});
  engine::SceneObject* container = Child("Container", root, {0, 0}, {300, 120});
  auto* button = root->AddComponent<UIAdvertisementButton>();
  button->m_key = key;
  button->placementType = placement;
  button->m_container = container;

  // The callback keeps a reference it can test instead of a raw pointer, so a press after the
  // component is gone does nothing.
  engine::Ref<UIAdvertisementButton> self(button);
  UIPunchClick* press = PunchButton("Enabled", container, {0, 0}, "", [self] {
    if (self) self->OnButtonPressed();
  });
  engine::SceneObject* enabled = press->gameObject();
  button->m_enabled = enabled;
  button->m_rewardIcon = Child("Icon", enabled, {-100, 0}, {64, 64})->AddComponent<engine::Image>();
  engine::SceneObject* amount = Child("Amount", enabled, {0, 10}, {120, 50});
  button->m_amountTxt = amount->AddComponent<engine::SdfText>();
  button->m_infoTxt = Label("Info", enabled, {0, -35}, "", 24);

  engine::SceneObject* pending = Child("Pending", container, {0, 0}, {300, 120});
  pending->AddComponent<engine::Image>()->SetColor({0.5f, 0.5f, 0.5f, 1});
  button->m_pending = pending;
  button->m_pendingTxt = Label("Text", pending, {0, 0}, UIAdvertisementButton::kLoadingKey, 28);
  // Pairs with BeginBuild, so a return added between the two would leave the build open.
  engine::Engine::EndBuild();
  return button;
}

void AddAdvertButtons(FrontendScene& scene) {
  // The menu has to exist already for the row to land on it; otherwise the row goes straight onto
  // the canvas.
  engine::SceneObject* menu = scene.canvas->Find("UIFrontEndMain");
  engine::SceneObject* row = Child("AdvertButtons", menu ? menu : scene.canvas, {0, -420}, {680, 130});
  // With centred pivots the 300 wide buttons cover -320 to -20 and 20 to 320, which leaves a gap
  // of 40 and fits the 680 wide row.
  BuildAdvertButton(row, kFreeGoldAdvert, AdPlacementType::RewardVideo, {-170, 0});
  BuildAdvertButton(row, kFreePearlsAdvert, AdPlacementType::RewardVideo, {170, 0});
}

}  // namespace Pelleron::Content
