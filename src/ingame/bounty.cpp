/*
 * Throws collectables into the world and pays out what they hold when the player picks them up.
 * Generate places and pushes the object through Setup, then fixes its gold or duration, so later
 * changes to the stats do not alter a drop already falling. Touching the collector clears
 * m_IsActive and raises an event with the bounty; Collect then applies the effect to the session
 * or the character and announces the session. Setup sets m_IsActive again, which lets a pooled
 * object be collected anew.
 */
#include "ingame/bounty.h"

#include <climits>
#include <cmath>
#include <string>

#include "app/app.h"
#include "app/app_events.h"
#include "data/game_enums.h"
#include "data/game_session.h"
#include "ingame/game_director.h"
#include "ingame/loot_manager.h"
#include "ingame/player_character.h"
#include "ingame/player_weapon.h"
#include "ingame/scene_object_pool.h"
#include "ingame/stat_calculator.h"
#include "utility/rng.h"

namespace Pelleron {
namespace {

// Setup adds torque only for a rotation above zero, so coins get no spin of their own.
constexpr float kCoinSpin = 0;
constexpr float kMagnetSpin = 60;
constexpr float kPowerUpSpin = 90;
constexpr float kPowerUpSeconds = 10;
constexpr float kRampageSeconds = 4.5f;

// Without a calculator the bonus is 0, which leaves the base value or base duration unchanged.
float Accumulated(const PlayerStatCalculator* calculator, StatCalculator::Group group) {
  return calculator ? calculator->AccumulateNumber(group) : 0;
}

// A whole number of gold, held within 32 bits whatever the factors.
int ClampToInt(double value) {
  // Written as a negated comparison so that NaN, which fails every ordering test, lands here too
  // and becomes 0. The bounds are checked before the cast because converting an out-of-range
  // double to int is undefined.
  if (!(value > INT_MIN)) return value != value ? 0 : INT_MIN;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(value);
}

}  // namespace

void Bounty::Awake() {
  GameEntity::Awake();
  m_RB = GetComponent<engine::Rigidbody2D>();
}

void Bounty::OnGamePaused() {
  if (engine::ParticleSystem* particles = m_Particles.get()) particles->Stop();
}

void Bounty::OnGameResumed() {
  if (engine::ParticleSystem* particles = m_Particles.get()) particles->Play();
}

void Bounty::OnBottomReached() {
  // The pool is found by the template name taken from the object's own name, so renaming a live
  // instance would break its way back.
  if (IRunModule* module = LootManager::instance().GameModule())
    module->ReturnFromPool(SceneObjectPool::TemplateNameOf(gameObject()->name()), gameObject());
}

void Bounty::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other || !m_IsActive) return;
  if (other->gameObject()->tag().find(kCollectorTag) == std::string::npos) return;
  // Collected once: a second collector contact before it is pooled pays nothing.
  m_IsActive = false;
  GameDirector::GameCollectBounty.Raise(this);
}

void Bounty::Setup(const engine::Vector3& position, float rotation) {
  transform().SetPosition(position);
  m_IsActive = true;
  engine::Rigidbody2D* body = m_RB.get();
  // The sideways force is a share of the upward one, so it is no larger than the thrust: side -0.5
  // and thrust 10 push by (-5, 10).
  float side = Rng::Chance(50) ? Rng::Range(-1.0f, 0.0f) : Rng::Range(0.0f, 1.0f);
  float thrust = Rng::Range(m_MinThrust, m_MaxThrust);
  if (!body) return;
  // Comes before the push, as it clears motion left from an earlier use and would cancel a force
  // added first.
  body->PutAtRest();
  body->AddForce({side * thrust, thrust});
  if (rotation > 0) body->AddTorque(rotation);
}

void Bounty::Collect(GameSession& session, IG_PlayableCharacter* character) {
  // The effect is applied before the event goes out, so listeners that read the session see the
  // new gold.
  OnCollect(session, character);
  if (App* app = App::Instance()) app->DispatchEvent(GameEvent::SessionUpdated, {&session});
}

