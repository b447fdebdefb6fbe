#pragma once
// The buttons of the shop's store packs, and the shop's native-advert slot (which shows nothing).
#include <functional>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/image.h"
#include "platform/text.h"
#include "platform/ui_control.h"

namespace Pelleron {

class RewardButton : public engine::SceneComponent {
 public:
  std::unique_ptr<engine::SceneComponent> Clone() const override { return std::make_unique<RewardButton>(*this); }

  // Each call adds one more click listener: a button set up twice runs the callback twice a click.
  virtual void Setup(const std::string& key, const std::string& title, const std::string& price, int reward,
                     std::function<void(const std::string&)> onButton);
  void SetButtonState(bool enabled);
  void OnButtonPressed();

  engine::Ref<engine::SdfText> m_Title;
  engine::Ref<engine::SdfText> m_Price;
  engine::Ref<engine::SdfText> m_Amount;
  engine::Ref<engine::Button> m_Button;

 protected:
  std::string m_Key;
  std::function<void(const std::string&)> m_buttonCallback;
};

class IAPRewardButton : public RewardButton {
 public:
  std::unique_ptr<engine::SceneComponent> Clone() const override { return std::make_unique<IAPRewardButton>(*this); }

  // The base set-up, then the pearl icon of the amount.
  void Setup(const std::string& key, const std::string& title, const std::string& price, int reward,
             std::function<void(const std::string&)> onButton) override;

  engine::Ref<engine::Image> m_Image;
};

class NativeAdElement : public engine::ComponentBase<NativeAdElement> {
 public:
  struct NativeContent {};
  bool Setup(const NativeContent& /*nativeContent*/) { return false; }

  engine::Ref<engine::SdfText> m_Title;
  engine::Ref<engine::SdfText> m_Desc;
  engine::Ref<engine::SdfText> m_AdvertiserText;
  engine::Ref<engine::SdfText> m_CallToActionText;
  engine::Ref<engine::SceneObject> m_CallToActionObject;
  engine::Ref<engine::Image> m_Icon;
  std::string m_Key;
  std::function<void(const std::string&)> m_buttonCallback;
};

}  // namespace Pelleron
