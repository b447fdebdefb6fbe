#pragma once
// The user-interface image (the world sprite renderer is in renderer.h).
#include "platform/graphic.h"
#include "platform/renderer.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // Fill origins of the straight methods; the radial ones count their corners or edges 0..3.
  static constexpr int kOriginLeft = 0, kOriginRight = 1;
  static constexpr int kOriginBottom = 0, kOriginTop = 1;

  Sprite* sprite() const { return m_sprite.get(); }
  void SetSprite(Sprite* sprite);
  bool preserveAspect() const { return m_preserveAspect; }
  void SetPreserveAspect(bool keep);
  // Sizes the object's rectangle to the sprite's pixel size.
  void SetNativeSize();

  Type type() const { return m_type; }
  void SetType(Type type);
  FillMethod fillMethod() const { return m_fillMethod; }
  void SetFillMethod(FillMethod method);
  int fillOrigin() const { return m_fillOrigin; }
  void SetFillOrigin(int origin);
  // The filled share, 0..1 (clamped); a value that is not a number is refused and the fill stays.
  float fillAmount() const { return m_fillAmount; }
  void SetFillAmount(float amount);

  std::unique_ptr<SceneComponent> Clone() const override { return std::make_unique<Image>(*this); }

 protected:
  void OnPopulateMesh(Mesh& mesh) override;

 private:
  Ref<Sprite> m_sprite;
  bool m_preserveAspect = false;
  Type m_type = Type::Simple;
  FillMethod m_fillMethod = FillMethod::Radial360;
  int m_fillOrigin = 0;
  float m_fillAmount = 1;
};

// A graphic showing a whole texture (or the part of it `uvRect` names), with no sprite.
class RawImage : public Graphic {
 public:
  Object* texture() const { return m_texture.get(); }
  void SetTexture(Object* texture);
  Rect uvRect() const { return m_uvRect; }
  void SetUvRect(const Rect& uv);

  std::unique_ptr<SceneComponent> Clone() const override { return std::make_unique<RawImage>(*this); }

 private:
  Ref<Object> m_texture;
  Rect m_uvRect{0, 0, 1, 1};
};

}  // namespace engine
