#pragma once
// User-interface graphics: a colour, a material and a mesh that is rebuilt when marked dirty by
// the canvas update (canvas.h).
#include <vector>

#include "platform/assets.h"
#include "platform/canvas.h"
#include "platform/engine.h"

namespace engine {

// The mesh a graphic draws, headless: its quads as rectangles in the object's local space, each
// with its colour, drawn in order.
struct Mesh {
  std::vector<Rect> quads;
  std::vector<Color> colors;
  void Clear() {
    quads.clear();
    colors.clear();
  }
  bool empty() const { return quads.empty(); }
  void Add(const Rect& quad, const Color& color) {
    quads.push_back(quad);
    colors.push_back(color);
  }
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

  void OnEnable() override {
    Canvas::Install();
    SetAllDirty();
  }

  // Whether touches can hit this graphic.
  bool raycastTarget = true;

 protected:
  virtual void UpdateMaterial() {}
  // Whether something the mesh is built from changed without marking it dirty (beyond the
  // rectangle, which every graphic watches).
  virtual bool MeshInputsChanged() { return false; }
  // By default one quad over the object's rectangle.
  virtual void OnPopulateMesh(Mesh& mesh);

 private:
  Color m_color = Color::white();
  Ref<Material> m_material;
  bool m_materialDirty = true;
  bool m_verticesDirty = true;
  Mesh m_mesh;
  // The rectangle the mesh was built for: a layout or a parent's resize rebuilds it.
  Rect m_builtRect;
};

// A component beside a graphic that changes the graphic's mesh after each rebuild (shadows,
// outlines, tints); enabling, disabling or changing one rebuilds the graphic.
class BaseMeshEffect : public SceneComponent {
 public:
  virtual void ModifyMesh(Mesh& mesh) = 0;
  void OnEnable() override { SetGraphicDirty(); }
  void OnDisable() override { SetGraphicDirty(); }

 protected:
  void SetGraphicDirty();
};

}  // namespace engine
