#pragma once
// The user-interface image and the world sprite renderer.
#include "platform/graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  Sprite* sprite() const { return m_sprite.get(); }
  void SetSprite(Sprite* sprite);
  bool preserveAspect() const { return m_preserveAspect; }
  void SetPreserveAspect(bool keep);
  // Sizes the object's rectangle to the sprite's pixel size.
  void SetNativeSize();

  std::unique_ptr<SceneComponent> Clone() const override { return std::make_unique<Image>(*this); }

 private:
  Ref<Sprite> m_sprite;
  bool m_preserveAspect = false;
};

class SpriteRenderer : public ComponentBase<SpriteRenderer> {
 public:
  Sprite* sprite() const { return m_sprite.get(); }
  void SetSprite(Sprite* sprite) { m_sprite = sprite; }
  Color color = Color::white();
  int sortingOrder = 0;

 private:
  Ref<Sprite> m_sprite;
};

}  // namespace engine
