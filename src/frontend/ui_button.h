#pragma once
// Small button behaviours on the engine's button: children tinted while disabled, the
// interactable flag passed on to child buttons, a label following its button's state, a sound.
#include <map>
#include <memory>
#include <vector>

#include "app/sfx_manager.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/text.h"
#include "platform/ui_control.h"

namespace Pelleron {

// Recolours its children with the colour block's disabled colour only when it was created not
// interactable; its own image keeps its colour.
class UIButton : public engine::ComponentBase<UIButton, engine::Button> {
 public:
  void Awake() override;

  engine::Image* Img() const { return m_Img.get(); }
  void RestoreColors();
  void DisableColors();

 protected:
  void DoStateTransition(engine::SelectionState state, bool instant) override;

 public:
  std::vector<engine::Ref<engine::SdfText>> m_Texts;
  std::vector<engine::Ref<engine::Image>> m_Images;
  std::map<const engine::SdfText*, engine::Color> m_txtCol;
  std::map<const engine::Image*, engine::Color> m_imgCol;
  bool m_isInteractable = true;

 private:
  engine::Ref<engine::Image> m_Img;
};

class UIButtonWithImage : public engine::ComponentBase<UIButtonWithImage, engine::Button> {
 public:
  void Awake() override;

  bool interactable() const { return Button::interactable(); }
  // Its own flag, then that of every button found at creation.
  void SetInteractable(bool interactable);

  std::vector<engine::Ref<engine::Button>> m_Buttons;
};

class UIButton_LinkText : public engine::ComponentBase<UIButton_LinkText> {
 public:
  static constexpr engine::Color kDisabledColor{0.5f, 0.5f, 0.5f, 1};

  void Start() override;
  void LateUpdate() override;
  void ChangeColour();

  engine::Ref<engine::SdfText> m_Text;

 private:
  bool m_Enabled = false;
  engine::Ref<engine::Button> m_Button;
  engine::Color m_enabledColor;
};

class SFX_Button : public engine::ComponentBase<SFX_Button> {
 public:
  void Awake() override;
  void OnButtonPressed();

  SFXFile m_SFX = SFXFile::none;
  bool m_IgnoreState = false;

 private:
  engine::Ref<engine::Button> m_Button;
};

}  // namespace Pelleron
