#pragma once
// The template of the effects manager ("VFX_Manager" of bundle "shared") with its three tables:
// the run's world effects, its UI text effects and one sound entry per named sound.
namespace Pelleron::Content {

void RegisterEffectsManagerTemplate();

}  // namespace Pelleron::Content
