/*
 * Lays out, scales and recolours scene objects. The layout components read a rectangle, canvas or
 * camera and write to transforms and colliders, while the picture components turn a value into
 * sprites, colours or active flags. UIColliderMatch and FullScreen remember the last size they
 * applied and compare it each frame, so a steady size costs only the comparison.
 */
#include "ui/display_widgets.h"

#include <string>

#include "platform/box_collider.h"
#include "platform/camera.h"
#include "platform/canvas.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/screen.h"

namespace Pelleron {

void UIFitter::Start() {
  engine::SceneObject* self = gameObject();
  const size_t count = self->childCount();
  // Also protects the divisions by n below.
  if (count == 0) return;
  const auto n = static_cast<float>(count);
  float width = 0;
  if (m_useScreen) {
    engine::Canvas* canvas = engine::Canvas::Of(self);
    if (!canvas) {
      engine::Log::Warning("UIFitter on " + self->name() + " has no canvas above it: children left as they are");
      return;
    }
    const engine::Rect reference = canvas->transform().rect();
    // The padding is taken off both ends and the spacing between neighbours. A canvas 1200 wide
    // with four children and 80 for both gives (1200 - 160 - 240) / 4 = 200, placed at x = 80,
    // 360, 640 and 920.
    width = m_Width ? (reference.width - 2.0f * static_cast<float>(m_Padding) - static_cast<float>(m_Spacing) * (n - 1)) / n
                    : reference.height / n;
  } else {
    const engine::Rect reference = self->transform().rect();
    width = (m_Width ? reference.width : reference.height) / n;
  }
  for (size_t i = 0; i < count; ++i) {
    engine::Transform& child = self->GetChild(i)->transform();
    const auto index = static_cast<float>(i);
    child.SetSizeWithCurrentAnchors(engine::Transform::Axis::Horizontal, width);
    child.SetAnchoredPosition(
        {static_cast<float>(m_Padding) + width * index + static_cast<float>(m_Spacing) * index, child.anchoredPosition().y});
  }
}

// Passing null ends the following, since Update returns while m_Follow is empty.
void UIFollowRect::Follow(engine::SceneObject* follow, bool /*snap*/) { m_Follow = follow; }

void UIFollowRect::Update() {
  if (!m_Follow) return;
  const engine::Vector3 target = m_Follow->transform().position();
  transform().SetPosition({target.x, transform().position().y, target.z});
}

// The colliders are looked up before Resize, so the first sizing already reaches them.
void UIColliderMatch::Start() {
  m_collider3D = GetComponent<engine::BoxCollider>();
  m_collider2D = GetComponent<engine::BoxCollider2D>();
  Resize();
}

void UIColliderMatch::LateUpdate() {
  const engine::Rect rect = transform().rect();
  // Exact float comparison works here because m_size is a plain copy of an earlier rectangle, not
  // a computed value.
  if (rect.width != m_size.x || rect.height != m_size.y) Resize();
}

void UIColliderMatch::Resize() {
  const engine::Rect rect = transform().rect();
  m_size = {rect.width, rect.height};
  // A rectangle has no depth, so the 3D box gets a fixed 1.
  if (m_collider3D) m_collider3D->SetSize({rect.width, rect.height, 1});
  if (m_collider2D) m_collider2D->SetSize({rect.width, rect.height});
}

void FullScreen::Fit() {
  const auto screenWidth = static_cast<float>(engine::Screen::width());
  const auto screenHeight = static_cast<float>(engine::Screen::height());
  // The cached size is written only after the checks below pass, so a failed fit is tried again on
  // the next frame.
  if (screenWidth == m_cacheWidth && screenHeight == m_cacheHeight) return;

  engine::Camera* camera = engine::Camera::main();
  engine::Sprite* sprite = m_Renderer ? m_Renderer->sprite() : nullptr;
  const engine::Vector3 spriteSize = sprite ? sprite->bounds().size : engine::Vector3{};
  // The first problem in the chain is the one reported. The sprite is tested before its size
  // because a missing sprite also has size zero. The size and height tests guard the divisions
  // below.
  const char* problem = !camera                                    ? "there is no main camera"
                        : !sprite                                  ? "it has no sprite"
                        : spriteSize.x <= 0 || spriteSize.y <= 0   ? "its sprite has no size"
                        : screenHeight <= 0                        ? "the screen has no height"
                                                                   : nullptr;
  if (problem) {
    if (!m_warned) engine::Log::Warning("FullScreen on " + gameObject()->name() + " cannot fit: " + problem);
    m_warned = true;
    return;
  }
  m_warned = false;
  m_cacheWidth = screenWidth;
  m_cacheHeight = screenHeight;

  // orthographicSize is half the view height. With 5 and a 1920 by 1080 screen the view is 10 high
  // and about 17.8 wide, so a sprite 2 units wide gets an x scale of about 8.9.
  const float worldHeight = 2.0f * camera->orthographicSize;
  const float worldWidth = worldHeight / screenHeight * screenWidth;
  engine::Transform& t = transform();
  if (m_UseSpriteResize) {
    t.SetLocalScale({1, 1, 1});
    t.SetLocalScale({worldWidth / spriteSize.x, t.localScale().y, 0});
    t.SetLocalScale({t.localScale().x, worldHeight / spriteSize.y, 0});
  } else {
    t.SetLocalScale({worldWidth / spriteSize.x, worldHeight / spriteSize.y, 1});
  }
}

void UISliderProgress::Progress(float progress, int level) {
  // With m_HideOnZero set, the fill disappears at zero progress. Without it, the fill is active at
  // any progress.
  if (m_Fill) m_Fill->SetActive(progress > 0 || !m_HideOnZero);
  if (m_Slider) m_Slider->SetValue(progress);
  if (m_Level) m_Level->SetActive(level > 0);
  if (m_LevelLbl) m_LevelLbl->SetText(std::to_string(level));
}

void UISwapActiveImage::SetActive(bool state) {
  // m_Image is looked up in Awake, so a call before that changes nothing.
  if (m_Image) m_Image->SetSprite(state ? m_Active.get() : m_DeActive.get());
}

void UIToggleImage::OnValueChanged(bool on) {
  if (m_Image) m_Image->SetSprite(on ? m_ImageOn.get() : m_ImageOff.get());
}

void UILevelInfo::Awake() {
  if (m_Info) m_Info->SetActive(false);
}

void UILevelInfo::Setup(int level) {
  gameObject()->SetActive(true);
  if (m_Info) m_Info->SetActive(true);
  // With level 3 and five pips, indexes 0 to 2 get the enabled colour. A level above the count
  // enables all of them. The index is cast to int so that a negative level enables none instead of
  // turning into a huge unsigned number.
  for (size_t i = 0; i < m_Levels.size(); ++i)
    if (m_Levels[i]) m_Levels[i]->SetEffectColor(static_cast<int>(i) < level ? m_EnabledCol : m_DisabledCol);
}

}  // namespace Pelleron
