#pragma once
// The run's collectables and level backgrounds (templates of bundle "shared"), and the clouds that
// cover a level change.
#include <vector>

#include "platform/scene_object.h"
#include "platform/tween_animation.h"

namespace Pelleron::Content {

// The ten collectables and one background per level.
void RegisterRunEffectTemplates();

// The clouds that close over the screen and open again when the level changes, under `parent`
// (the run's camera or world object); their animations are the world manager's cloud animations.
std::vector<engine::Ref<engine::TweenAnimation>> BuildLevelClouds(engine::SceneObject& parent);

}  // namespace Pelleron::Content
