#pragma once
// A screen-sized overlay canvas and boxes placed on it in screen pixels, for the tests of the
// controls, the event system and the test driver.
#include <string>

#include "platform/canvas.h"
#include "platform/event_system.h"
#include "platform/image.h"
#include "platform/screen.h"
#include "platform/ui_control.h"

namespace ui_fixture {

inline engine::SceneObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
  engine::SceneObject* root = engine::SceneObject::Create(name);
  root->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  return root;
}

// An object under `parent` covering `screen` (pixels, origin bottom left), centred anchors.
inline engine::SceneObject* Box(const std::string& name, engine::SceneObject* parent, engine::Rect screen) {
  engine::SceneObject* o = engine::SceneObject::Create(name, parent);
  const engine::Rect p = engine::EventSystem::ScreenRect(parent->transform());
  o->transform().SetSizeDelta({screen.width, screen.height});
  o->transform().SetAnchoredPosition(screen.center() - p.center());
  return o;
}

// A box with an image (the raycast target) and a button.
inline engine::Button* MakeButton(const std::string& name, engine::SceneObject* parent, engine::Rect screen) {
  engine::SceneObject* o = Box(name, parent, screen);
  o->AddComponent<engine::Image>();
  return o->AddComponent<engine::Button>();
}

}  // namespace ui_fixture
