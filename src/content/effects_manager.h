#pragma once
// The template of the effects manager ("VFX_Manager" of bundle "shared") with its sound entries.
namespace Pelleron::Content {

void RegisterEffectsManagerTemplate();

}  // namespace Pelleron::Content
