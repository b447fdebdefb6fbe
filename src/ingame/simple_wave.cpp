/*
 * Runs a formation from activation to its return to the pool. Activate clears the last run's
 * state, starts the movement and revives the enemies; ChildKilled then watches for the last death
 * and reports a win. OnBottomReached reports a loss unless the kills already completed the wave,
 * so both paths share m_CompletedByKills.
 */
#include "ingame/simple_wave.h"

#include "ingame/game_director.h"
#include "platform/warn_once.h"

namespace Pelleron {

void IG_SimpleWave::Awake() {
  GameEntity::Awake();
  m_Children.clear();
  // The search also covers the formation's own object, which must not count as one of its enemies.
  for (GenericEnemy* enemy : gameObject()->GetComponentsInChildren<GenericEnemy>(true))
    if (enemy->gameObject() != gameObject()) m_Children.emplace_back(enemy);
}

void IG_SimpleWave::SetWorld(IG_WorldHandler* handler, const std::string& templateName) {
  m_worldHandler = handler;
  m_templateName = templateName;
}

void IG_SimpleWave::Activate(const std::vector<int>& entityLevel, float duration) {
  if (CommonBottomOS == engine::Vector3::zero() && !m_Children.empty())
    if (GenericEnemy* first = m_Children.front().get()) CommonBottomOS = first->BottomOS();
  // LinkHealth has to be called after Activate, since this line clears the link.
  m_DieWhenSiblingsDie = false;
  m_CompletedByKills = false;
  m_LastEnemy = nullptr;
  BeginMovement(CommonBottomOS, duration);
  if (entityLevel.size() < m_Children.size())
    engine::ErrorOnce("formation levels:" + gameObject()->name(),
                      "IG_SimpleWave: " + std::to_string(entityLevel.size()) + " levels for the " +
                          std::to_string(m_Children.size()) + " enemies of " + gameObject()->name() +
                          "; the enemies without one stay out");
  // Levels pair with enemies by index: 3 levels for 5 enemies revive the first three only.
  for (size_t i = 0; i < m_Children.size() && i < entityLevel.size(); ++i) {
    GenericEnemy* enemy = m_Children[i].get();
    if (!enemy) continue;
    int level = GenericEnemy::ClampedLevel(entityLevel[i]);
    enemy->SetSkin(level);
    enemy->Revive(level);
  }
  SetSceneObject(true);
}

void IG_SimpleWave::ChildKilled(GenericEnemy* enemy) {
  if (m_DieWhenSiblingsDie)
    for (const engine::Ref<GenericEnemy>& child : m_Children)
      if (GenericEnemy* sibling = child.get(); sibling && sibling->IsAlive()) sibling->Explode(true, false);
  if (!AreChildrenDead()) return;
  m_LastEnemy = enemy;
  // The flag limits this to one report per Activate, even if ChildKilled is called again once all
  // are dead.
  if (m_IsActive && !m_CompletedByKills) {
    m_CompletedByKills = true;
    GameDirector::OnWaveComplete.Raise(true, enemy);
  }
}

// Destroyed enemies count as dead, and so does a formation without enemies.
bool IG_SimpleWave::AreChildrenDead() const {
  for (const engine::Ref<GenericEnemy>& child : m_Children)
    if (GenericEnemy* enemy = child.get(); enemy && enemy->IsAlive()) return false;
  return true;
}

void IG_SimpleWave::Complete(bool userDestroyed) {
  if (m_IsActive) GameDirector::OnWaveComplete.Raise(userDestroyed, m_LastEnemy.get());
}

void IG_SimpleWave::OnBottomReached() {
  if (!m_CompletedByKills) GameDirector::OnWaveComplete.Raise(false, m_LastEnemy.get());
  if (m_worldHandler) m_worldHandler->ReturnFromPool(m_templateName, gameObject());
}

}  // namespace Pelleron
