#include "content/scenes.h"

#include "platform/engine.h"
#include "platform/log.h"

namespace Pelleron::Content {
namespace {

// Stands in the boot scene until the start-up flow takes it over.
class BootMarker : public engine::SceneComponent {
 public:
  void Start() override { engine::Log::Info("bootloader started"); }
};

}  // namespace

void RegisterScenes() {
  engine::Scenes::Register("bootloader", [](engine::Scene&) {
    engine::SceneObject::Create("BootloaderController")->AddComponent<BootMarker>();
  });
}

}  // namespace Pelleron::Content
