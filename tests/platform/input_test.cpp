/*
 * Checks in which frame injected touches and keys become visible, and for how long. Events are
 * injected between harness steps, and a component writes down what it sees in each update, so the
 * list has one entry per frame.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

#include "platform/testing/harness.h"

using namespace engine;

namespace {

// What a component sees of the input in its update.
class InputReader : public SceneComponent {
 public:
  void Update() override {
    seen.push_back(std::to_string(Input::touchCount()) + (Input::GetKeyDown(KeyCode::Escape) ? " down" : "") +
                   (Input::GetKey(KeyCode::Escape) ? " held" : "") + (Input::GetKeyUp(KeyCode::Escape) ? " up" : ""));
  }
  std::vector<std::string> seen;
};

}  // namespace

TEST(Input, InjectedEventsBelongToTheNextFrameTouchesAndKeyPressesToThatFrameOnly) {
  engine::testing::Harness harness;
  auto* reader = SceneObject::Create("reader")->AddComponent<InputReader>();
  harness.Step();
  // Drops what was seen before the injections, so the first entry belongs to the frame that
  // receives them.
  reader->seen.clear();

  harness.Touch(0, TouchPhase::Began, {10, 20});
  harness.Touch(1, TouchPhase::Moved, {30, 40});
  harness.KeyDown(KeyCode::Escape);
  EXPECT_EQ(Input::touchCount(), 0);  // not before the frame's input step
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  harness.Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(1).position, (Vector2{30, 40}));
  EXPECT_EQ(Input::GetTouch(2).fingerId, Touch{}.fingerId);  // out of range: an empty touch
  harness.Step();
  Input::InjectKeyUp(KeyCode::Escape);
  harness.Step(2);
  // The touches and "down" last one frame, while "held" goes on without new events until the key
  // is let go. The release is seen once, no longer held, and the last frame is empty.
  EXPECT_EQ(reader->seen, (std::vector<std::string>{"2 down held", "0 held", "0 up", "0"}));
}
