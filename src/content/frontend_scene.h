#pragma once
// "frontend_scene", built from one builder per view. A view of a later screen adds its own file
// with a builder taking FrontendScene and one call line in BuildFrontendScene (or, for a page of
// the primary panel, in BuildPrimaryPanel).
#include "frontend/frontend_controller.h"
#include "platform/scene_object.h"

namespace Pelleron::Content {

inline constexpr const char* kFrontendScene = "frontend_scene";
inline constexpr const char* kBackgroundMaterial = "FE_ScrollingBackground";
inline constexpr const char* kBackgroundSprite = "fe_background";

struct FrontendScene {
  FrontendController* controller = nullptr;
  // The screen canvas the views stand on, in drawing order.
  engine::SceneObject* canvas = nullptr;
  // The primary panel's pager content: its view children are the pages, in order.
  engine::SceneObject* pages = nullptr;
};

// The main menu view with its buttons, counters and the main-menu bodies.
void BuildMainMenu(FrontendScene& scene);
// The primary panel with its pages.
void BuildPrimaryPanel(FrontendScene& scene);
// Pages still to be built by their own screens: each is an empty view of the page's name.
void BuildPlaceholderPage(FrontendScene& scene, const char* name);
// The skills and items page (page 1), its item entry template, and the main menu's experience bar
// and worn-slot icons.
inline constexpr const char* kItemEntryTemplate = "PF_ItemEntry";
void BuildSkillsItemsPage(FrontendScene& scene);
void BuildMenuExperience(FrontendScene& scene);
void RegisterSkillsPageTemplates();

void RegisterFrontendScene();

}  // namespace Pelleron::Content
