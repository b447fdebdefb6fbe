#include "content/content.h"

#include "content/scenes.h"
#include "framework/core.h"
#include "framework/reflection.h"

namespace Pelleron::Content {

void RegisterAll() {
  static bool done = false;
  if (done) return;
  done = true;
  // Scan order: the framework's classes, then the game's in declaration order.
  Core::TypeScan::AddFrameworkTypes();
  RegisterScenes();
  Core::Core::InstallStartupHooks();
}

}  // namespace Pelleron::Content
