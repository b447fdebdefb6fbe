#pragma once
// Touches and keys. Tests and the scripted player inject events; the engine makes each frame's
// events visible in the input step at the start of that frame.
#include <vector>

#include "platform/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
enum class KeyCode { None, Escape, Space, Return, Backspace, Mouse0 };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // screen pixels, origin bottom left
  Vector2 deltaPosition;  // since the finger's last event
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);

  // Delivered in the input step of the next frame.
  static void InjectTouch(const Touch& touch);
  static void InjectKeyDown(KeyCode key);
  static void InjectKeyUp(KeyCode key);

  // Called by the engine's input step; installs itself on first use.
  static void EnsureInstalled();
  static void Clear();
};

}  // namespace engine
