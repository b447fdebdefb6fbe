#pragma once
// A formation: a moving entity whose child enemies cross the screen together in one wave period.
// It reports when all its enemies are dead, or when it passes the bottom with any still alive.
#include <string>
#include <vector>

#include "ingame/game_entity.h"
#include "ingame/generic_enemy.h"
#include "ingame/ig_world_handler.h"

namespace Pelleron {

class IG_SimpleWave : public engine::ComponentBase<IG_SimpleWave, GameEntity>, public IWorldObject {
 public:
  // The entity's creation; the enemies among its children.
  void Awake() override;
  // Completion by the player's kills only; a formation still holding enemies reports that it got
  // through. Either way it goes back to its world pool.
  void OnBottomReached() override;
  void SetWorld(IG_WorldHandler* handler, const std::string& templateName) override;

  // Down to the common bottom line in `duration` seconds, each enemy revived at its level.
  void Activate(const std::vector<int>& entityLevel, float duration);
  // Killing one kills all (the rampage's formations).
  void LinkHealth() { m_DieWhenSiblingsDie = true; }
  void ChildKilled(GenericEnemy* enemy);
  bool AreChildrenDead() const;
  void Complete(bool userDestroyed);

  GenericEnemy* LastEnemy() const { return m_LastEnemy.get(); }
  const std::vector<engine::Ref<GenericEnemy>>& children() const { return m_Children; }
  bool linked() const { return m_DieWhenSiblingsDie; }

  engine::Vector3 CommonBottomOS;  // where the movement ends; taken from the first enemy

 private:
  std::vector<engine::Ref<GenericEnemy>> m_Children;
  engine::Ref<GenericEnemy> m_LastEnemy;
  bool m_DieWhenSiblingsDie = false;
  // Its enemies' deaths completed it since the last Activate.
  bool m_CompletedByKills = false;
  IG_WorldHandler* m_worldHandler = nullptr;
  std::string m_templateName;
};

}  // namespace Pelleron
