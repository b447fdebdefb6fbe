#pragma once
// Places the run's meteor warnings at the character.
#include "data/gameplay_data_model.h"
#include "platform/scene_object.h"

namespace Pelleron {

class FallingComit;
class IG_PlayableCharacter;
class IG_WorldHandler;

class GameSpawner {
 public:
  static constexpr const char* kMeteorBundle = "shared";
  static constexpr const char* kMeteorTemplate = "meteor_spawner";

  // Loads the warning template; a missing one is reported when a meteor is asked for.
  explicit GameSpawner(IG_WorldHandler* handler);

  // One warning at the top of the screen, following the character from its current x. None (and
  // one error line per cause) without a character or a usable template.
  FallingComit* Meteor(MeteorDifficulty difficulty);
  void SetPlayer(IG_PlayableCharacter* player);

 private:
  IG_WorldHandler* m_Handler;
  engine::Ref<IG_PlayableCharacter> m_Player;
  engine::Ref<engine::SceneObject> m_MeteorSpawnerTemplate;
};

}  // namespace Pelleron
