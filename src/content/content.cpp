#include "content/content.h"

#include "content/scenes.h"
#include "framework/core.h"
#include "framework/reflection.h"
#include "services/advertisement_module.h"

namespace Pelleron::Content {

void RegisterAll() {
  static bool done = false;
  if (done) return;
  done = true;
  // Scan order: the framework's classes, then the game's in declaration order.
  Core::TypeScan::AddFrameworkTypes();
  // The game's own classes come before the advertising library's.
  Core::TypeScan::Add(Core::ScanType::Of<AdvertisementModule>().AutoStart(0));
  RegisterScenes();
  Core::Core::InstallStartupHooks();
}

}  // namespace Pelleron::Content
