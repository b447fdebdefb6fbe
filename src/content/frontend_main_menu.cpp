// The main menu: the bottom view of the front end's stack.
#include <string>

#include "content/frontend_scene.h"
#include "content/menu_views.h"
#include "content/ui_parts.h"
#include "frontend/punch_click.h"
#include "frontend/ui_button.h"
#include "platform/image.h"
#include "platform/text.h"

namespace Pelleron::Content {
namespace {

// A main-menu press goes to the live controller, which the press may outlive.
std::function<void()> OnController(void (FrontendController::*action)()) {
  // Captures only the member-function pointer and asks for the live controller at the moment of
  // the press. When there is no controller any more, the press does nothing; a captured controller
  // pointer would dangle there.
  return [action] {
    if (FrontendController* controller = FrontendController::Instance()) (controller->*action)();
  };
}

// The same late lookup with one argument fixed when the menu is built: the Characters button
// stores ShowPanel with 0, and each press passes that 0 on.
std::function<void()> OnController(void (FrontendController::*action)(int), int page) {
  return [action, page] {
    if (FrontendController* controller = FrontendController::Instance()) (controller->*action)(page);
  };
}

// A punch button whose button also greys its image when it is not interactable.
UIButtonWithImage* ImageButton(const std::string& name, engine::SceneObject* parent, engine::Vector2 position,
                               const std::string& caption, std::function<void()> action) {
  // Returns the button and not the punch click, because the controller keeps the button itself,
  // and its object also serves as the parent of the new-characters badge.
  engine::SceneObject* object = Child(name, parent, position, {260, 120});
  object->AddComponent<engine::Image>();
  auto* button = object->AddComponent<UIButtonWithImage>();
  // The action hangs on the end of the punch animation and not on the button's own click, so it
  // starts only after the punch has played.
  object->AddComponent<UIPunchClick>()->AddOnComplete(std::move(action));
  Label("Caption", object, {0, 0}, caption, 32);
  return button;
}

// The three currency counters, one width for all of them.
void Counters(FrontendScene& scene, engine::SceneObject* menu) {
  engine::SceneObject* group = Child("Counters", menu, {0, 560}, {680, 80});
  auto* counters = group->AddComponent<UIText_SyncSize>();
  // Three counters 200 wide at steps of 220 stand at -220, 0 and 220. That leaves gaps of 20 and a
  // total width of 640, inside the group's 680. A fourth counter would need a new start value and
  // a wider group.
  float x = -220;
  for (const char* currency : {"gold", "pearls", "extraLives"}) {
    engine::SceneObject* counter = Child(currency, group, {x, 0}, {200, 70});
    auto* text = counter->AddComponent<engine::SdfText>();
    text->fontSize = 36;
    text->SetText("0");
    // The currency's name is both the object's name and the key in the dictionary, so whoever
    // updates a counter must use exactly these strings.
    counters->m_TextListDict.Add(currency, engine::Ref<engine::SdfText>(text));
    x += 220;
  }
  scene.controller->m_SyncText = counters;
}

}  // namespace

// Needs the scene's controller and canvas to be set. The names "UIFrontEndMain" and "Loot" given
// here are looked up again by BuildLootAndHints, so renaming either one means changing that lookup
// too.
void BuildMainMenu(FrontendScene& scene) {
  FrontendController* controller = scene.controller;
  engine::SceneObject* menu = engine::SceneObject::Create("UIFrontEndMain", scene.canvas);
  Stretch(*menu);
  AddMainMenuView(*menu);

  engine::SceneObject* bodies = Child("Bodies", menu, {0, 80}, {500, 500});
  controller->m_FEBodyContainer = bodies;

  Counters(scene, menu);

  PunchButton("Start", menu, {0, -420}, "UI_PLAY", OnController(&FrontendController::OnStartGame));
  controller->m_CharacterBtn =
      ImageButton("Characters", menu, {-230, -260}, "UI_CHARACTERS", OnController(&FrontendController::ShowPanel, 0));
  controller->m_ItemBtn = ImageButton("Items", menu, {0, -260}, "UI_ITEMS",
                                      OnController(&FrontendController::ShowPanel, FrontendController::kItemsPage));
  PunchButton("Shop", menu, {230, -260}, "UI_SHOP",
              OnController(&FrontendController::GoToScreen, FrontendController::kShopPage));
  PunchButton("Loot", menu, {-230, -120}, "UI_LOOT", OnController(&FrontendController::OnOpenLootPopup));

  // The caption is empty because the price stands in a text of its own below. That text gets no
  // content here; the controller receives it as m_GashaCostLbl.
  UIPunchClick* premium = PunchButton("PremiumGasha", menu, {230, -120}, "", OnController(&FrontendController::OnPremiumGasha));
  engine::SceneObject* cost = Child("Cost", premium->gameObject(), {0, -40}, {200, 40});
  auto* costText = cost->AddComponent<engine::SdfText>();
  costText->fontSize = 28;
  controller->m_GashaCostLbl = costText;

  // Hangs on the character button, so m_CharacterBtn must already be assigned. The badge takes no
  // pointer input, which lets a press on it reach the button, and it stays hidden until it is
  // switched on.
  engine::SceneObject* badge = Child("NewCharacters", controller->m_CharacterBtn->gameObject(), {110, 50}, {40, 40});
  badge->AddComponent<engine::Image>()->raycastTarget = false;
  badge->SetActive(false);
  controller->m_HasNewCharactersUnSeen = badge;
}

}  // namespace Pelleron::Content
