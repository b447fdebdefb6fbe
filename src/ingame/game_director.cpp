/*
 * Empties the hub's events together; a raise already under way still reaches its remaining
 * listeners, because it walks its own copy of the list.
 */
#include "ingame/game_director.h"

namespace Pelleron {

void GameDirector::Reset() {
  GamePaused.Clear();
  GameResumed.Clear();
  GameFatalAttack.Clear();
  GameFataFinished.Clear();
  OnGameStart.Clear();
  OnGameOver.Clear();
  OnGameRestart.Clear();
  OnEnemyKilled.Clear();
  OnCombo.Clear();
  OnNextLevel.Clear();
  OnWaveStarted.Clear();
  OnWaveComplete.Clear();
  GameCollectBounty.Clear();
  PlayerBehaviourChanged.Clear();
  OnSpecialRampage.Clear();
  IsRampaging = false;
}

}  // namespace Pelleron
