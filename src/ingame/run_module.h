#pragma once
// What the loot asks of the run's module: templates by name and pooled instances of them. The
// loot manager holds the module of the current run and forgets one that goes away.
#include <string>

#include "platform/scene_object.h"

namespace Pelleron {

class IRunModule {
 public:
  IRunModule() = default;
  IRunModule(const IRunModule&) = delete;
  IRunModule& operator=(const IRunModule&) = delete;
  virtual ~IRunModule();

  // The template of that name (none when no bundle holds it), loaded once.
  virtual engine::SceneObject* GetOrLoadTemplate(const std::string& name) = 0;
  // One activated instance of the template from the world's pool of that name; none without it.
  virtual engine::SceneObject* CreateObject(const std::string& name) = 0;
  // Frees the object into the world's pool of that name.
  virtual void ReturnFromPool(const std::string& name, engine::SceneObject* obj) = 0;
};

}  // namespace Pelleron
