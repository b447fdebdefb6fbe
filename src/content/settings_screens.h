#pragma once
// The settings and music views of the front end, and the on-chain achievements views, each with
// the main-menu button that opens it.
#include "content/frontend_scene.h"
#include "platform/scene_object.h"

namespace Pelleron::Content {

inline constexpr const char* kMusicEntryTemplate = "PF_MusicEntry";

void RegisterSettingsTemplates();

// The views alone, closed at load, under `parent`.
engine::SceneObject* BuildSettingsView(engine::SceneObject* parent);
engine::SceneObject* BuildMusicView(engine::SceneObject* parent);

// The settings and music views on the scene's canvas, and their buttons on the main menu.
void BuildSettingsScreens(FrontendScene& scene);
// The achievements views on the scene's canvas, and their button on the main menu.
void BuildAchievementsScreens(FrontendScene& scene);

}  // namespace Pelleron::Content
