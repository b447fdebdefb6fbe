#pragma once
// Collectables thrown out of a killed enemy: coins and the power-ups (magnet, double shot, triple
// shot, rampage). Each is pushed out at random when generated, falls and is collected once when it
// touches the player's collector.
#include <array>

#include "app/sfx_manager.h"
#include "ingame/game_entity.h"
#include "platform/physics2d.h"
#include "platform/renderer.h"

namespace Pelleron {

class GameSession;
class IG_PlayableCharacter;
class PlayerStatCalculator;

class Bounty : public engine::ComponentBase<Bounty, GameEntity> {
 public:
  // The tag of the player's collector holds this.
  static constexpr const char* kCollectorTag = "PlayerCollector";

  // The entity's creation, then the rigid body.
  void Awake() override;
  void OnGamePaused() override;
  void OnGameResumed() override;
  // Passed the bottom: back to the world's pool it came from.
  void OnBottomReached() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  // At the position, at rest, then a random push sideways and up, and a spin when rotation > 0.
  virtual void Setup(const engine::Vector3& position, float rotation);
  virtual void Generate(const engine::Vector3& /*position*/, int /*amount*/,
                        const PlayerStatCalculator* /*calculator*/) {}
  virtual void OnCollect(GameSession& /*session*/, IG_PlayableCharacter* /*character*/) {}
  // What it gives, then the run record's update for the screens.
  void Collect(GameSession& session, IG_PlayableCharacter* character);

  float m_MinThrust = 8;
  float m_MaxThrust = 15;
  // Set by the template.
  engine::Ref<engine::ParticleSystem> m_Particles;

 protected:
  engine::Ref<engine::Rigidbody2D> m_RB;
};

class SpawnableCoin : public engine::ComponentBase<SpawnableCoin, Bounty> {
 public:
  static constexpr std::array<SFXFile, 3> s_coinSFX = {SFXFile::coins_small_1, SFXFile::coins_small_2,
                                                       SFXFile::coins_small_3};
  // The gold of a coin of that amount with the character's skill and the coin bonus.
  static int CoinValue(int amount, const PlayerStatCalculator* calculator);

  void Generate(const engine::Vector3& position, int amount, const PlayerStatCalculator* calculator) override;
  void OnCollect(GameSession& session, IG_PlayableCharacter* character) override;
  int coins() const { return m_coins; }

 private:
  int m_coins = 0;
};

// A power-up: what it does lasts for its duration.
class TimedBounty : public engine::ComponentBase<TimedBounty, Bounty> {
 public:
  float duration() const { return m_duration; }

 protected:
  float m_duration = 0;
};

class MagnetBounty : public engine::ComponentBase<MagnetBounty, TimedBounty> {
 public:
  void Generate(const engine::Vector3& position, int amount, const PlayerStatCalculator* calculator) override;
  void OnCollect(GameSession& session, IG_PlayableCharacter* character) override;
};

class DoubleTakeBounty : public engine::ComponentBase<DoubleTakeBounty, TimedBounty> {
 public:
  void Generate(const engine::Vector3& position, int amount, const PlayerStatCalculator* calculator) override;
  void OnCollect(GameSession& session, IG_PlayableCharacter* character) override;
};

class TripleTakeBounty : public engine::ComponentBase<TripleTakeBounty, TimedBounty> {
 public:
  void Generate(const engine::Vector3& position, int amount, const PlayerStatCalculator* calculator) override;
  void OnCollect(GameSession& session, IG_PlayableCharacter* character) override;
};

class RampageBounty : public engine::ComponentBase<RampageBounty, TimedBounty> {
 public:
  void Generate(const engine::Vector3& position, int amount, const PlayerStatCalculator* calculator) override;
  void OnCollect(GameSession& session, IG_PlayableCharacter* character) override;
};

}  // namespace Pelleron
