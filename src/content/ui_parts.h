#pragma once
// The small pieces the scenes and templates of the front end are built from.
#include <functional>
#include <string>

#include "frontend/punch_click.h"
#include "platform/math.h"
#include "platform/scene_object.h"
#include "ui/ui_localise_label.h"

namespace Pelleron::Content {

// Anchored to the parent's four corners, filling it.
void Stretch(engine::SceneObject& object);
engine::SceneObject* Child(const std::string& name, engine::SceneObject* parent, engine::Vector2 position,
                           engine::Vector2 size);
// A screen-covering dark backdrop that takes every tap, so nothing below a popup can be pressed.
void Backdrop(engine::SceneObject& root);
UILocaliseLabel* Label(const std::string& name, engine::SceneObject* parent, engine::Vector2 position,
                       const std::string& key, float size = 36);
// A punch button with its caption; `action` runs once the press has finished.
UIPunchClick* PunchButton(const std::string& name, engine::SceneObject* parent, engine::Vector2 position,
                          const std::string& caption, std::function<void()> action);

}  // namespace Pelleron::Content