int SpawnableCoin::CoinValue(int amount, const PlayerStatCalculator* calculator) {
  // In single precision, as the skill's factors are: 10 × (1 + 0.3 × 0.5) is then 11.5, not 11.4999.
  float value = static_cast<float>(amount);
  const float p = PlayerStatCalculator::PercentBasedLevel();
  switch (PlayerStatCalculator::Skill()) {
    case CharacterSkill::FinancialWisdom:
      value = std::nearbyint(value * (1 + 2 * p));
      break;
    case CharacterSkill::Revival:
      // Rounded here, before the coin bonus, and in the default mode with ties to even: 11.5
      // becomes 12. The bonus result is then cut, not rounded: 12 with a bonus of 0.1 gives 13.2,
      // so 13 gold.
      value = std::nearbyint(value * (1 + 0.3f * p));
      break;
    default:
      break;
  }
  return ClampToInt(std::trunc((Accumulated(calculator, StatCalculator::Group::coin) + 1) * value));
}

void SpawnableCoin::Generate(const engine::Vector3& position, int amount, const PlayerStatCalculator* calculator) {
  Setup(position, kCoinSpin);
  m_coins = CoinValue(amount, calculator);
}

void SpawnableCoin::OnCollect(GameSession& session, IG_PlayableCharacter* /*character*/) {
  // Added as double, since an int sum could overflow before the clamp sees it. With gold at
  // INT_MAX, a further coin leaves it there.
  session.gold = ClampToInt(static_cast<double>(session.gold) + m_coins);
  session.dirty = true;
  SFXManager::PlaySFX(s_coinSFX[static_cast<size_t>(Rng::Range(0, static_cast<int>(s_coinSFX.size())))]);
}

void MagnetBounty::Generate(const engine::Vector3& position, int /*amount*/, const PlayerStatCalculator* calculator) {
  Setup(position, kMagnetSpin);
  // The bonus is in seconds and comes on top of the base: 5 from the calculator makes 15.
  m_duration = Accumulated(calculator, StatCalculator::Group::magnet) + kPowerUpSeconds;
}

void MagnetBounty::OnCollect(GameSession& /*session*/, IG_PlayableCharacter* character) {
  // Without a character the power-up has no effect, though Collect still sends the session update.
  if (!character) return;
  character->Attractor(m_duration);
  character->TextFx("magnet_powerup", "");
}

void DoubleTakeBounty::Generate(const engine::Vector3& position, int /*amount*/,
                                const PlayerStatCalculator* calculator) {
  Setup(position, kPowerUpSpin);
  m_duration = kPowerUpSeconds + (calculator ? calculator->DurationBonus() : 0) +
               Accumulated(calculator, StatCalculator::Group::coin);
}

void DoubleTakeBounty::OnCollect(GameSession& /*session*/, IG_PlayableCharacter* character) {
  if (!character) return;
  // A character without a weapon still shows the text, but no double shot starts.
  if (IG_PlayerWeapon* weapon = character->Weapon()) weapon->DoubleTake(m_duration);
  character->TextFx("doubletake_powerup", "");
}

void TripleTakeBounty::Generate(const engine::Vector3& position, int /*amount*/,
                                const PlayerStatCalculator* /*calculator*/) {
  Setup(position, kPowerUpSpin);
  // A fixed time, with no bonus from the calculator.
  m_duration = kPowerUpSeconds;
}

void TripleTakeBounty::OnCollect(GameSession& /*session*/, IG_PlayableCharacter* character) {
  if (!character) return;
  if (IG_PlayerWeapon* weapon = character->Weapon()) weapon->TripleTake(m_duration);
}

void RampageBounty::Generate(const engine::Vector3& position, int /*amount*/,
                             const PlayerStatCalculator* /*calculator*/) {
  Setup(position, kPowerUpSpin);
  m_duration = kRampageSeconds;
}

void RampageBounty::OnCollect(GameSession& /*session*/, IG_PlayableCharacter* character) {
  if (character) character->TextFx("rampage_powerup", "");
  // The rampage is raised through the director, not applied to the character, so it starts even
  // when character is null.
  GameDirector::OnSpecialRampage.Raise(true, m_duration);
}

}  // namespace Pelleron
