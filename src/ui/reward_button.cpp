/*
 * Fills a shop button's texts and routes its clicks through OnButtonPressed to the callback given
 * at set-up, passing the stored key. Widgets that are not assigned are skipped. The store variant
 * runs the same set-up, then chooses its icon by the reward amount.
 */
#include "ui/reward_button.h"

#include "ui/reward.h"

namespace Pelleron {

void RewardButton::Setup(const std::string& key, const std::string& title, const std::string& price, int reward,
                         std::function<void(const std::string&)> onButton) {
  m_Key = key;
  if (m_Title) m_Title->SetText(title);
  if (m_Price) m_Price->SetText(price);
  if (m_Amount) m_Amount->SetText(std::to_string(reward));
  m_buttonCallback = std::move(onButton);
  if (m_Button) {
    // The listener captures a Ref instead of `this` and ignores the click when the Ref yields
    // null.
    engine::Ref<RewardButton> self(this);
    m_Button->onClick.AddListener([self] {
      if (RewardButton* button = self.get()) button->OnButtonPressed();
    });
  }
}

void RewardButton::SetButtonState(bool enabled) {
  if (m_Button) m_Button->SetInteractable(enabled);
}

void RewardButton::OnButtonPressed() {
  if (m_buttonCallback) m_buttonCallback(m_Key);
}

void IAPRewardButton::Setup(const std::string& key, const std::string& title, const std::string& price, int reward,
                            std::function<void(const std::string&)> onButton) {
  RewardButton::Setup(key, title, price, reward, std::move(onButton));
  if (m_Image) m_Image->SetSprite(Reward::GetAtlasSprite(Reward::kBankAtlas, Reward::GetBankSpriteName("pearls", reward)));
}

}  // namespace Pelleron
