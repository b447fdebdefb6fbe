#pragma once
// The start-up scene "bootloader": registers the bundles, loads the data and the language tables,
// starts the outside services, analytics, the device monitor and the music, then asks for the
// first scene switch: into the front end for a returning player, straight into a tutorial run
// while the tutorial has not been completed.
#include <memory>

#include "framework/controller.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace Pelleron {

class BootloaderController : public Core::MainController {
 public:
  // Before the first scene loads: 60 frames per second.
  static void OnApplicationLoad();
  // After the first scene has loaded: nothing.
  static void OnAfterApplicationLoaded();

  // Set on the scene object: kept across every later scene change.
  engine::Ref<engine::SceneObject> m_Keep;

  void Update() override;

  bool finishedSDK() const { return m_finishedSDK; }
  bool finishedResources() const { return m_finishedResources; }
  bool finished() const { return m_finished; }

 protected:
  engine::Routine RunStart() override;

 private:
  engine::Routine Bootloader();
  engine::Routine InitialiseResources();
  engine::Routine InitializeSDK();
  engine::Routine LoadTransition();
  void InitialiseMusic();

  bool m_finishedSDK = false;
  bool m_finishedResources = false;
  bool m_finished = false;
};

}  // namespace Pelleron
