/*
 * Turns the first finger's state into steering callbacks, once per OnUpdate. A pending
 * OnboardingTouch takes over the whole frame; otherwise, while input is enabled, the touch state
 * latched by IsMobileTouchDown and filtered by InputDown is compared with the last reported
 * position and down state, and the differences go out as callbacks. Load must supply a camera
 * before an enabled update, which throws std::logic_error without one.
 */
#include "framework/swiper_input.h"

#include <cstdio>
#include <stdexcept>

#include "platform/debug_gui.h"
#include "platform/event_system.h"
#include "platform/input.h"

namespace Pelleron::Core {
namespace {
// Below this squared distance (pixels) the finger has not moved.
constexpr float kMinSquaredMove = 9.99999944e-11f;

std::string Text(const engine::Vector2& v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f)", v.x, v.y);
  return buffer;
}
std::string Text(const engine::Vector3& v) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buffer;
}
}  // namespace

void SwiperInput::Load(const std::vector<std::any>& args) {
  m_camera = nullptr;
  if (args.empty() || !args[0].has_value()) return;
  const std::any& first = args[0];
  // The pointer form of any_cast yields null on a type mismatch instead of throwing, so the
  // accepted types can be tried in turn; a nullptr argument leaves the camera unset.
  if (const auto* camera = std::any_cast<engine::Camera*>(&first)) m_camera = *camera;
  else if (const auto* ref = std::any_cast<engine::Ref<engine::Camera>>(&first)) m_camera = *ref;
  else if (first.type() != typeid(std::nullptr_t)) throw std::bad_any_cast();
}

void SwiperInput::DisableInput() {
  m_enabled = false;
  // A finger still down gets its touch-up here, because OnUpdate returns early once input is
  // disabled.
  if (m_down && OnTouchUp) OnTouchUp();
  m_down = false;
}

engine::Vector3 SwiperInput::GetInput() const {
  if (engine::Input::touchCount() == 0) return {};
  engine::Vector2 p = engine::Input::GetTouch(0).position;
  return {p.x, p.y, 0};
}

bool SwiperInput::IsMobileTouchDown() {
  if (engine::Input::touchCount() == 0) return m_IsTouchDown;
  switch (engine::Input::GetTouch(0).phase) {
    case engine::TouchPhase::Began: m_IsTouchDown = true; break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled: m_IsTouchDown = false; break;
    case engine::TouchPhase::Moved:
    // Moving or resting leaves the latch as it was, so a finger whose Began phase was not read
    // here does not set it.
    case engine::TouchPhase::Stationary: break;
  }
  return m_IsTouchDown;
}

bool SwiperInput::InputDown(bool ignore) {
  if ((m_enabled || ignore) && !engine::EventSystem::currentSelectedGameObject()) return IsMobileTouchDown();
  return false;
}

bool SwiperInput::IsDesktopDown() const { return engine::Input::GetKey(engine::KeyCode::Mouse0); }

void SwiperInput::OnUpdate(float /*delta*/) {
  if (OnboardingTouch) {
    if (InputDown(true)) {
      // Cleared before the call, so that the callback can install another one and have it kept for
      // a later touch.
      auto touch = std::move(OnboardingTouch);
      OnboardingTouch = nullptr;
      touch();
    }
    return;
  }
  if (!m_enabled) return;

  const bool down = InputDown(false);
  const engine::Vector3 screen = GetInput();
  const engine::Vector2 screenPos{screen.x, screen.y};
  if (!m_camera) throw std::logic_error("SwiperInput was loaded without a camera");
  const engine::Vector3 world = m_camera->ScreenToWorldPoint({screen.x, screen.y, 0});

  // A finger that lifted without an ended phase leaves the state down, but with no finger there
  // is no position to report (it would read as the screen's corner).
  const bool fingerOnScreen = engine::Input::touchCount() > 0;
  // Measured from the last reported position, not from the last frame's.
  const engine::Vector2 moved = screenPos - m_screenPos;
  if (down && fingerOnScreen && moved.x * moved.x + moved.y * moved.y >= kMinSquaredMove) {
    m_screenPos = screenPos;
    m_worldPos = world;
    if (OnInputChanged) OnInputChanged(screenPos, world);
  }
  // Runs after the position report, so a touch-down handler already finds ScreenPosition at the
  // new finger.
  if (down != m_down) {
    if (down && OnTouchDown) OnTouchDown();
    if (!down && OnTouchUp) OnTouchUp();
    m_down = down;
  }
}

void SwiperInput::OnGUI() {
  if (!UseOnGUI) return;
  engine::DebugGui::Label({50, 5, 100, 25}, "Screen Pos: " + Text(m_screenPos), m_debugFontStyle.fontSize,
                          m_debugFontStyle.textColor);
  engine::DebugGui::Label({50, 30, 100, 25}, "World Pos: " + Text(m_worldPos), m_debugFontStyle.fontSize,
                          m_debugFontStyle.textColor);
}

}  // namespace Pelleron::Core
