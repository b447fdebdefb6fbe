/*
 * Keeps an on/off flag in game storage and shows it through toggle images and an optional label.
 * Start gathers the images and the button, then shows the stored flag without invoking
 * m_OnValueChanged. A click flips the flag, stores it, redraws and only then tells the listeners,
 * so they find the new state already stored and on screen.
 */
#include "frontend/toggle_button.h"

#include <stdexcept>

#include "framework/game_storage.h"

namespace Pelleron {

// The images, the button and the current state are left out, because the copy's own Start finds
// them under its own object and reads the flag from storage.
ToggleButton::ToggleButton(const ToggleButton& other)
    : SceneComponent(other),
      m_SaveKey(other.m_SaveKey),
      m_DefaultState(other.m_DefaultState),
      m_Text(other.m_Text),
      m_TextOn(other.m_TextOn),
      m_TextOff(other.m_TextOff),
      m_OnValueChanged(other.m_OnValueChanged) {}

void ToggleButton::Start() {
  m_ToggleImages.clear();
  for (UIToggleImage* image : gameObject()->GetComponentsInChildren<UIToggleImage>(false))
    m_ToggleImages.emplace_back(image);
  m_Button = gameObject()->GetComponentInChildren<engine::Button>(false);
  if (!m_Button) throw std::logic_error("ToggleButton on " + gameObject()->name() + " has no button");
  engine::Ref<ToggleButton> self(this);
  m_Button->onClick.AddListener([self] {
    if (ToggleButton* toggle = self.get()) toggle->OnInternal_ValueChanged();
  });
  m_IsOn = Core::GameStorage::GetBool(m_SaveKey, m_DefaultState);
  ChangeCommon(m_IsOn);
}

void ToggleButton::OnInternal_ValueChanged() {
  m_IsOn = !m_IsOn;
  // Written at once, so a quit right after the click keeps it.
  Core::GameStorage::PutBool(m_SaveKey, m_IsOn);
  ChangeCommon(m_IsOn);
  m_OnValueChanged.Invoke(m_IsOn);
}

void ToggleButton::ChangeCommon(bool state) {
  for (const auto& image : m_ToggleImages)
    if (image) image->OnValueChanged(state);
  if (!m_Text) return;
  m_Text->SetKey(state ? m_TextOn : m_TextOff);
  m_Text->Refresh(false);
}

}  // namespace Pelleron
