#pragma once
// Small widgets the front end's pages share: the list-item base, the slot and tab button, the tab
// background tinted with the shown weapon's character colour, and a particle object that switches
// itself off once its particles are done.
#include <functional>
#include <memory>
#include <string>

#include "framework/event_dispatcher.h"
#include "frontend/punch_click.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/math.h"
#include "platform/renderer.h"
#include "platform/text.h"
#include "platform/ui_control.h"

namespace Pelleron {

// Base of the front end's list items; owners empty an item with Reset before filling it again.
class FE_Base : public engine::SceneComponent {
 public:
  virtual void Reset() {}
};

class FE_TabItem : public FE_Base {
 public:
  std::unique_ptr<engine::SceneComponent> Clone() const override { return std::make_unique<FE_TabItem>(*this); }

  // Caches the main button, gives it its default state, and binds both buttons' completions.
  void Awake() override;

  // Every setter returns the item, so an owner can chain them.
  FE_TabItem& SetKey(const std::string& key);
  // None hides the icon and clears its sprite.
  FE_TabItem& SetImage(engine::Sprite* sprite);
  FE_TabItem& SetBackgroundColor(const engine::Color8& color);
  // Only an amount above 0 is written and shows the badge; 0 or less leaves the badge as it is.
  FE_TabItem& SetCounter(int amount);
  // Throws std::logic_error("Button does not have an ID") while the key is empty; none keeps the
  // action already registered.
  FE_TabItem& RegisterCallback(std::function<void(const std::string&)> action);
  FE_TabItem& State(bool enable);
  // The remove button shows only while it has an action.
  FE_TabItem& NegativeButton(std::function<void()> action);
  void Reset() override;

  const std::string& key() const { return m_ButtonKey; }

  engine::Ref<UIPunchClick> m_Button;
  engine::Ref<engine::Image> m_Image;
  engine::Ref<engine::Image> m_Background;
  engine::Ref<engine::TextGraphic> m_Counter;
  engine::Ref<UIPunchClick> m_NegativeButton;
  bool m_defaultState = true;

 private:
  engine::Button* ButtonControl();

  std::function<void(const std::string&)> m_OnPressed;
  std::function<void()> m_OnNegativePressed;
  std::string m_ButtonKey;
  engine::Ref<engine::Button> m_ButtonCache;
};

class FE_TabBullet : public engine::SceneComponent {
 public:
  FE_TabBullet() = default;
  // A copy listens on its own once it wakes.
  FE_TabBullet(const FE_TabBullet& other) : engine::SceneComponent(other), m_Background(other.m_Background) {}
  std::unique_ptr<engine::SceneComponent> Clone() const override { return std::make_unique<FE_TabBullet>(*this); }

  void Awake() override;
  void OnDestroy() override;

  // data[0]: the character key whose weapon is shown (anything but a text counts as none).
  void OnChangeWeapon(const Core::EventArgs& data);
  void SetBackgroundColor(const engine::Color8& color);

  engine::Ref<engine::Image> m_Background;

 private:
  Core::EventListener m_onChangeWeapon;
};

class FE_VFX_Particle : public engine::ComponentBase<FE_VFX_Particle> {
 public:
  void Start() override;
  // Whoever plays it activates its object first.
  void Play(bool withChildren);
  // Deactivates its object once there is no playing particle system.
  void Update() override;

  engine::Ref<engine::ParticleSystem> m_Particles;
};

}  // namespace Pelleron
