#pragma once
// The punch-animated button every screen uses: a click raises OnClick and plays the press tween;
// clicks are ignored until the tween has ended, then the completion listeners run.
#include <memory>
#include <string>
#include <vector>

#include "platform/control_event.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/math.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "platform/ui_control.h"
#include "platform/ui_effects.h"

namespace Pelleron {

class UIAnimation : public engine::SceneComponent {
 public:
  std::unique_ptr<engine::SceneComponent> Clone() const override { return std::make_unique<UIAnimation>(*this); }

  engine::ControlEvent<> OnClick{"UIAnimation.OnClick"};
  engine::ControlEvent<> OnComplete{"UIAnimation.OnComplete"};
};

class UIPunchClick : public UIAnimation {
 public:
  UIPunchClick() = default;
  // A copy keeps the scene's settings and initialises itself anew.
  UIPunchClick(const UIPunchClick& other);
  std::unique_ptr<engine::SceneComponent> Clone() const override { return std::make_unique<UIPunchClick>(*this); }

  void Awake() override { Init(); }

  // Once: binds the button's click and the press tween, records the child texts' colours. An
  // object without a button throws std::logic_error.
  void Init();

  bool interactable() const;
  void SetInteractable(bool interactable);

  void AddOnClick(std::function<void()> action);
  void AddOnComplete(std::function<void()> action);
  void RemoveAllOnClick() { OnClick.RemoveAllListeners(); }
  void RemoveAllOnComplete() { m_OnComplete.RemoveAllListeners(); }

  void OnButtonPressed();
  void OnAnimationComplete();
  // Child texts in their recorded colours while interactable, in m_ColorText while not.
  void UpdateChildren();

  bool pressed() const { return m_Pressed; }
  engine::Button* button() const { return m_Button.get(); }

  engine::Color8 m_ColorText{128, 128, 128, 255};
  bool m_ColorTextChildren = false;

 protected:
  engine::Ref<engine::Button> m_Button;
  engine::Ref<engine::Tween> m_Animation;
  bool m_Pressed = false;
  engine::ControlEvent<> m_OnComplete{"UIPunchClick.m_OnComplete"};
  std::vector<engine::Ref<engine::SdfText>> m_TextChildren;
  std::vector<engine::Color8> m_TextChildrenCol;
  bool m_hasInit = false;
};

class UIFrontEndButton : public UIPunchClick {
 public:
  std::unique_ptr<engine::SceneComponent> Clone() const override { return std::make_unique<UIFrontEndButton>(*this); }

  using UIPunchClick::Init;
  // The level text reads "Lv <level>", hidden for a level of 0 or less.
  void Init(engine::Sprite* sprite, int level);
  void BorderColor(const engine::Color& color);

  engine::Ref<engine::Image> m_Image;
  engine::Ref<engine::SdfText> m_LevelTxt;
  engine::Ref<engine::Shadow> m_Border;
};

}  // namespace Pelleron
