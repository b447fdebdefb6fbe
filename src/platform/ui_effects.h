#pragma once
// Effects on a graphic's mesh: a drop shadow, an outline (the shadow drawn four ways) and a colour
// effect that tints the graphic while it is enabled.
#include "platform/graphic.h"

namespace engine {

class Shadow : public BaseMeshEffect {
 public:
  Color effectColor() const { return m_effectColor; }
  void SetEffectColor(const Color& color);
  Vector2 effectDistance() const { return m_effectDistance; }
  void SetEffectDistance(const Vector2& distance);
  // The copies take the graphic's own alpha times the effect's.
  bool useGraphicAlpha = true;

  // Copies of the quads, offset by the distance, drawn behind them.
  void ModifyMesh(Mesh& mesh) override;
  std::unique_ptr<SceneComponent> Clone() const override { return std::make_unique<Shadow>(*this); }

 protected:
  // Adds copies of the graphic's own quads at each offset, behind the quads they copy.
  void AddCopies(Mesh& mesh, const std::vector<Vector2>& offsets) const;

 private:
  Color m_effectColor{0, 0, 0, 0.5f};
  Vector2 m_effectDistance{1, -1};
};

class Outline : public Shadow {
 public:
  // Four copies, one at each diagonal of the distance.
  void ModifyMesh(Mesh& mesh) override;
  std::unique_ptr<SceneComponent> Clone() const override { return std::make_unique<Outline>(*this); }
};

class ColorEffect : public BaseMeshEffect {
 public:
  Color effectColor() const { return m_effectColor; }
  void SetEffectColor(const Color& color);

  // Multiplies every quad's colour by the effect colour.
  void ModifyMesh(Mesh& mesh) override;
  std::unique_ptr<SceneComponent> Clone() const override { return std::make_unique<ColorEffect>(*this); }

 private:
  Color m_effectColor = Color::white();
};

}  // namespace engine
