#pragma once
// The in-game steering input: the first finger on the screen, reported as changes of its screen
// position (with the world position under the run's camera) and as touch-down and touch-up.
#include <functional>

#include "framework/base_module.h"
#include "platform/camera.h"
#include "platform/math.h"
#include "platform/object.h"

namespace Pelleron::Core {

class SwiperInput : public BaseModule<ModuleState> {
 public:
  std::function<void(engine::Vector2 screen, engine::Vector3 world)> OnInputChanged;
  std::function<void()> OnTouchDown;
  // Also when input is disabled while the finger is down.
  std::function<void()> OnTouchUp;
  // One-shot: the next touch calls it (whether or not input is enabled) and nothing else is
  // reported while it is set.
  std::function<void()> OnboardingTouch;

  // The first argument is the camera (engine::Camera* or engine::Ref<engine::Camera>); another
  // kind of value throws std::bad_any_cast.
  void Load(const std::vector<std::any>& args) override;
  void OnUpdate(float delta) override;
  void OnGUI() override;

  void EnableInput() { m_enabled = true; }
  void DisableInput();

  // The first touch's screen position (z 0), or zero without a finger.
  engine::Vector3 GetInput() const;
  bool IsMobileTouchDown();
  bool InputDown(bool ignore);
  bool IsDesktopDown() const;

  bool IsEnabled() const { return m_enabled; }
  engine::Vector3 WorldPosition() const { return m_worldPos; }
  engine::Vector2 ScreenPosition() const { return m_screenPos; }

 private:
  engine::Ref<engine::Camera> m_camera;
  engine::Vector3 m_worldPos;
  engine::Vector2 m_screenPos;
  bool m_enabled = false;
  bool m_down = false;
  bool m_IsTouchDown = false;
};

}  // namespace Pelleron::Core
