/*
 * Renders a weapon's bullet into one of two textures, using a single camera and a single sprite
 * that all requests share. Each request starts a Render routine that takes a ticket and waits
 * until m_serving reaches it, so no request changes the sprite or target while another is still
 * drawing.
 */
#include "frontend/vfx_camera.h"

#include <any>

#include "app/app.h"
#include "framework/enum_name.h"
#include "frontend/frontend_controller.h"
#include "frontend/popups.h"
#include "platform/log.h"

namespace Pelleron {

void VFXCamera::Start() {
  if (m_Bullet) m_Bullet->SetupForUI();
  engine::Ref<VFXCamera> self(this);
  m_onChangeWeapon = Core::EventListener([self](const Core::EventArgs& data) {
    if (self) self->OnChangeWeapon(data);
  });
  if (App* app = App::Instance()) app->AddEventListener(UIEvent::OnChangeWeapon, m_onChangeWeapon);
}

void VFXCamera::OnDestroy() {
  if (!m_onChangeWeapon) return;
  if (App* app = App::getInstance()) app->RemoveEventListener(UIEvent::OnChangeWeapon, m_onChangeWeapon);
}

void VFXCamera::OnDisable() {
  // Stopped routines never advance m_serving, so it skips past their tickets. With tickets 3 and 4
  // pending and the next one 5, it jumps from 3 to 5 and the next render starts at once.
  m_serving = m_nextTicket;
  if (m_Camera) m_Camera->SetEnabled(false);
}

void VFXCamera::OnChangeWeapon(const Core::EventArgs& data) {
  const std::string* key = data.size() > 0 ? std::any_cast<std::string>(&data[0]) : nullptr;
  const int* level = data.size() > 2 ? std::any_cast<int>(&data[2]) : nullptr;
  if (!key || !level) {
    engine::Log::Error("VFXCamera: OnChangeWeapon needs [character key, character id, weapon level]; nothing rendered");
    return;
  }
  StartRoutine(Render(*key, *level, m_RenderTexture1));
}

void VFXCamera::ShootSecondary(const std::string& key, const std::string& /*characterID*/, int weaponLevel) {
  StartRoutine(Render(key, weaponLevel, m_RenderTexture2));
}

engine::Routine VFXCamera::Render(std::string key, int weaponLevel, engine::Ref<engine::RenderTexture> target) {
  const uint64_t ticket = m_nextTicket++;
  engine::Ref<VFXCamera> self(this);
  auto turn = engine::WaitUntil([self, ticket] { return !self || self->m_serving == ticket; });
  co_await turn;
  if (!self) co_return;

  App* app = App::Instance();
  const auto character = app && app->GameDB ? app->GameDB->GetCharacterData(key) : nullptr;
  if (!character) {
    engine::Log::Error("VFXCamera: no character \"" + key + "\" in the game data; nothing rendered");
  } else {
    // The atlas is swapped only when the character's weapon atlas differs from the last one set;
    // the sprite is chosen anew for every render.
    if (character->weaponAtlas != m_currentAtlas) {
      FrontendController* frontend = FrontendController::Instance();
      if (m_AtlasSprite && frontend) m_AtlasSprite->SetSpriteAtlas(frontend->GetAtlas(character->weaponAtlas));
      m_currentAtlas = character->weaponAtlas;
    }
    if (m_AtlasSprite) m_AtlasSprite->ChangeSprite(UpgradePopup::WeaponSpriteName(weaponLevel));
    if (m_Camera) {
      m_Camera->targetTexture = target;
      m_Camera->SetEnabled(true);
    }
    for (int i = 0; i < kRenderFrames; ++i) co_await engine::EndOfFrame{};
    if (m_Camera) m_Camera->SetEnabled(false);
  }
  // Reached for an unknown character too; without this step every later ticket would wait forever.
  ++m_serving;
}

}  // namespace Pelleron
