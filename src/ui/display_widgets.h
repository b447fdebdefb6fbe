#pragma once
// Small components the screens place on their objects: layout helpers (children shared over a
// width, following another object, colliders sized to a rectangle, a sprite stretched over the
// screen) and state pictures (a progress slider, swapped and toggled images, level pips).
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/image.h"
#include "platform/math.h"
#include "platform/renderer.h"
#include "platform/text.h"
#include "platform/ui_control.h"
#include "platform/ui_effects.h"

namespace engine {
class BoxCollider;
class BoxCollider2D;
}  // namespace engine

namespace Pelleron {

// Shares a width (the nearest canvas's, or the object's own) among the object's children, once at
// start: each child keeps its height and gets width w at x = padding + (w + spacing) * i.
class UIFitter : public engine::ComponentBase<UIFitter> {
 public:
  bool m_useScreen = true;
  bool m_Width = false;
  int m_Padding = 80;
  int m_Spacing = 80;

  void Start() override;
};

// Follows another object's x and z each frame, keeping its own y.
class UIFollowRect : public engine::ComponentBase<UIFollowRect> {
 public:
  // `snap` is not used.
  void Follow(engine::SceneObject* follow, bool snap);
  void Update() override;

  engine::Ref<engine::SceneObject> m_Follow;
  engine::Vector3 destination;
};

// Keeps the object's 3D and 2D box colliders (either may be absent) the size of its rectangle.
class UIColliderMatch : public engine::ComponentBase<UIColliderMatch> {
 public:
  void Start() override;
  void LateUpdate() override;

  engine::Vector2 size() const { return m_size; }

 private:
  void Resize();

  engine::Vector2 m_size;
  engine::Ref<engine::BoxCollider> m_collider3D;
  engine::Ref<engine::BoxCollider2D> m_collider2D;
};

// Scales a world sprite so that it covers the main camera's view, again whenever the screen's
// pixel size changes.
class FullScreen : public engine::ComponentBase<FullScreen> {
 public:
  bool m_UseSpriteResize = true;
  engine::Ref<engine::SpriteRenderer> m_Renderer;

  void Awake() override { Fit(); }
  void Update() override { Fit(); }

 private:
  // A zero-size sprite or no main camera is logged once and the scale left as it is, until a fit
  // succeeds.
  void Fit();

  float m_cacheWidth = 0;
  float m_cacheHeight = 0;
  bool m_warned = false;
};

class UISliderProgress : public engine::ComponentBase<UISliderProgress> {
 public:
  bool m_HideOnZero = true;
  engine::Ref<engine::SceneObject> m_Fill;
  engine::Ref<engine::SceneObject> m_Level;
  engine::Ref<engine::SdfText> m_LevelLbl;

  void Awake() override { m_Slider = GetComponent<engine::Slider>(); }
  void Progress(float progress, int level);

 private:
  engine::Ref<engine::Slider> m_Slider;
};

class UISwapActiveImage : public engine::ComponentBase<UISwapActiveImage> {
 public:
  engine::Ref<engine::Sprite> m_Active;
  engine::Ref<engine::Sprite> m_DeActive;

  void Awake() override { m_Image = GetComponent<engine::Image>(); }
  void SetActive(bool state);

 private:
  engine::Ref<engine::Image> m_Image;
};

// A picture of an on/off state: the image shows one sprite when on, the other when off.
class UIToggleImage : public engine::ComponentBase<UIToggleImage> {
 public:
  engine::Ref<engine::Sprite> m_ImageOn;
  engine::Ref<engine::Sprite> m_ImageOff;

  void Awake() override { m_Image = GetComponent<engine::Image>(); }
  void OnValueChanged(bool on);

 private:
  engine::Ref<engine::Image> m_Image;
};

// A row of level pips: the first `level` in the enabled colour, the rest in the disabled one.
class UILevelInfo : public engine::ComponentBase<UILevelInfo> {
 public:
  engine::Color8 m_EnabledCol;
  engine::Color8 m_DisabledCol;
  std::vector<engine::Ref<engine::ColorEffect>> m_Levels;
  engine::Ref<engine::SceneObject> m_Info;

  void Awake() override;
  void Setup(int level);
};

}  // namespace Pelleron
