#pragma once
// An on/off button whose state is a stored flag: each click flips and stores it before anyone
// hears of the change.
#include <memory>
#include <string>
#include <vector>

#include "app/settings_keys.h"
#include "platform/control_event.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/ui_control.h"
#include "ui/display_widgets.h"
#include "ui/ui_localise_label.h"

namespace Pelleron {

class ToggleButton : public engine::SceneComponent {
 public:
  ToggleButton() = default;
  ToggleButton(const ToggleButton& other);
  std::unique_ptr<engine::SceneComponent> Clone() const override { return std::make_unique<ToggleButton>(*this); }

  // Reads the stored flag (m_DefaultState when none) and shows it. Without a button among its
  // object and descendants it throws std::logic_error.
  void Start() override;
  void OnInternal_ValueChanged();
  void ChangeCommon(bool state);

  bool isOn() const { return m_IsOn; }

  SettingsSaveKey m_SaveKey = SettingsSaveKey::None;
  bool m_DefaultState = true;
  engine::Ref<UILocaliseLabel> m_Text;
  std::string m_TextOn;
  std::string m_TextOff;
  engine::ControlEvent<bool> m_OnValueChanged{"ToggleButton.m_OnValueChanged"};

 private:
  std::vector<engine::Ref<UIToggleImage>> m_ToggleImages;
  engine::Ref<engine::Button> m_Button;
  bool m_IsOn = true;
};

}  // namespace Pelleron
