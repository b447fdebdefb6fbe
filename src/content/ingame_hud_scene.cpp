/*
 * Builds the overlay scene of a run: a tagged root with the HUD's controller, and a canvas that
 * holds effects, the boss warning, the tap prompt and the HUD view. The builders create objects
 * and store them in fields of the controller or of the HUD screen, which show, hide and animate
 * them during the run. Button presses go the other way, through weak handles to the screen's
 * Request methods. Later children are drawn over earlier ones, so the order of creation decides
 * what covers what.
 */
#include "content/ingame_hud_scene.h"

#include <functional>
#include <string>
#include <utility>

#include "content/results_views.h"
#include "content/run_layers.h"
#include "content/ui_parts.h"
#include "frontend/ui_button.h"
#include "ingame/hud_controller.h"
#include "ingame/hud_screens.h"
#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/scene_manager.h"
#include "platform/text.h"
#include "platform/tween_animation.h"

namespace Pelleron::Content {
namespace {

constexpr engine::Vector2 kHudReferenceScreen{720, 1280};
constexpr float kWarningSeconds = 0.35f;

engine::SceneObject* HudCanvas(engine::SceneObject* parent) {
  engine::SceneObject* object = engine::SceneObject::Create("Canvas", parent);
  object->AddComponent<engine::Canvas>();
  auto* scaler = object->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = kHudReferenceScreen;
  return object;
}

engine::SceneObject* Stretched(const std::string& name, engine::SceneObject* parent) {
  engine::SceneObject* object = engine::SceneObject::Create(name, parent);
  Stretch(*object);
  return object;
}

// A button of the front end's kind with its caption; a click runs `action`.
engine::SceneObject* HudButton(const std::string& name, engine::SceneObject* parent, engine::Vector2 position,
                               engine::Vector2 size, const std::string& caption, std::function<void()> action) {
  // The action runs directly on the click, with no punch animation in between as the main menu's
  // buttons have.
  engine::SceneObject* object = Child(name, parent, position, size);
  object->AddComponent<engine::Image>();
  object->AddComponent<UIButton>()->onClick.AddListener(std::move(action));
  Label("Caption", object, {0, 0}, caption, 30);
  return object;
}

engine::SdfText* HudNumber(const std::string& name, engine::SceneObject* parent, engine::Vector2 position) {
  engine::SceneObject* object = Child(name, parent, position, {260, 60});
  auto* text = object->AddComponent<engine::SdfText>();
  text->fontSize = 40;
  return text;
}

// The warning's part: hidden until the warning plays its animation.
engine::TweenAnimation* WarningPart(const std::string& name, engine::SceneObject* parent, engine::TweenKind kind,
                                    engine::Vector3 endValue, float endAlpha) {
  // The part starts inactive and its tween does not play by itself, so showing the warning takes
  // two steps: activate the object, then play the returned tween.
  engine::SceneObject* object = Child(name, parent, {0, 0}, {720, 160});
  object->AddComponent<engine::Image>()->SetColor({0.8f, 0.05f, 0.05f, 0.85f});
  Label("Text", object, {0, 0}, "UI_BOSS_WARNING", 56);
  auto* tween = object->AddComponent<engine::TweenAnimation>();
  tween->kind = kind;
  tween->endValue = endValue;
  tween->endAlpha = endAlpha;
  tween->duration = kWarningSeconds;
  tween->autoPlay = false;
  object->SetActive(false);
  return tween;
}

void BuildPauseView(engine::SceneObject* parent) {
  // The object's name comes from the HUD screen's own constant, so the screen and this builder
  // cannot drift apart on it.
  engine::SceneObject* root = Stretched(UIHUDScreen::kPauseView, parent);
  auto* pause = root->AddComponent<UIPauseScreen>();
  pause->m_ShowOnLoad = false;
  Label("Title", root, {0, 260}, "UI_PAUSED", 64);
  // A handle and not a raw pointer, so a click that arrives after the view is destroyed finds it
  // empty and does nothing.
  engine::Ref<UIPauseScreen> self(pause);
  HudButton("Quit", root, {0, -120}, {300, 100}, "UI_QUIT", [self] {
    if (self) self->RequestQuit();
  });
}

void BuildContinueView(engine::SceneObject* parent) {
  engine::SceneObject* root = Stretched(UIHUDScreen::kContinueView, parent);
  auto* view = root->AddComponent<UIContinueScreen>();
  view->m_ShowOnLoad = false;
  auto* fill = Child("Fill", root, {0, 0}, {300, 300})->AddComponent<engine::Image>();
  // The filled type lets the image be drawn in part, so the view can use m_Fill to show an amount.
  fill->SetType(engine::Image::Type::Filled);
  view->m_Fill = fill;
  engine::SceneObject* advert = Child("RewardVideo", root, {0, -260}, {300, 100});
  advert->AddComponent<engine::Image>();
  view->m_RewardVideoBtn = advert;
}

// Children are created from back to front: numbers and pause button, overlay, resume button, then
// the pause, continue and results views. Moving a call changes what the overlay covers.
void BuildHudView(engine::SceneObject* canvas, HUDController* controller) {
  engine::SceneObject* root = Stretched("HUDScreen", canvas);
  auto* screen = root->AddComponent<UIHUDScreen>();
  screen->m_IsMainUI = true;

  engine::SceneObject* score = Child("ScorePanel", root, {0, 580}, {360, 80});
  score->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.35f});
  screen->m_ScoreHUD = score;
  screen->m_TotalScore = HudNumber("Score", score, {0, 0});
  screen->m_TotalGold = HudNumber("Gold", root, {-230, 520});
  screen->m_TotalDistance = HudNumber("Distance", root, {230, 520});

