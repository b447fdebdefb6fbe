/*
 * Builds the boot scene and the loading screen in code, and registers the game's scenes by name.
 * RegisterScenes hands over builder functions, so registering creates no objects; those appear
 * when a builder is called for its scene. Each builder makes a tree of objects, adds their
 * components and stores the parts in the fields of a controller, which is how the controller
 * reaches them. The boot scene also gives the application its table of fonts by language.
 */
#include "content/scenes.h"

#include <string>
#include <vector>

#include "app/app.h"
#include "app/bootloader_controller.h"
#include "app/loading_controller.h"
#include "app/music_manager.h"
#include "app/scene_load_manager.h"
#include "content/frontend_scene.h"
#include "content/ingame_hud_scene.h"
#include "content/mode_original_scene.h"
#include "framework/bundle_manager.h"
#include "platform/camera.h"
#include "platform/canvas_group.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/text.h"
#include "ui/ui_localise_label.h"

namespace Pelleron::Content {
namespace {

constexpr int kLoadingPips = 5;

// The font of each language: one bundle per script. English's bundle is a default bundle, so it
// is loaded whenever English is chosen.
std::vector<LanguageFont> LanguageFonts() {
  // One row is a font, the bundle that holds it and the languages written with it. A language
  // belongs in one row only, since each mention becomes an entry of its own.
  struct Script {
    const char* bundle;
    const char* font;
    std::vector<GameLanguage> languages;
  };
  const Script scripts[] = {
      {"font_latin", "Quenbrook Latin SDF",
       {GameLanguage::English, GameLanguage::French, GameLanguage::Italian, GameLanguage::German,
        GameLanguage::Spanish, GameLanguage::Portugese, GameLanguage::Russian, GameLanguage::Vietnamese,
        GameLanguage::Turkish}},
      {"font_thai", "Quenbrook Thai SDF", {GameLanguage::Thai}},
      {"font_korean", "Quenbrook Korean SDF", {GameLanguage::Korean}},
      {"font_japanese", "Quenbrook Japanese SDF", {GameLanguage::Japanese}},
      {"font_tchinese", "Quenbrook TChinese SDF", {GameLanguage::ChineseTraditional}},
      {"font_schinese", "Quenbrook SChinese SDF", {GameLanguage::ChineseSimplified}},
      {"font_hindi", "Quenbrook Devanagari SDF", {GameLanguage::Hindi}},
  };
  // The rows are flattened to one entry per language: nine from the Latin row and one from each of
  // the six others make fifteen.
  std::vector<LanguageFont> fonts;
  for (const Script& script : scripts)
    for (GameLanguage language : script.languages) fonts.push_back({language, script.bundle, script.font});
  return fonts;
}

// The boot scene: its controller, and the kept object that carries the process's services with
// their scene values.
void BuildBootScene(engine::Scene&) {
  engine::SceneObject* keep = engine::SceneObject::Create("Keep");
  engine::SceneObject* bundles = engine::SceneObject::Create("BundleManager", keep);
  // The Latin name here has to match the bundle in the first row of LanguageFonts, or English's
  // font would no longer be among the default bundles.
  bundles->AddComponent<Core::BundleManager>()->m_defaultBundles = {"settings", "localisation", "music",
                                                                     "font_latin"};
  engine::SceneObject::Create("App", keep)->AddComponent<App>()->m_LanguageFonts = LanguageFonts();
  engine::SceneObject::Create("MusicManager", keep)->AddComponent<MusicManager>();

  // The controller stands on a root of its own, outside "Keep", and is handed the kept object by
  // reference. The services' lifetime is therefore not tied to the controller's place in the tree.
  engine::SceneObject* root = engine::SceneObject::Create("BootloaderController");
  root->AddComponent<BootloaderController>()->m_Keep = keep;
}

// The loading screen: hidden (camera off, transparent, letting input through) until a switch
// fades it in.
void BuildLoadingScene(engine::Scene&) {
  engine::SceneObject* root = engine::SceneObject::Create("LoadingController");
  auto* controller = root->AddComponent<LoadingController>();

  engine::SceneObject* camera = engine::SceneObject::Create("LoadingCamera", root);
  // Cameras draw in rising order of depth, so 100 puts this one over any scene camera with a lower
  // value.
  camera->AddComponent<engine::Camera>()->depth = 100;
  camera->SetActive(false);

  // The canvas is a sibling of the camera object, not its child, so switching the camera off
  // leaves the canvas and its components active.
  engine::SceneObject* canvas = engine::SceneObject::Create("Canvas", root);
  auto* group = canvas->AddComponent<engine::CanvasGroup>();
  group->SetAlpha(0);
  // Being transparent does not stop a canvas group from catching input, so this is set apart from
  // the alpha.
  group->blocksRaycasts = false;

  engine::SceneObject* logo = engine::SceneObject::Create("Logo", canvas);
  controller->m_Logo = logo->AddComponent<engine::Image>();

  engine::SceneObject* version = engine::SceneObject::Create("Version", canvas);
  version->AddComponent<engine::SdfText>()->fontSize = 24;
  controller->m_VersionLbl = version->AddComponent<UILocaliseLabel>();

  engine::SceneObject* pips = engine::SceneObject::Create("Pips", canvas);
  for (int i = 0; i < kLoadingPips; ++i) {
    engine::SceneObject* pip = engine::SceneObject::Create("Pip" + std::to_string(i), pips);
    // The pips are added from "Pip0" to "Pip4", so an index in the controller's list is also the
    // number in the object's name.
    controller->m_Pips.emplace_back(pip->AddComponent<engine::Image>());
  }

  controller->m_Camera = camera;
  controller->m_CanvasGroup = group;
  controller->m_ProgressColor = engine::Color(1, 0.8f, 0.2f, 1);
  controller->m_EmptyColor = engine::Color(1, 1, 1, 0.25f);
}

}  // namespace

void RegisterScenes() {
  engine::Scenes::Register("bootloader", BuildBootScene);
  // The name comes from SceneLoadManager's constant, the one the run log compares with to skip
  // this scene; a literal here could drift from it.
  engine::Scenes::Register(SceneLoadManager::LoadingScene, BuildLoadingScene);
  RegisterRunScene();
  RegisterIngameHudScene();
  RegisterFrontendScene();
}

}  // namespace Pelleron::Content
