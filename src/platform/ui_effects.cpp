/*
 * Stores effect settings and applies them when the graphic's mesh is modified. A setter marks the
 * graphic dirty only when its value really changes, and both shadow kinds hand their offsets to
 * one routine that rebuilds the mesh.
 */
#include "platform/ui_effects.h"

namespace engine {

void Shadow::SetEffectColor(const Color& color) {
  if (m_effectColor == color) return;
  m_effectColor = color;
  SetGraphicDirty();
}

void Shadow::SetEffectDistance(const Vector2& distance) {
  if (m_effectDistance == distance) return;
  m_effectDistance = distance;
  SetGraphicDirty();
}

void Shadow::AddCopies(Mesh& mesh, const std::vector<Vector2>& offsets) const {
  // Built apart from the input, since every offset must copy the untouched quads: one quad with
  // four offsets gives five. The originals are added last so that they cover their copies.
  Mesh out;
  for (const Vector2& offset : offsets)
    for (size_t i = 0; i < mesh.quads.size(); ++i) {
      Rect quad = mesh.quads[i];
      quad.x += offset.x;
      quad.y += offset.y;
      Color color = m_effectColor;
      if (useGraphicAlpha) color.a *= mesh.colors[i].a;
      out.Add(quad, color);
    }
  for (size_t i = 0; i < mesh.quads.size(); ++i) out.Add(mesh.quads[i], mesh.colors[i]);
  mesh = std::move(out);
}

void Shadow::ModifyMesh(Mesh& mesh) { AddCopies(mesh, {m_effectDistance}); }

void Outline::ModifyMesh(Mesh& mesh) {
  const Vector2 d = effectDistance();
  AddCopies(mesh, {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}});
}

void ColorEffect::SetEffectColor(const Color& color) {
  if (m_effectColor == color) return;
  m_effectColor = color;
  SetGraphicDirty();
}

void ColorEffect::ModifyMesh(Mesh& mesh) {
  for (Color& c : mesh.colors) c = {c.r * m_effectColor.r, c.g * m_effectColor.g, c.b * m_effectColor.b, c.a * m_effectColor.a};
}

}  // namespace engine
