#pragma once
// The character selection page of the primary panel and its character button template
// "PF_CharacterButton" of bundle "shared".
#include "content/frontend_scene.h"

namespace Pelleron::Content {

inline constexpr const char* kCharacterButtonTemplate = "PF_CharacterButton";

void RegisterCharacterSelectionTemplates();
// Page 0 of the primary panel.
void BuildCharacterSelection(FrontendScene& scene);

}  // namespace Pelleron::Content
