/*
 * Awake gathers the tweens that Play starts and OnDisable resets, so hiding an effect also readies
 * it for its next showing. ComboText gates Play, Bump and AnimateOut with one showing flag, and
 * ComboVFX throws for an unknown field where the base does nothing.
 */
#include "ingame/text_vfx.h"

#include <stdexcept>

#include "ui/ui_localise_label.h"

namespace Pelleron {

namespace {
constexpr const char* kComboAnimations = "FX";
constexpr const char* kBumpId = "bump";

std::vector<engine::Ref<engine::TweenAnimation>> AnimationsOn(engine::SceneObject* obj) {
  std::vector<engine::Ref<engine::TweenAnimation>> out;
  // A missing object gives an empty list, so an effect without one simply has no tweens to run.
  if (obj)
    for (engine::TweenAnimation* a : obj->GetComponents<engine::TweenAnimation>()) out.emplace_back(a);
  return out;
}
}  // namespace

void TextVFX::Awake() {
  if (m_TweenContainer) m_Tweens = AnimationsOn(m_TweenContainer.get());
}

void TextVFX::Play() {
  // ComboText::AnimateOut leaves the object inactive, so playing again has to switch it back on.
  gameObject()->SetActive(true);
  for (auto& tween : m_Tweens)
    if (tween) tween->PlayForward();
  if (m_AudioFile != SFXFile::none) SFXManager::PlaySFX(m_AudioFile);
}

engine::SdfText* TextVFX::Text(const std::string& key) const {
  const engine::Ref<engine::SdfText>* field = m_Texts.Find(key);
  return field ? field->get() : nullptr;
}

void TextVFX::SetText(const std::string& field, const std::string& text) {
  engine::SdfText* target = Text(field);
  if (!target) return;
  if (auto* label = target->GetComponent<UILocaliseLabel>())
    label->SetKey(text);
  else
    target->SetText(text);
}

void TextVFX::SetText(const std::string& field, int number) {
  engine::SdfText* target = Text(field);
  if (!target) return;
  if (auto* label = target->GetComponent<UILocaliseLabel>())
    label->SetText(std::to_string(number));
  else
    target->SetText(std::to_string(number));
}

void TextVFX::OnDisable() {
  for (auto& tween : m_Tweens)
    if (tween) tween->Rewind();
}

void ComboText::Awake() {
  // Fills the base's tween list; without this call Play would start no container tweens.
  TextVFX::Awake();
  m_Animations = AnimationsOn(gameObject()->Find(kComboAnimations));
}

void ComboText::Play() {
  // A repeated call while showing neither restarts the tweens nor replays the sound.
  if (m_IsShowing) return;
  TextVFX::Play();
  m_IsShowing = true;
}

void ComboText::Bump() {
  if (!m_IsShowing) return;
  for (auto& animation : m_Animations)
    if (animation && animation->id == kBumpId) {
      animation->Rewind();
      animation->Restart();
    }
}

void ComboText::AnimateOut() {
  if (!m_IsShowing) return;
  gameObject()->SetActive(false);
  m_IsShowing = false;
}

void ComboText::Free() {
  // Cleared ahead of the check, so the flag is down even when the call throws.
  m_IsShowing = false;
  if (!m_IsPersistent) throw std::logic_error("Cannot manually free a non persistent VFX");
  FreeObject();
}

void ComboVFX::SetText(const Rarity& rarity, const std::string& field, const std::string& text) {
  engine::SdfText* target = Text(field);
  if (!target) throw std::out_of_range("ComboVFX: no text field " + field);
  // Written straight to the text field, past any localised label on it.
  target->SetText(text);
  target->SetColor(Rarity::Color(rarity));
}

}  // namespace Pelleron
