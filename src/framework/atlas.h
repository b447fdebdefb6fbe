#pragma once
// Scene components that show a sprite of an atlas by name, on a user-interface image or on a
// world sprite renderer, and change it by name at run time.
#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/image.h"

namespace Pelleron::Core {

class AtlasBase : public engine::SceneComponent {
 public:
  // Set in the scene.
  std::string m_SpriteName;
  engine::Ref<engine::SpriteAtlas> m_SpriteAtlas;

  // Creation hook: Init, and the scene's name becomes the runtime name; the sprite shown stays.
  void Awake() override;
  virtual void Init() = 0;
  virtual engine::Sprite* sprite() const = 0;
  virtual void SetSprite(engine::Sprite* sprite) = 0;

  // Shows the atlas's sprite of that name (none when the atlas lacks it).
  void ChangeSprite(const std::string& spriteName);
  const std::string& spriteName() const { return m_runtimeSpriteName; }
  void SetSpriteName(const std::string& spriteName);
  engine::SpriteAtlas* spriteAtlas() const { return m_SpriteAtlas.get(); }
  // Takes effect at the next change of name.
  void SetSpriteAtlas(engine::SpriteAtlas* atlas) { m_SpriteAtlas = atlas; }

 protected:
  std::string m_runtimeSpriteName;
};

class AtlasImage : public engine::ComponentBase<AtlasImage, AtlasBase> {
 public:
  AtlasImage() = default;
  // A copy finds the image of its own object.
  AtlasImage(const AtlasImage& other) : ComponentBase(other) {}
  void Init() override;
  engine::Sprite* sprite() const override;
  void SetSprite(engine::Sprite* sprite) override;
  void SetNativeSize();

 private:
  engine::Ref<engine::Image> m_Image;
};

class AtlasSprite : public engine::ComponentBase<AtlasSprite, AtlasBase> {
 public:
  AtlasSprite() = default;
  // A copy finds the renderer of its own object.
  AtlasSprite(const AtlasSprite& other) : ComponentBase(other) {}
  void Init() override;
  engine::Sprite* sprite() const override;
  void SetSprite(engine::Sprite* sprite) override;

 private:
  engine::Ref<engine::SpriteRenderer> m_spriteRenderer;
};

// The older variant: itself an image that picks its sprite from the atlas when its material is
// rebuilt, and draws nothing without a sprite.
class OLDAtlasImage : public engine::Image {
 public:
  const std::string& spriteName() const { return m_SpriteName; }
  void SetSpriteName(const std::string& name);
  engine::SpriteAtlas* spriteAtlas() const { return m_SpriteAtlas.get(); }
  void SetSpriteAtlas(engine::SpriteAtlas* atlas);

  std::unique_ptr<engine::SceneComponent> Clone() const override { return std::make_unique<OLDAtlasImage>(*this); }

  // Set in the scene.
  std::string m_SpriteName;
  engine::Ref<engine::SpriteAtlas> m_SpriteAtlas;

 protected:
  void UpdateMaterial() override;
  void OnPopulateMesh(engine::Mesh& mesh) override;

 private:
  std::string _lastSpriteName;
};

}  // namespace Pelleron::Core
