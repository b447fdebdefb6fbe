/*
 * Turns a difficulty into a live meteor warning, in three steps that can each end in none: a
 * template kept since construction, a character given through SetPlayer, and a spawn through the
 * world handler. SetPlayer has to come before the first Meteor call, because the character's x is
 * read at that moment and passed to the warning with its scene object.
 */
#include "ingame/game_spawner.h"

#include <stdexcept>
#include <string>

#include "framework/bundle_manager.h"
#include "ingame/ig_world_handler.h"
#include "ingame/meteor.h"
#include "ingame/player_character.h"
#include "platform/assets.h"
#include "platform/warn_once.h"

namespace Pelleron {

GameSpawner::GameSpawner(IG_WorldHandler* handler) : m_Handler(handler) {
  if (auto* asset = Core::BundleManager::LoadAsset<engine::Template>(kMeteorBundle, kMeteorTemplate))
    m_MeteorSpawnerTemplate = asset->gameObject();
}

void GameSpawner::SetPlayer(IG_PlayableCharacter* player) { m_Player = player; }

FallingComit* GameSpawner::Meteor(MeteorDifficulty difficulty) {
  if (!m_MeteorSpawnerTemplate) {
    engine::ErrorOnce(std::string("meteor template:") + kMeteorTemplate,
                      std::string("GameSpawner: no template ") + kMeteorTemplate + " in bundle " + kMeteorBundle +
                          "; no meteors come");
    return nullptr;
  }
  IG_PlayableCharacter* player = m_Player.get();
  if (!player || !m_Handler) {
    engine::ErrorOnce("meteor player", "GameSpawner: no character to aim a meteor at");
    return nullptr;
  }
  FallingComit* warning = nullptr;
  try {
    // A runtime_error from the spawn ends here as one logged line and no meteor, so the caller's
    // update goes on.
    warning = m_Handler->Spawn<FallingComit>(m_MeteorSpawnerTemplate.get(), ScreenSide::OnScreen, UILocation::Top);
  } catch (const std::runtime_error& e) {
    engine::ErrorOnce("meteor spawn", std::string("GameSpawner: ") + e.what());
    return nullptr;
  }
  if (!warning) return nullptr;
  warning->Setup(player->transform().position().x, difficulty, player->gameObject());
  return warning;
}

}  // namespace Pelleron
