#pragma once
// "ingame_hud", the overlay scene of a run: the HUD's controller on the root tagged "HUD", its
// canvas with the effect containers, the combo anchor, the boss warning and the tap prompt, and
// the HUD view with its pause, results and continue views.
namespace Pelleron::Content {

inline constexpr const char* kIngameHudScene = "ingame_hud";

void RegisterIngameHudScene();

}  // namespace Pelleron::Content
