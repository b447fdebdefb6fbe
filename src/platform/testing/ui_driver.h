#pragma once
// Drives the user interface the way a finger would, for tests and the scripted player. Objects
// are named by path, as Harness::Find takes them. A tap is refused, with the reason, when a
// player could not make it: the object is missing or inactive, under a group without raycasts,
// not interactable, off the screen, or covered by another object at its centre.
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/scene_object.h"

namespace engine::testing {

struct TapResult {
  bool ok = false;
  // Empty when ok, else why: "no object at <path>", "inactive", "under a group without raycasts",
  // "not interactable", "off the screen", "covered by <path>", "nothing to tap at its centre".
  std::string reason;
  explicit operator bool() const { return ok; }
};

class UiDriver {
 public:
  // Whether a tap at the object's screen centre would reach it, without tapping.
  static TapResult CanTap(const std::string& path);
  static TapResult CanTap(SceneObject* object);
  // A finger down at the object's screen centre for one frame, up the next (two frames run).
  static TapResult Tap(const std::string& path);
  // The same checks but for cover, then the click goes straight to the object's nearest click
  // handler (no frame runs).
  static TapResult Click(const std::string& path);
  static TapResult Click(SceneObject* object);

  // A finger put down on the slider at its current value and moved to `normalized` (0 left,
  // 1 right), then lifted; frames run.
  static TapResult DragSlider(const std::string& path, float normalized);
  // A finger put down at the object's centre, moved by `delta` pixels over `steps` frames, then
  // lifted: a scroll view or a pager is dragged this way.
  static TapResult Drag(const std::string& path, Vector2 delta, int steps = 5);

  // What the object shows. Empty or defaults when it has nothing of the kind. The raw text is as
  // set (rich-text tags and all), the plain text what a player reads (the harness's ReadText).
  static std::string RawText(const std::string& path);
  static std::string PlainText(const std::string& path);
  static std::string SpriteName(const std::string& path);
  static Color ColorOf(const std::string& path);
  static float Fill(const std::string& path);
  static bool Interactable(const std::string& path);

  // Paths of the objects with a graphic that a player sees: active, alpha above 0 through the
  // canvas groups, and on the screen. In drawing order.
  static std::vector<std::string> Visible();
  // Paths of the objects with a click handler that a tap would reach now.
  static std::vector<std::string> Tappable();
  // One line per object of every loaded scene, for a failing test's message.
  static std::string Dump();

  // Registers the harness's click and text hooks (the harness does it when made).
  static void RegisterHarnessHooks();
};

}  // namespace engine::testing
