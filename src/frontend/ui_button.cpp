/*
 * Extends the engine's button with small reactions to its interactable state and clicks. Two of
 * the classes gather child components once in Awake and work from those lists, so children added
 * later are not covered. The link text polls its button after each frame's updates, while the
 * sound behaviour listens for clicks.
 */
#include "frontend/ui_button.h"

#include <algorithm>


namespace Pelleron {

void UIButton::Awake() {
  Button::Awake();
  m_Img = GetComponent<engine::Image>();
  // Sampled once: later changes to the flag do not alter how the Disabled state is drawn.
  m_isInteractable = interactable();
  m_Texts.clear();
  m_Images.clear();
  for (engine::SdfText* text : gameObject()->GetComponentsInChildren<engine::SdfText>(true)) {
    m_Texts.emplace_back(text);
    // The colours are recorded before any tinting by this class, since RestoreColors can only
    // return to what was stored here.
    m_txtCol[text] = text->color();
  }
  for (engine::Image* image : gameObject()->GetComponentsInChildren<engine::Image>(true)) {
    m_Images.emplace_back(image);
    m_imgCol[image] = image->color();
  }
}

void UIButton::DoStateTransition(engine::SelectionState state, bool instant) {
  Button::DoStateTransition(state, instant);
  switch (state) {
    case engine::SelectionState::Normal:
      RestoreColors();
      break;
    case engine::SelectionState::Disabled:
      if (m_isInteractable)
        RestoreColors();
      else
        DisableColors();
      break;
    // Other selection states leave the children in the colours the last Normal or Disabled
    // transition gave them.
    default:
      break;
  }
}

void UIButton::RestoreColors() {
  for (const auto& text : m_Texts)
    if (text) text->SetColor(m_txtCol[text.get()]);
  for (const auto& image : m_Images)
    if (image) image->SetColor(m_imgCol[image.get()]);
}

void UIButton::DisableColors() {
  for (const auto& text : m_Texts)
    if (text) text->SetColor(colors.disabledColor);
  for (const auto& image : m_Images)
    if (image && image.get() != m_Img.get()) image->SetColor(colors.disabledColor);
}

void UIButtonWithImage::Awake() {
  Button::Awake();
  m_Buttons.clear();
  for (engine::Button* button : gameObject()->GetComponentsInChildren<engine::Button>(false)) {
    if (std::find(m_Buttons.begin(), m_Buttons.end(), button) == m_Buttons.end()) m_Buttons.emplace_back(button);
  }
}

void UIButtonWithImage::SetInteractable(bool interactable) {
  Button::SetInteractable(interactable);
  for (const auto& button : m_Buttons)
    if (button) button->SetInteractable(interactable);
}

void UIButton_LinkText::Start() {
  m_Button = GetComponent<engine::Button>();
  if (m_Text) m_enabledColor = m_Text->color();
  // A missing button counts as disabled, so the text then turns grey and stays so, as LateUpdate
  // returns early.
  m_Enabled = m_Button && m_Button->interactable();
  ChangeColour();
}

void UIButton_LinkText::LateUpdate() {
  if (!m_Button || m_Button->interactable() == m_Enabled) return;
  m_Enabled = m_Button->interactable();
  ChangeColour();
}

void UIButton_LinkText::ChangeColour() {
  if (m_Text) m_Text->SetColor(m_Enabled ? m_enabledColor : kDisabledColor);
}

void SFX_Button::Awake() {
  m_Button = GetComponent<engine::Button>();
  if (!m_Button) return;
  engine::Ref<SFX_Button> self(this);
  m_Button->onClick.AddListener([self] {
    if (SFX_Button* sfx = self.get()) sfx->OnButtonPressed();
  });
}

void SFX_Button::OnButtonPressed() {
  // With m_IgnoreState set the sound plays even if the button is not interactable or no longer
  // exists.
  if (!m_IgnoreState && !(m_Button && m_Button->IsInteractable())) return;
  SFXManager::PlaySFX(m_SFX);
}

}  // namespace Pelleron
