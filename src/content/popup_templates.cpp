/*
 * Builds four popups and the reward card entirely in code, one builder function for each. A
 * builder is handed a root object, adds the popup's component to it, creates the children and
 * stores them in the component's fields, so the popup classes find their labels, images and groups
 * ready. RegisterPopupTemplates files the builders under the names from the header, and it has to
 * run before anything asks for one of those names. The reward card is a template of its own
 * because both the reward popup and the results views use it.
 */
#include "content/popup_templates.h"

#include <memory>
#include <string>

#include "content/ui_parts.h"
#include "frontend/popups.h"
#include "frontend/punch_click.h"
#include "platform/animator.h"
#include "platform/image.h"
#include "platform/templates.h"
#include "platform/text.h"
#include "platform/ui_effects.h"
#include "ui/reward.h"
#include "ui/ui_localise_label.h"

namespace Pelleron::Content {
namespace {

// The loading indicator's loop and its exit, whose last frame closes the popup.
constexpr float kLoadingLoopSeconds = 1.0f;
constexpr float kLoadingExitSeconds = 0.25f;
// The skill effects under the skill picture, one per child index the upgrade popup activates.
constexpr int kSkillEffects = 6;

// One flag drives two states: Loop repeats while the flag is set, and clearing it moves to Exit.
// Exit has no transition back, so a popup that has begun to leave cannot return to its loop.
std::shared_ptr<const engine::AnimatorController> LoadingAnimation() {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = "LoadingPopup";
  // Starts set: the loop shows from the popup's first frame, whoever sets the flag first.
  controller->parameters = {{LoadingPopup::kLoadingFlag, engine::AnimatorParameterType::Bool, 1}};
  engine::AnimatorStateData loop;
  loop.name = "Loop";
  loop.length = kLoadingLoopSeconds;
  loop.loop = true;
  loop.transitions = {{"Exit", {{LoadingPopup::kLoadingFlag, engine::ConditionMode::IfNot, 0}}, false, 1}};
  engine::AnimatorStateData exit;
  exit.name = "Exit";
  exit.length = kLoadingExitSeconds;
  // The event time is the clip's full length, 0.25 s in, so completion is reported once the whole
  // exit has played. Keep both on the same constant: an event placed past the end would never be
  // reached.
  exit.events = {{kLoadingExitSeconds, LoadingPopup::kAnimateOutComplete, 0, 0, ""}};
  controller->states = {loop, exit};
  controller->defaultState = "Loop";
  return controller;
}

void BuildLoadingPopup(engine::SceneObject& root) {
  Backdrop(root);
  // Built on the first call and shared by each later loading popup; the controller is const, so
  // one popup cannot change it for another.
  static const auto animation = LoadingAnimation();
  auto* animator = root.AddComponent<engine::Animator>();
  animator->SetController(animation);
  root.AddComponent<LoadingPopup>()->m_Animator = animator;
  Child("Spinner", &root, {0, 0}, {120, 120})->AddComponent<engine::Image>()->raycastTarget = false;
}

void BuildExitAppPopup(engine::SceneObject& root) {
  Backdrop(root);
  // The button handlers capture a Ref and test it, so a press that comes after the popup is
  // destroyed does nothing. A captured raw pointer would dangle.
  engine::Ref<ExitAppPopup> popup(root.AddComponent<ExitAppPopup>());
  Label("Title", &root, {0, 120}, "UI_EXIT_TITLE");
  PunchButton("Yes", &root, {-150, -80}, "UI_YES", [popup] {
    if (popup) popup->CloseApp();
  });
  PunchButton("No", &root, {150, -80}, "UI_NO", [popup] {
    if (popup) popup->Close();
  });
}

void BuildRewardPopup(engine::SceneObject& root) {
  Backdrop(root);
  auto* popup = root.AddComponent<RewardPopup>();
  // The popup gets only the card's template name and an empty, stretched container; no card exists
  // until one is made from that name.
  popup->m_RewardTemplate = kRewardCardTemplate;
  engine::SceneObject* container = engine::SceneObject::Create("Container", &root);
  Stretch(*container);
  popup->m_SingleContainer = container;
}

void BuildRewardCard(engine::SceneObject& root) {
  root.transform().SetSizeDelta({480, 560});
  root.AddComponent<engine::Image>();
  engine::Ref<Reward> reward(root.AddComponent<Reward>());
  reward->m_Title = Label("Title", &root, {0, 200}, "");
  engine::SceneObject* amountGroup = Child("AmountGroup", &root, {0, -80}, {300, 60});
  reward->m_Amount = Label("Amount", amountGroup, {0, 0}, "");
  // Both pictures have the same position and size and start hidden, so only one should be
  // activated for a reward. The string is the child's name and also its key in m_Containers.
  for (const char* name : {"bank", "item"}) {
    engine::SceneObject* container = Child(name, &root, {0, 60}, {200, 200});
    container->AddComponent<engine::Image>()->raycastTarget = false;
    // Greys out a reward that was used.
    auto* used = container->AddComponent<engine::ColorEffect>();
    used->SetEffectColor({0.4f, 0.4f, 0.4f, 1});
    // The tint is set in advance and left off, so marking a reward as used only takes enabling the
    // effect.
    used->SetEnabled(false);
    container->SetActive(false);
    reward->m_Containers.Add(name, container);
  }
  PunchButton("Accept", &root, {0, -200}, "UI_ACCEPT", [reward] {
    if (reward) reward->Accept();
  });
}

void BuildUpgradePopup(engine::SceneObject& root) {
  Backdrop(root);
  auto* popup = root.AddComponent<UpgradePopup>();
  engine::Ref<UpgradePopup> self(popup);
  popup->m_Title = Label("Title", &root, {0, 260}, "");
  popup->m_Desc = Label("Desc", &root, {0, 200}, "", 28);
  popup->m_FromLevel = Label("FromLevel", &root, {-140, -40}, "");
  popup->m_ToLevel = Label("ToLevel", &root, {140, -40}, "");
  popup->m_Price = Label("Price", &root, {0, -100}, "");

  engine::SceneObject* left = Child("ImageLeft", &root, {0, 80}, {160, 160});
  popup->m_ImageLeft = left->AddComponent<engine::Image>();
  engine::SceneObject* effects = engine::SceneObject::Create("VFX", left);
  // Creation order gives the children indices 0 to 5, matching their names. Another child created
  // before them under VFX would shift which effect an index selects.
  for (int i = 0; i < kSkillEffects; ++i) engine::SceneObject::Create(std::to_string(i), effects)->SetActive(false);
  popup->m_ImageCenter = Child("ImageCenter", &root, {0, 80}, {160, 160})->AddComponent<engine::Image>();

  engine::SceneObject* options = Child("OptionsGroup", &root, {0, -220}, {600, 100});
  PunchButton("Accept", options, {-150, 0}, "UI_UPGRADE", [self] {
    if (self) self->OnAccept();
  });
  PunchButton("Decline", options, {150, 0}, "UI_CANCEL", [self] {
    if (self) self->OnDecline();
  });
  popup->m_OptionsGroup = options;
  // At the top level there is nothing to buy: the one button only closes.
  engine::SceneObject* confirm = Child("ConfirmGroup", &root, {0, -220}, {600, 100});
  PunchButton("Confirm", confirm, {0, 0}, "UI_MAX", [self] {
    if (self) self->OnDecline();
  });
  // This group sits at the same place as OptionsGroup, so it starts hidden; with both active their
  // buttons would overlap.
  confirm->SetActive(false);
  popup->m_ConfirmGroup = confirm;
}

}  // namespace

void RegisterPopupTemplates() {
  engine::Templates::Register(kLoadingPopupTemplate, BuildLoadingPopup);
  engine::Templates::Register(kExitAppPopupTemplate, BuildExitAppPopup);
  engine::Templates::Register(kRewardPopupTemplate, BuildRewardPopup);
  engine::Templates::Register(kRewardCardTemplate, BuildRewardCard);
  engine::Templates::Register(kUpgradePopupTemplate, BuildUpgradePopup);
}

}  // namespace Pelleron::Content
