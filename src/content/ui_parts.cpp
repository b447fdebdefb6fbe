/*
 * Builds interface objects in layers: Child creates a placed and sized object, Label puts
 * localised text on one, and PunchButton makes one pressable and gives it a Label as caption. The
 * parent passed in takes the new object into its hierarchy.
 */
#include "content/ui_parts.h"

#include <utility>

#include "platform/image.h"
#include "platform/text.h"
#include "platform/ui_control.h"

namespace Pelleron::Content {

void Stretch(engine::SceneObject& object) {
  object.transform().SetAnchors({0, 0}, {1, 1});
  // With anchors on the parent's corners the size delta is the difference from the parent's size,
  // so zero fits it exactly.
  object.transform().SetSizeDelta({0, 0});
}

engine::SceneObject* Child(const std::string& name, engine::SceneObject* parent, engine::Vector2 position,
                           engine::Vector2 size) {
  engine::SceneObject* object = engine::SceneObject::Create(name, parent);
  object->transform().SetAnchoredPosition(position);
  object->transform().SetSizeDelta(size);
  return object;
}

void Backdrop(engine::SceneObject& root) {
  Stretch(root);
  auto* image = root.AddComponent<engine::Image>();
  image->SetColor({0, 0, 0, 0.6f});
  image->raycastTarget = true;
}

UILocaliseLabel* Label(const std::string& name, engine::SceneObject* parent, engine::Vector2 position,
                       const std::string& key, float size) {
  engine::SceneObject* object = Child(name, parent, position, {400, 60});
  // The text component goes on first, so it is there when the label receives its key.
  object->AddComponent<engine::SdfText>()->fontSize = size;
  auto* label = object->AddComponent<UILocaliseLabel>();
  label->SetSceneKey(key);
  return label;
}

UIPunchClick* PunchButton(const std::string& name, engine::SceneObject* parent, engine::Vector2 position,
                          const std::string& caption, std::function<void()> action) {
  // The size is fixed here; a caller wanting another changes it afterwards, as SizedButton does.
  engine::SceneObject* object = Child(name, parent, position, {260, 90});
  object->AddComponent<engine::Image>();
  object->AddComponent<engine::Button>();
  auto* punch = object->AddComponent<UIPunchClick>();
  punch->AddOnComplete(std::move(action));
  Label("Caption", object, {0, 0}, caption, 32);
  return punch;
}

}  // namespace Pelleron::Content
