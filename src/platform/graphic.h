#pragma once
// User-interface graphics: a colour, a material and a mesh that is rebuilt when marked dirty by
// the canvas update (canvas.h).
#include <vector>

#include "platform/assets.h"
#include "platform/canvas.h"
#include "platform/engine.h"

namespace engine {

// The mesh a graphic draws, headless: its quads as rectangles in the object's local space.
struct Mesh {
  std::vector<Rect> quads;
  void Clear() { quads.clear(); }
  bool empty() const { return quads.empty(); }
};

class Graphic : public SceneComponent {
 public:
  Graphic() = default;
  Graphic(const Graphic& other);

  Color color() const { return m_color; }
  void SetColor(const Color& c);
  Material* material() const { return m_material.get(); }
  void SetMaterial(Material* material);

  void SetAllDirty();
  void SetMaterialDirty() { m_materialDirty = true; }
  void SetVerticesDirty() { m_verticesDirty = true; }
  bool isMaterialDirty() const { return m_materialDirty; }
  bool isVerticesDirty() const { return m_verticesDirty; }

  // Runs the pending material rebuild, then the pending mesh rebuild.
  void Rebuild();
  const Mesh& mesh() const { return m_mesh; }

  void OnEnable() override { SetAllDirty(); }

 protected:
  virtual void UpdateMaterial() {}
  // By default one quad over the object's rectangle.
  virtual void OnPopulateMesh(Mesh& mesh);

 private:
  Color m_color = Color::white();
  Ref<Material> m_material;
  bool m_materialDirty = true;
  bool m_verticesDirty = true;
  Mesh m_mesh;
};

}  // namespace engine
