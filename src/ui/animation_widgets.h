#pragma once
// Animation components of the screens: a blur faded in and out on a material, a flip-book of
// sprites loaded from a bundle, and an animator behaviour that reports leaving named states; and
// the view with no behaviour of its own.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/controller.h"
#include "framework/ui_view.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/tween.h"

namespace Pelleron {

class BlurAnimation : public engine::ComponentBase<BlurAnimation> {
 public:
  static constexpr const char* kMissingRenderer = "Renderer Material required for BlurAnimation";

  engine::Ref<engine::Image> m_renderer;
  std::string m_Blur;
  float m_From = 0;
  float m_To = 1;
  float m_Duration = 0.5f;

  // Without a renderer it throws std::runtime_error(kMissingRenderer).
  void Awake() override;
  void BlurIn();
  // Hides the object once the blur is back at its start.
  void BlurOut();
  void SetEnabled(bool value) { gameObject()->SetActive(value); }

 private:
  // The running blur is stopped first, so an earlier fade-out cannot hide a later fade-in.
  engine::Tween* Fade(float from, float to);

  engine::Ref<engine::Tween> m_tween;
};

// A flip-book on an image: sprites "<file><i>" (i written with the format, 0 through the quantity)
// shown one after another at a frame rate, at most one step per engine frame.
class PNGImage : public engine::ComponentBase<PNGImage> {
 public:
  int m_FPS = 25;
  int m_NumOfFrames = 0;
  std::string m_BundleName;
  std::string m_FileName;
  std::string m_Format;
  engine::Ref<engine::Image> m_Destination;

  void Awake() override;
  void Update() override;

  // Nothing while the bundle is not loaded. A frame rate of 0 or less, or a frame the bundle
  // lacks, is logged; the frames found still play.
  void LoadFromBundle(const std::string& bundle, const std::string& fileName, const std::string& format, int quantity,
                      int fps);
  void Play() { m_Playing = true; }
  void Pause() { m_Playing = false; }
  void SetActive(bool active) { gameObject()->SetActive(active); }

  bool loaded() const { return m_Loaded; }
  bool playing() const { return m_Playing; }
  int maxFrames() const { return m_MaxFrames; }
  int currentIndex() const { return m_CurrentIndex; }
  const std::vector<engine::Ref<engine::Sprite>>& frames() const { return m_Frames; }

 private:
  bool m_Loaded = false;
  int m_MaxFrames = 0;
  float m_MaxFrameDelta = 0;
  float m_CurrentDelta = 0;
  std::vector<engine::Ref<engine::Sprite>> m_Frames;
  int m_CurrentIndex = 0;
  bool m_Playing = false;
};

// Told when the animator leaves a state whose name was registered; the callback gets the name.
class AnimationCallback : public engine::AnimatorStateBehaviour {
 public:
  void AddExit(const std::string& name);
  void OnExit(std::function<void(const std::string&)> callback) { m_OnExit = std::move(callback); }

  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
  std::unique_ptr<engine::AnimatorStateBehaviour> Clone() const override {
    return std::make_unique<AnimationCallback>(*this);
  }

 private:
  std::map<int, std::string> m_onExitHandlers;
  std::function<void(const std::string&)> m_OnExit;
};

class UIGenericView : public engine::ComponentBase<UIGenericView, Core::UIView> {};

}  // namespace Pelleron
