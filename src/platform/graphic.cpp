/*
 * Setters record a change and raise a dirty flag, and the work waits for Rebuild. Most of them
 * return early when given the value already stored, so repeated assignments cost no rebuild.
 * Rebuild handles the material first, then has the virtual OnPopulateMesh fill an emptied mesh,
 * which mesh effects on the same object may alter. Image overrides that filling step to cut its
 * quad to the filled share.
 */
#include "platform/graphic.h"

#include <cmath>

#include "platform/image.h"
#include "platform/layout_group.h"
#include "platform/text.h"

namespace engine {

// The mesh, the built rectangle and the dirty flags keep their defaults, so a copy starts dirty
// and builds its own mesh at its first Rebuild.
Graphic::Graphic(const Graphic& other)
    : SceneComponent(other), raycastTarget(other.raycastTarget), m_color(other.m_color), m_material(other.m_material) {}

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
  m_materialDirty = true;
  m_verticesDirty = true;
}

void Graphic::Rebuild() {
  if (gameObject()) {
    const Rect r = transform().rect();
    if (!(r == m_builtRect)) {
      m_builtRect = r;
      m_verticesDirty = true;
    }
  }
  if (MeshInputsChanged()) m_verticesDirty = true;
  if (m_materialDirty) {
    m_materialDirty = false;
    UpdateMaterial();
  }
  if (m_verticesDirty) {
    // The flag drops before the mesh is built, so a mark set while building survives to the next
    // Rebuild.
    m_verticesDirty = false;
    m_mesh.Clear();
    OnPopulateMesh(m_mesh);
    // Effects run in component order, each on the mesh the one before it left.
    if (gameObject())
      for (const auto& c : gameObject()->components())
        if (auto* effect = ComponentCast<BaseMeshEffect>(c.get()); effect && effect->enabled() && !c->IsDestroyPending())
          effect->ModifyMesh(m_mesh);
  }
}

void Graphic::OnPopulateMesh(Mesh& mesh) {
  mesh.Add(gameObject() ? transform().rect() : Rect{}, m_color);
}

void BaseMeshEffect::SetGraphicDirty() {
  if (Graphic* graphic = GetComponent<Graphic>()) graphic->SetVerticesDirty();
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

void Image::SetType(Type type) {
  if (m_type == type) return;
  m_type = type;
  SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod method) {
  if (m_fillMethod == method) return;
  m_fillMethod = method;
  SetVerticesDirty();
}

void Image::SetFillOrigin(int origin) {
  if (m_fillOrigin == origin) return;
  m_fillOrigin = origin;
  SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
  // NaN equals nothing, itself included, so one that got past the clamp would defeat the equality
  // test below and mark the mesh dirty on every call.
  if (std::isnan(amount)) return;
  amount = Clamp01(amount);
  if (m_fillAmount == amount) return;
  m_fillAmount = amount;
  SetVerticesDirty();
}

void Image::OnPopulateMesh(Mesh& mesh) {
  if (m_type != Type::Filled) {
    Graphic::OnPopulateMesh(mesh);
    return;
  }
  if (m_fillAmount <= 0 || !gameObject()) return;
  Rect quad = transform().rect();
  // Straight fills cut the quad from their origin's side; the headless mesh keeps a radial fill
  // whole (its wedge has no rectangle).
  if (m_fillMethod == FillMethod::Horizontal) {
    const float width = quad.width * m_fillAmount;
    // xMax() must be read before the width is overwritten. With x 10, width 200 and fill 0.25 the
    // cut width is 50, and a right origin moves x to 210 - 50 = 160.
    if (m_fillOrigin == kOriginRight) quad.x = quad.xMax() - width;
    quad.width = width;
  } else if (m_fillMethod == FillMethod::Vertical) {
    const float height = quad.height * m_fillAmount;
    if (m_fillOrigin == kOriginTop) quad.y = quad.yMax() - height;
    quad.height = height;
  }
  mesh.Add(quad, color());
}

void RawImage::SetTexture(Object* texture) {
  if (m_texture.get() == texture) return;
  m_texture = texture;
  SetAllDirty();
}

void RawImage::SetUvRect(const Rect& uv) {
  if (m_uvRect == uv) return;
  m_uvRect = uv;
  SetVerticesDirty();
}

// --- Text --------------------------------------------------------------------------------


void LegacyText::SetFont(LegacyFont* font) {
  if (m_font.get() == font) return;
  m_font = font;
  SetAllDirty();
}

SdfText::SdfText(const SdfText& other)
    : TextGraphic(other),
      fontSize(other.fontSize),
      m_font(other.m_font),
      m_sharedMaterial(other.m_sharedMaterial),
      m_ownedMaterial(other.m_ownedMaterial) {}


void SdfText::SetFont(SdfFont* font) {
  if (m_font.get() == font) return;
  m_font = font;
  SetFontSharedMaterial(font ? font->material() : nullptr);
  SetAllDirty();
}

void SdfText::SetFontSharedMaterial(Material* material) {
  m_sharedMaterial = material;
  // An owned material is kept only when the caller passes that same one back; any other choice,
  // null included, drops it.
  if (!m_ownedMaterial || m_ownedMaterial.get() != material) m_ownedMaterial.reset();
  SetMaterialDirty();
}

void SdfText::SetFontSharedMaterial(std::unique_ptr<Material> material) {
  // The pointer is taken from the new owner, since `material` is empty after the move.
  m_ownedMaterial = std::move(material);
  m_sharedMaterial = m_ownedMaterial.get();
  SetMaterialDirty();
}

}  // namespace engine
