#pragma once
// The user interface's focus: the control selected now (pressed or being edited), if any. While a
// control is selected, touches belong to the user interface.
#include "platform/object.h"
#include "platform/scene_object.h"

namespace engine {

class EventSystem {
 public:
  // None once the selected object is destroyed.
  static SceneObject* currentSelectedGameObject() { return s_selected.get(); }
  static void SetSelectedGameObject(SceneObject* object) { s_selected = object; }

 private:
  static inline Ref<SceneObject> s_selected;
};

}  // namespace engine
