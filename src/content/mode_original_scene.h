#pragma once
// The run scene "mode_original" (bundle "mode_original"): the run's controller with its camera,
// world container, level backgrounds, world trigger and side walls, the character's two anchors
// and the container of the world's effects.
namespace Pelleron::Content {

inline constexpr const char* kRunScene = "mode_original";

// The scene's values.
inline constexpr float kRunCameraSize = 6.4f;  // half of the reference height 12.8
inline constexpr float kRunCameraZ = -10;
inline constexpr float kWallWidth = 1;
inline constexpr float kWallHeight = 40;
inline constexpr float kPlayerStartY = -4.5f;
inline constexpr float kPlayerLoadingY = -8;

void RegisterRunScene();

}  // namespace Pelleron::Content
