/*
 * Builds the front end's settings and music views, the template of a music track's entry, and the
 * main-menu buttons that open these views and the achievements. The Build...Screens functions make
 * the views first, because MenuButton needs the finished view to push. Small helpers make the
 * shared parts: a screen with a back button, a volume slider and an on/off switch. Views and
 * entries receive their parts through fields, while presses and switch changes reach them through
 * callbacks that hold a Ref and test it before use.
 */
#include "content/settings_screens.h"

#include "content/on_chain_view.h"
#include "content/ui_parts.h"
#include "frontend/on_chain_achievements.h"
#include "frontend/settings_views.h"
#include "frontend/toggle_button.h"
#include "platform/image.h"
#include "platform/layout_group.h"
#include "platform/templates.h"
#include "platform/tween_animation.h"
#include "platform/ui_control.h"
#include "platform/ui_effects.h"

namespace Pelleron::Content {
namespace {

constexpr engine::Vector2 kTrackEntrySize{900, 140};
constexpr float kTrackEntrySpacing = 12;
const engine::Color kLockedTint{0.35f, 0.35f, 0.35f, 1};

// A full-screen view that covers the menu below it, with a back button that closes it.
template <class View>
View* ScreenView(const char* name, engine::SceneObject* parent, const char* title) {
  engine::SceneObject* root = engine::SceneObject::Create(name, parent);
  Backdrop(*root);
  auto* view = root->AddComponent<View>();
  // The view starts hidden; a menu button brings it up later by pushing it on the stack.
  view->m_ShowOnLoad = false;
  Label("Title", root, {0, 580}, title, 44);
  // The button's callback keeps this Ref, not the raw pointer, so a press after the view is gone
  // does nothing.
  engine::Ref<View> self(view);
  PunchButton("Back", root, {-340, 580}, "", [self] {
    // RequestClose is called only on an open view that has a controller; in any other state the
    // press is ignored.
    if (self && self->IsOpen() && self->BaseController()) self->RequestClose();
  });
  return view;
}

engine::Slider* VolumeSlider(const char* name, engine::SceneObject* parent, engine::Vector2 position, const char* caption) {
  engine::SceneObject* object = Child(name, parent, position, {600, 60});
  object->AddComponent<engine::Image>();
  auto* slider = object->AddComponent<engine::Slider>();
  engine::SceneObject* fill = Child("Fill", object, {0, 0}, {0, 0});
  // The fill and the handle lie over the slider's own image. With raycasts off they let the
  // pointer through to the object that carries the slider.
  fill->AddComponent<engine::Image>()->raycastTarget = false;
  slider->fillRect = fill;
  engine::SceneObject* handle = Child("Handle", object, {0, 0}, {40, 60});
  handle->AddComponent<engine::Image>()->raycastTarget = false;
  slider->handleRect = handle;
  Label("Caption", object, {0, 60}, caption, 28);
  return slider;
}

ToggleButton* Switch(const char* name, engine::SceneObject* parent, engine::Vector2 position, const char* caption,
                     SettingsSaveKey key) {
  engine::SceneObject* object = Child(name, parent, position, {260, 80});
  object->AddComponent<engine::Image>();
  object->AddComponent<engine::Button>();
  auto* toggle = object->AddComponent<ToggleButton>();
  toggle->m_SaveKey = key;
  // On is the state without a saved choice, and the label below starts with the matching text.
  toggle->m_DefaultState = true;
  toggle->m_Text = Label("State", object, {0, 0}, "UI_ON", 28);
  toggle->m_TextOn = "UI_ON";
  toggle->m_TextOff = "UI_OFF";
  // The offset counts from the switch, not from the screen: for a switch at x 150 the caption
  // lands at x -150.
  Label("Caption", object, {-300, 0}, caption, 28);
  return toggle;
}

// Fills the root object of one track entry. The template holds no track: the title is left blank
// and the icon has no picture, so both must be set on each entry made from it.
void BuildMusicEntry(engine::SceneObject& root) {
  root.transform().SetSizeDelta(kTrackEntrySize);
  auto* entry = root.AddComponent<UIFrontendMusicButton>();
  engine::Ref<UIFrontendMusicButton> self(entry);
  root.AddComponent<engine::Image>();
  auto* background = root.AddComponent<engine::ColorEffect>();
  background->SetEffectColor(kLockedTint);
  // The entry gets the colour effect, not the image, for both background and icon; both effects
  // start with the locked tint.
  entry->m_Background = background;
  engine::SceneObject* icon = Child("Icon", &root, {-370, 0}, {110, 110});
  auto* iconImage = icon->AddComponent<engine::Image>();
  iconImage->raycastTarget = false;
  entry->m_IconImage = iconImage;
  auto* iconEffect = icon->AddComponent<engine::ColorEffect>();
  iconEffect->SetEffectColor(kLockedTint);
  entry->m_Icon = iconEffect;
  entry->m_MusicTitle = Label("Title", &root, {-40, 0}, "", 30);
  // Select, Active and Preview share one spot at x 320, so showing more than one would stack them.
  // The entry is given their game objects, which can be switched on and off whole.
  entry->m_SelectBtn = PunchButton("Select", &root, {320, 0}, "UI_SELECT", [self] {
    if (self) self->OnSelectMusic();
  })->gameObject();
  entry->m_ActiveBtn = PunchButton("Active", &root, {320, 0}, "", [self] {
    if (self) self->OnActiveMusic();
  })->gameObject();
  UIPunchClick* preview = PunchButton("Preview", &root, {320, 0}, "", [self] {
    if (self) self->OnPreviewMusic();
  });
  // The locked entry's animation: the portrait swings once.
  auto* animation = icon->AddComponent<engine::TweenAnimation>();
  animation->kind = engine::TweenKind::PunchScale;
  animation->endValue = {0.2f, 0.2f, 0};
  animation->duration = 0.5f;
  // Without this the punch would play as soon as the entry appears; it waits to be started through
  // the entry's field.
  animation->autoPlay = false;
  entry->m_PreviewAnimation = animation;
  entry->m_PreviewBtn = preview->gameObject();
}

// A main-menu button that opens `view` on the front end's stack.
void MenuButton(FrontendScene& scene, const char* name, engine::Vector2 position, const char* caption,
                Core::UIView* view) {
  // The button goes under the main menu if that exists by now, so the menu has to be built before
  // these screens. Otherwise it lands straight on the canvas and does not follow the menu's
  // visibility.
  engine::SceneObject* menu = scene.canvas->Find("UIFrontEndMain");
  engine::Ref<Core::UIView> target(view);
  PunchButton(name, menu ? menu : scene.canvas, position, caption, [target] {
    // The controller is looked up at the press, not when the button is built, and a view that is
    // already open is not pushed a second time.
    if (FrontendController* controller = FrontendController::Instance(); controller && target && !target->IsOpen())
      controller->PushUI(target.get());
  });
}

}  // namespace

// This has to run before a music view makes its entries, since the view knows the template only by
// name.
void RegisterSettingsTemplates() { engine::Templates::Register(kMusicEntryTemplate, BuildMusicEntry); }

engine::SceneObject* BuildSettingsView(engine::SceneObject* parent) {
  auto* view = ScreenView<UIFrontEndSettings>("UIFrontEndSettings", parent, "UI_SETTINGS");
  engine::SceneObject* root = view->gameObject();
  engine::Ref<UIFrontEndSettings> self(view);

  engine::SceneObject* languages = Child("Languages", root, {0, 260}, {900, 420});
  auto* grid = languages->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = {280, 70};
  grid->spacing = {10, 10};
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  // Three cells of 280 with two gaps of 10 take 860 of the 900 width. Fifteen languages make five
  // rows, 390 of the 420 height; a seventh row of languages would need 550.
  grid->constraintCount = 3;
  // The buttons come from the enum itself, so a new language gets one without a change here. None
  // is not a choice and is left out.
  for (const auto& entry : EnumEntries(GameLanguage{})) {
    if (entry.value == GameLanguage::None) continue;
    const std::string name(entry.name);
    // The enum name is both the object's name and its caption, so renaming a value changes both.
    // The grid sets the position, hence the zeros.
    UIPunchClick* button = PunchButton(name, languages, {0, 0}, name, [] {});
    // The empty callback only fills PunchButton's parameter. It is removed, so the button does
    // nothing until a listener is added elsewhere.
    button->RemoveAllOnComplete();
    // The marker is named by the view's own constant, so both sides agree on the child's name. It
    // starts hidden on every button, as no language is marked here.
    engine::SceneObject* pointer = Child(UIFrontEndSettings::kPointer, button->gameObject(), {-120, 0}, {30, 30});
    pointer->AddComponent<engine::Image>()->raycastTarget = false;
    pointer->SetActive(false);
  }
  view->m_LanguageButtons = languages;
  Label("LanguageTitle", root, {0, 500}, "UI_LANGUAGE", 32);

  view->m_MusicSlider = VolumeSlider("MusicSlider", root, {0, -20}, "UI_MUSIC");
  view->m_SoundSlider = VolumeSlider("SoundSlider", root, {0, -150}, "UI_SOUND");
  // The switch and the slider of the same sound are separate controls: the switch reports on or
  // off to the view and has its own save key.
  Switch("MusicToggle", root, {150, -270}, "UI_MUSIC", SettingsSaveKey::MusicState)
      ->m_OnValueChanged.AddListener([self](bool on) {
        if (self) self->OnMusicChanged(on);
      });
  Switch("SoundToggle", root, {150, -370}, "UI_SOUND", SettingsSaveKey::SoundState)
      ->m_OnValueChanged.AddListener([self](bool on) {
        if (self) self->OnSoundChanged(on);
      });
  Switch("NotificationToggle", root, {150, -470}, "UI_NOTIFICATIONS", SettingsSaveKey::NotificationState)
      ->m_OnValueChanged.AddListener([self](bool on) {
        if (self) self->OnNotificationsChanged(on);
      });
  view->m_VersionStr = Label("Version", root, {0, -600}, UIFrontEndSettings::kVersionKey, 24);
  return root;
}

engine::SceneObject* BuildMusicView(engine::SceneObject* parent) {
  auto* view = ScreenView<UIFrontEndMusic>("UIFrontEndMusic", parent, "UI_MUSIC");
  engine::SceneObject* list = Child("Content", view->gameObject(), {0, 0}, {kTrackEntrySize.x, 1000});
  // With entries 140 high and 12 apart, six take 900 of the list's 1000; a seventh would need
  // 1052.
  auto* layout = list->AddComponent<engine::VerticalLayoutGroup>();
  layout->spacing = kTrackEntrySpacing;
  // Entries keep their height; otherwise a short list would be stretched to fill the 1000.
  layout->childForceExpandHeight = false;
  view->m_Content = list;
  view->m_ContentLayout = layout;
  view->m_ElementTemplate = kMusicEntryTemplate;
  return view->gameObject();
}

void BuildSettingsScreens(FrontendScene& scene) {
  // The builder returns the scene object, so the view is fetched from it for the menu button.
  Core::UIView* settings = BuildSettingsView(scene.canvas)->GetComponent<UIFrontEndSettings>();
  Core::UIView* music = BuildMusicView(scene.canvas)->GetComponent<UIFrontEndMusic>();
  MenuButton(scene, "Settings", {-340, 440}, "UI_SETTINGS", settings);
  MenuButton(scene, "Music", {340, 440}, "UI_MUSIC", music);
}

void BuildAchievementsScreens(FrontendScene& scene) {
  // This view gets no menu button here; the "Achievements" button below opens the on-chain one.
  BuildFrontEndAchievementsView(scene.canvas);
  Core::UIView* achievements = BuildOnChainAchievementsView(scene.canvas)->GetComponent<UIOnChainAchievements>();
  MenuButton(scene, "Achievements", {0, 440}, "UI_ACHIEVEMENTS", achievements);
}

}  // namespace Pelleron::Content
