/*
 * Shows atlas sprites by name. AtlasBase keeps the current name and does the lookup, while
 * AtlasImage and AtlasSprite find the component that draws and pass the sprite to it.
 * OLDAtlasImage is an image itself and delays the lookup until its material is updated.
 */
#include "framework/atlas.h"

namespace Pelleron::Core {

void AtlasBase::Awake() {
  Init();
  m_runtimeSpriteName = m_SpriteName;
}

void AtlasBase::ChangeSprite(const std::string& spriteName) {
  // Allows a call before Awake; both Init versions keep a component they have already found.
  Init();
  m_runtimeSpriteName = spriteName;
  SetSprite(m_SpriteAtlas ? m_SpriteAtlas->GetSprite(spriteName) : nullptr);
}

void AtlasBase::SetSpriteName(const std::string& spriteName) {
  // Skips the lookup for the current name; ChangeSprite repeats it regardless, for instance after
  // the atlas was replaced.
  if (spriteName == m_runtimeSpriteName) return;
  ChangeSprite(spriteName);
}

void AtlasImage::Init() {
  if (m_Image) return;
  m_Image = GetComponent<engine::Image>();
  if (m_Image) m_Image->SetPreserveAspect(true);
}

engine::Sprite* AtlasImage::sprite() const { return m_Image ? m_Image->sprite() : nullptr; }

void AtlasImage::SetSprite(engine::Sprite* sprite) {
  if (m_Image) m_Image->SetSprite(sprite);
}

void AtlasImage::SetNativeSize() {
  if (m_Image) m_Image->SetNativeSize();
}

void AtlasSprite::Init() {
  if (!m_spriteRenderer) m_spriteRenderer = GetComponent<engine::SpriteRenderer>();
}

engine::Sprite* AtlasSprite::sprite() const { return m_spriteRenderer ? m_spriteRenderer->sprite() : nullptr; }

void AtlasSprite::SetSprite(engine::Sprite* sprite) {
  if (m_spriteRenderer) m_spriteRenderer->SetSprite(sprite);
}

void OLDAtlasImage::SetSpriteName(const std::string& name) {
  if (name == m_SpriteName) return;
  m_SpriteName = name;
  SetAllDirty();
}

void OLDAtlasImage::SetSpriteAtlas(engine::SpriteAtlas* atlas) {
  if (atlas == m_SpriteAtlas.get()) return;
  m_SpriteAtlas = atlas;
  SetAllDirty();
}

void OLDAtlasImage::UpdateMaterial() {
  // With no new name requested, the name follows the sprite actually shown, so one set directly on
  // the image is kept: "coin(Clone)" gives "coin". A name just set by SetSpriteName differs from
  // _lastSpriteName, skips this step and is looked up below.
  if (_lastSpriteName == m_SpriteName && sprite()) {
    std::string shown = sprite()->name();
    const std::string clone = "(Clone)";
    for (size_t at; (at = shown.find(clone)) != std::string::npos;) shown.erase(at, clone.size());
    m_SpriteName = shown;
  }
  if (_lastSpriteName != m_SpriteName) {
    _lastSpriteName = m_SpriteName;
    SetSprite(m_SpriteAtlas ? m_SpriteAtlas->GetSprite(m_SpriteName) : nullptr);
  }
  // Runs last so that the base works with the sprite just chosen.
  Image::UpdateMaterial();
}

void OLDAtlasImage::OnPopulateMesh(engine::Mesh& mesh) {
  if (sprite()) {
    Image::OnPopulateMesh(mesh);
  } else {
    mesh.Clear();
  }
}

}  // namespace Pelleron::Core
