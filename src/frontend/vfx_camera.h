#pragma once
// The weapon preview: a camera that renders the current weapon's bullet into a texture for the
// character screens, switched on only for the two end-of-frame points of each render.
#include <cstdint>
#include <string>

#include "data/game_enums.h"
#include "framework/atlas.h"
#include "framework/event_dispatcher.h"
#include "ingame/bullet.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/renderer.h"
#include "platform/routine.h"

namespace Pelleron {

class VFXCamera : public engine::SceneComponent {
 public:
  static constexpr int kRenderFrames = 2;

  engine::Ref<engine::Camera> m_Camera;
  engine::Ref<Core::AtlasSprite> m_AtlasSprite;
  engine::Ref<engine::RenderTexture> m_RenderTexture1;
  engine::Ref<engine::RenderTexture> m_RenderTexture2;
  engine::Ref<BulletBase> m_Bullet;

  void Start() override;
  void OnDestroy() override;
  // Routines stop with the component: renders cut off or still queued are dropped, the camera off.
  void OnDisable() override;

  // [character key, character id, weapon level]: the bullet of that level into the first texture.
  // Arguments of another kind are logged and nothing renders.
  void OnChangeWeapon(const Core::EventArgs& data);
  // The same into the second texture; the character id is not used.
  void ShootSecondary(const std::string& key, const std::string& characterID, int weaponLevel);

  AtlasName currentAtlas() const { return m_currentAtlas; }

 private:
  // Renders run one after another, each with its own target for its two end-of-frame points.
  engine::Routine Render(std::string key, int weaponLevel, engine::Ref<engine::RenderTexture> target);

  AtlasName m_currentAtlas = AtlasName::None;
  Core::EventListener m_onChangeWeapon;
  uint64_t m_nextTicket = 0;
  uint64_t m_serving = 0;
};

}  // namespace Pelleron
