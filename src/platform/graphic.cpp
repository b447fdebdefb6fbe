#include "platform/graphic.h"

#include "platform/image.h"
#include "platform/layout_group.h"
#include "platform/text.h"

namespace engine {

Graphic::Graphic(const Graphic& other)
    : SceneComponent(other), m_color(other.m_color), m_material(other.m_material) {}

void Graphic::SetColor(const Color& c) {
  if (m_color == c) return;
  m_color = c;
  SetVerticesDirty();
}

void Graphic::SetMaterial(Material* material) {
  if (m_material.get() == material) return;
  m_material = material;
  SetMaterialDirty();
}

void Graphic::SetAllDirty() {
  Canvas::Install();
  m_materialDirty = true;
  m_verticesDirty = true;
}

void Graphic::Rebuild() {
  if (m_materialDirty) {
    m_materialDirty = false;
    UpdateMaterial();
  }
  if (m_verticesDirty) {
    m_verticesDirty = false;
    m_mesh.Clear();
    OnPopulateMesh(m_mesh);
  }
}

void Graphic::OnPopulateMesh(Mesh& mesh) {
  mesh.quads.push_back(gameObject() ? transform().rect() : Rect{});
}

// --- Image -------------------------------------------------------------------------------

void Image::SetSprite(Sprite* sprite) {
  if (m_sprite.get() == sprite) return;
  m_sprite = sprite;
  SetAllDirty();
}

void Image::SetPreserveAspect(bool keep) {
  if (m_preserveAspect == keep) return;
  m_preserveAspect = keep;
  SetVerticesDirty();
}

void Image::SetNativeSize() {
  if (!m_sprite || !gameObject()) return;
  transform().SetSizeDelta(m_sprite->size());
  SetAllDirty();
}

// --- Text --------------------------------------------------------------------------------

void LegacyText::SetText(const std::string& text) {
  if (m_text == text) return;
  m_text = text;
  SetVerticesDirty();
}

void LegacyText::SetFont(LegacyFont* font) {
  if (m_font.get() == font) return;
  m_font = font;
  SetAllDirty();
}

SdfText::SdfText(const SdfText& other)
    : Graphic(other),
      fontSize(other.fontSize),
      m_text(other.m_text),
      m_font(other.m_font),
      m_sharedMaterial(other.m_sharedMaterial),
      m_ownedMaterial(other.m_ownedMaterial) {}

void SdfText::SetText(const std::string& text) {
  if (m_text == text) return;
  m_text = text;
  SetVerticesDirty();
}

void SdfText::SetFont(SdfFont* font) {
  if (m_font.get() == font) return;
  m_font = font;
  SetFontSharedMaterial(font ? font->material() : nullptr);
  SetAllDirty();
}

void SdfText::SetFontSharedMaterial(Material* material) {
  m_sharedMaterial = material;
  if (!m_ownedMaterial || m_ownedMaterial.get() != material) m_ownedMaterial.reset();
  SetMaterialDirty();
}

void SdfText::SetFontSharedMaterial(std::unique_ptr<Material> material) {
  m_ownedMaterial = std::move(material);
  m_sharedMaterial = m_ownedMaterial.get();
  SetMaterialDirty();
}

}  // namespace engine
