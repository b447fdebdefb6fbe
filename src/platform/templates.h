#pragma once
// Object templates: builder functions registered by name, each building one object tree.
#include <functional>
#include <memory>
#include <string>

#include "platform/scene_object.h"

namespace engine {

using TemplateBuilder = std::function<void(SceneObject& root)>;

// Object templates by name; Instantiate builds a fresh tree named "<name>(Clone)".
class Templates {
 public:
  static void Register(const std::string& name, TemplateBuilder builder);
  static bool Has(const std::string& name);
  static SceneObject* Instantiate(const std::string& name, SceneObject* parent = nullptr);
  // The tree of the template built once for its asset, named "<name>", under a holder object
  // that is never active and belongs to no scene; none (and an error line) without a builder.
  static std::unique_ptr<SceneObject> BuildPrototype(const std::string& name);
};

}  // namespace engine
