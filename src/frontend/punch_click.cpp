/*
 * Turns a button press into a punch tween and two rounds of notices, one at the press and one when
 * the tween has ended. Init must run before the component can react, and both Awake and
 * SetInteractable call it. A press sets m_Pressed, raises OnClick and plays the tween, whose
 * completion clears the flag and raises the completion events. The front-end button at the end
 * adds a sprite, a level text and a border colour.
 */
#include "frontend/punch_click.h"

#include <stdexcept>

#include "ingame/vfx_manager.h"

namespace Pelleron {

// m_hasInit and m_Pressed start false here and m_Button is not taken over, so the copy's own Init
// binds the button on its own object.
UIPunchClick::UIPunchClick(const UIPunchClick& other)
    : UIAnimation(other), m_ColorText(other.m_ColorText), m_ColorTextChildren(other.m_ColorTextChildren) {}

void UIPunchClick::Init() {
  if (m_hasInit) return;
  m_Button = GetComponent<engine::Button>();
  if (!m_Button) throw std::logic_error("UIPunchClick on " + gameObject()->name() + " has no button on its object");
  m_hasInit = true;
  // The listener holds a Ref and tests it on each click, so a click after this component is gone
  // does nothing.
  engine::Ref<UIPunchClick> self(this);
  m_Button->onClick.AddListener([self] {
    if (UIPunchClick* punch = self.get()) punch->OnButtonPressed();
  });
  if (VFXManager* effects = VFXManager::Instance()) {
    m_Animation = effects->CreateTween(TweenType::PunchClick, transform());
    // Owned by this component: a completion after it is destroyed calls nothing.
    m_Animation->OnComplete([this] { OnAnimationComplete(); }, this);
  }
  m_TextChildren.clear();
  m_TextChildrenCol.clear();
  for (engine::SdfText* text : gameObject()->GetComponentsInChildren<engine::SdfText>(true)) {
    m_TextChildren.emplace_back(text);
    m_TextChildrenCol.emplace_back(text->color());
  }
  UpdateChildren();
}

bool UIPunchClick::interactable() const { return m_Button && m_Button->interactable(); }

void UIPunchClick::SetInteractable(bool interactable) {
  Init();
  m_Button->SetInteractable(interactable);
  UpdateChildren();
}

void UIPunchClick::AddOnClick(std::function<void()> action) { OnClick.AddListener(std::move(action)); }

void UIPunchClick::AddOnComplete(std::function<void()> action) { m_OnComplete.AddListener(std::move(action)); }

void UIPunchClick::OnButtonPressed() {
  // A second press during the tween stops here, so OnClick is raised once per played tween.
  if (m_Pressed) return;
  m_Pressed = true;
  OnClick.Invoke();
  if (m_Animation) {
    m_Animation->Play();
  } else {
    // Without the effects manager there is no press to wait for.
    OnAnimationComplete();
  }
}

void UIPunchClick::OnAnimationComplete() {
  if (m_Animation) m_Animation->Rewind(true);
  // Cleared before the listeners run, so one of them may press the button again at once.
  m_Pressed = false;
  m_OnComplete.Invoke();
  OnComplete.Invoke();
}

void UIPunchClick::UpdateChildren() {
  if (!m_ColorTextChildren || m_TextChildren.empty()) return;
  const bool on = interactable();
  // Both lists were filled in the same loop of Init, so index i names a text and its own recorded
  // colour. A text destroyed since then is skipped.
  for (size_t i = 0; i < m_TextChildren.size(); ++i)
    if (m_TextChildren[i]) m_TextChildren[i]->SetColor(on ? engine::Color(m_TextChildrenCol[i]) : engine::Color(m_ColorText));
}

void UIFrontEndButton::Init(engine::Sprite* sprite, int level) {
  if (m_Image) m_Image->SetSprite(sprite);
  if (!m_LevelTxt) return;
  if (level <= 0) {
    m_LevelTxt->gameObject()->SetActive(false);
    return;
  }
  m_LevelTxt->SetText("Lv " + std::to_string(level));
  m_LevelTxt->gameObject()->SetActive(true);
}

void UIFrontEndButton::BorderColor(const engine::Color& color) {
  if (m_Border) m_Border->SetEffectColor(color);
}

}  // namespace Pelleron
