#pragma once
// Text effects: named text fields filled by key or plain text, tweens played forward when the
// effect plays and rewound when its object is disabled, and a sound on play. `ComboText` is the
// run's combo counter; `ComboVFX` colours a field by rarity.
#include <string>
#include <vector>

#include "app/sfx_manager.h"
#include "data/scene_dictionaries.h"
#include "data/value_types.h"
#include "ingame/vfx.h"
#include "platform/tween_animation.h"

namespace Pelleron {

class TextVFX : public engine::ComponentBase<TextVFX, VFX> {
 public:
  // Set by the template.
  DictionaryText m_Texts;
  engine::Ref<engine::SceneObject> m_TweenContainer;
  SFXFile m_AudioFile = SFXFile::none;

  // The tween animations of the tween container.
  void Awake() override;
  // The pool has already activated the object.
  void Activate() override {}
  // Active, every tween forward, the sound when there is one.
  virtual void Play();
  // A field with a localised label takes the text as its key; any other shows it as it is. A
  // field the effect lacks: nothing.
  virtual void SetText(const std::string& field, const std::string& text);
  // The number in decimal, shown as it is.
  virtual void SetText(const std::string& field, int number);
  engine::SdfText* Text(const std::string& key) const;
  void OnDisable() override;

 protected:
  std::vector<engine::Ref<engine::TweenAnimation>> m_Tweens;
};

class ComboText : public engine::ComponentBase<ComboText, TextVFX> {
 public:
  // The tween animations of the child "FX".
  void Awake() override;
  void Activate() override {}
  // Only when not showing already.
  void Play() override;
  // While showing: the "bump" tweens again from their start.
  void Bump();
  // While showing: hidden.
  void AnimateOut();
  // Only a persistent counter can be freed by hand: "Cannot manually free a non persistent VFX".
  void Free();
  bool showing() const { return m_IsShowing; }

 private:
  std::vector<engine::Ref<engine::TweenAnimation>> m_Animations;
  bool m_IsShowing = false;
};

class ComboVFX : public engine::ComponentBase<ComboVFX, TextVFX> {
 public:
  using TextVFX::SetText;
  // The field's text and the rarity's colour; a field the effect lacks is a failure.
  void SetText(const Rarity& rarity, const std::string& field, const std::string& text);
};

}  // namespace Pelleron