  engine::Ref<UIHUDScreen> self(screen);
  engine::SceneObject* pauseButton = HudButton("Pause", root, {290, 580}, {110, 110}, "", [self] {
    if (self) self->RequestPause();
  });
  // Over the score and the pause button, under the resume button and the views it leaves usable.
  engine::SceneObject* overlay = Stretched("Overlay", root);
  // Starts inactive; while it is on, it lies over the pause button, which was created before it.
  Backdrop(*overlay);
  overlay->SetActive(false);
  screen->m_Overlay = overlay;
  // A later sibling than the overlay, so it can still be pressed while the overlay is shown.
  engine::SceneObject* resumeButton = HudButton("Resume", root, {0, 0}, {300, 100}, "UI_RESUME", [self] {
    if (self) self->RequestResume();
  });
  // The HUD starts with the pause button visible and this one hidden.
  resumeButton->SetActive(false);
  screen->m_PauseBtn = pauseButton;
  screen->m_ResumeBtn = resumeButton;
  // The same object is stored in both the screen and the controller, so either can hide it; a
  // change of visibility in one is seen by the other.
  controller->m_PauseBtn = pauseButton;

  BuildPauseView(root);
  BuildContinueView(root);
  BuildResultsViews(root);
}

void BuildIngameHudScene(engine::Scene&) {
  engine::SceneObject* root = engine::SceneObject::Create("HUDController");
  // The tag is set before the controller is added, so the root can already be found by it when the
  // component is created.
  root->SetTag(kHudTag);
  auto* controller = root->AddComponent<HUDController>();

  engine::SceneObject* canvas = HudCanvas(root);
  Stretch(*canvas);
  controller->m_UICanvas = canvas;
  // The first child of the canvas, so text effects are drawn under the warning and the HUD view.
  controller->m_VFXContainer = Stretched("UIVFXContainer", canvas);
  // Stands under the root and not on the canvas, because sounds have nothing to draw or lay out.
  controller->m_SFXContainer = engine::SceneObject::Create("SFXContainer", root);
  // An empty object without a graphic; only its position matters, as the place for the combo
  // counter.
  engine::SceneObject* combo = Child("ComboPosition", canvas, {0, 380}, {10, 10});
  controller->m_VFXComboPosition = combo;

  engine::SceneObject* danger = Stretched("DangerContainer", canvas);
  controller->m_DangerContainer = danger;
  controller->m_BossWarningOn = WarningPart("BossWarningOn", danger, engine::TweenKind::Scale, {1, 1, 1}, 1);
  // The tween gives only the end scale of 1, so the flat start has to be set here. The bar then
  // opens vertically, from height 0 to its full 160, within 0.35 seconds. Starting at scale 1
  // there would be no visible movement.
  controller->m_BossWarningOn->gameObject()->transform().SetLocalScale({1, 0, 1});
  // This part keeps its full size and fades from its colour's alpha to 0; the target is the last
  // argument, and the empty vector plays no part in a fade.
  controller->m_BossWarningOff = WarningPart("BossWarningOff", danger, engine::TweenKind::Fade, {}, 0);

  engine::SceneObject* prompt = Child("OnboardingTapToStart", canvas, {0, -300}, {600, 120});
  Label("Text", prompt, {0, 0}, "UI_TAP_TO_START", 48);
  prompt->SetActive(false);
  controller->m_OnboardingTapToStart = prompt;

  // Built last, so the HUD and its views lie over the effects, the warning and the tap prompt.
  BuildHudView(canvas, controller);
}

}  // namespace

void RegisterIngameHudScene() { engine::Scenes::Register(kIngameHudScene, BuildIngameHudScene); }

}  // namespace Pelleron::Content
