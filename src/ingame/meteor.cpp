/*
 * A warning and the meteor it drops, both pooled. Setup picks the timing and force for a
 * difficulty and calls Spawn, which restarts the clocks; OnUpdate advances them and decides from
 * them when the line toggles, when the chase stops and when Despawn runs. Despawn asks the world
 * handler for a Meteor, pushes it down and returns the warning. From there the Meteor is moved by
 * its body and acts on trigger contacts until it has left the world.
 */
#include "ingame/meteor.h"

#include <stdexcept>

#include "app/sfx_manager.h"
#include "ingame/damage.h"
#include "ingame/vfx_manager.h"
#include "ingame/world_info.h"
#include "platform/scene_object.h"
#include "platform/warn_once.h"
#include "utility/rng.h"

namespace Pelleron {

// A value outside the table, negative ones included because the cast makes them huge, gets the
// first row instead of reading past the end.
const FallingComit::Settings& FallingComit::SettingsFor(MeteorDifficulty difficulty) {
  size_t index = static_cast<size_t>(difficulty);
  return s_settings[index < s_settings.size() ? index : 0];
}

void FallingComit::Awake() {
  FallingObsticle::Awake();
  ShowLine(m_State);
  m_FlickerTimer = 0;
}

void FallingComit::Setup(float xAxis, MeteorDifficulty difficulty, engine::SceneObject* target) {
  ResetFlicker();
  m_difficulty = difficulty;
  const Settings& settings = SettingsFor(difficulty);
  // The table's TTL covers only the time of following. The row {1, 350, 500} gives m_TTL 2: the
  // line follows for one second, stands still for one and drops at two.
  m_TTL = settings.TTL + kStillBeforeDrop;
  m_Power = Rng::Range(settings.MinPower, settings.MaxPower + 1);
  engine::Vector3 at = transform().position();
  Spawn({xAxis, at.y, at.z}, target);
}

void FallingComit::Spawn(const engine::Vector3& position, engine::SceneObject* target) {
  m_Target = target;
  Obsticle::Spawn(position);
  ShowLine(false);
  m_FlickerSFX = 0;
  m_State = false;
  m_FlickerTotal = 0;
  m_FlickerTimer = 0;
  m_UseFlicker = true;
  m_movable = true;
}

void FallingComit::OnUpdate(float delta) {
  FallingObsticle::OnUpdate(delta);
  if (!m_UseFlicker) return;
  m_FlickerTotal += delta;
  m_FlickerTimer += delta;
  if (m_FlickerTimer >= m_FlickerInterval) {
    Flick();
    // Subtracting keeps the excess so the rhythm doesn't drift: 0.40 against an interval of 0.35
    // leaves 0.05 for the next toggle.
    m_FlickerTimer -= m_FlickerInterval;
  }
  if (m_movable && m_FlickerTotal >= m_TTL - kStillBeforeDrop) m_movable = false;
  if (m_FlickerTotal >= m_TTL) Despawn();
}

void FallingComit::Flick() {
  m_State = !m_State;
  ShowLine(m_State);
  // Only showings count, not hidings. At 0.35 s per toggle they fall at about 0.35, 1.05 and 1.75
  // s, so three fit even the shortest warning of 2 s.
  if (m_State && m_FlickerSFX < kSoundedAlerts) {
    ++m_FlickerSFX;
    if (VFXManager::getInstance()) SFXManager::PlaySFX(SFXFile::minor_alert_one);
  }
}

void FallingComit::Despawn() {
  ShowLine(false);
  m_UseFlicker = false;
  engine::SceneObject* meteorTemplate = m_MeteorTemplate.get();
  if (!meteorTemplate) {
    engine::ErrorOnce("meteor template:" + m_templateName,
                      "FallingComit: the warning " + gameObject()->name() + " has no meteor template");
  } else if (m_worldHander) {
    // A failed spawn is reported and not passed on, because the warning must still reach
    // ReturnToWorldPool below.
    try {
      if (Meteor* meteor = m_worldHander->Spawn<Meteor>(meteorTemplate, ScreenSide::OffScreen, UILocation::Top)) {
        engine::Vector3 dropAt = meteor->transform().position();
        meteor->Spawn({transform().position().x, dropAt.y, dropAt.z});
        // Pushed after Meteor::Spawn has put the body at rest, so speed from an earlier use
        // doesn't add to it.
        if (auto* body = meteor->GetComponent<engine::Rigidbody2D>()) body->AddForce({0, -m_Power});
      }
    } catch (const std::runtime_error& e) {
      engine::ErrorOnce("meteor template:" + meteorTemplate->name(), std::string("FallingComit: ") + e.what());
    }
  }
  ReturnToWorldPool();
}

void FallingComit::ResetFlicker() {
  m_FlickerSFX = 0;
  m_State = false;
  m_UseFlicker = false;
  m_FlickerTotal = 0;
  m_FlickerTimer = 0;
}

void FallingComit::ShowLine(bool shown) {
  if (engine::SceneObject* line = m_WarningLine.get()) line->SetActive(shown);
}

void Meteor::Spawn(const engine::Vector3& position) {
  Obsticle::Spawn(position);
  if (auto* body = GetComponent<engine::Rigidbody2D>()) body->PutAtRest();
}

void Meteor::OnUpdate(float /*delta*/) {
  if (!m_IsAlive) return;
  // With a bottom of -5 and a height of 2 the meteor goes back at y -8.5. Without a collider the
  // height is 0 and only the margin counts.
  if (transform().position().y <= WorldInfo::bottom - GetWorldSize().y - kBelowWorldMargin) {
    m_IsAlive = false;
    ReturnToWorldPool();
  }
}

engine::Vector2 Meteor::GetWorldSize() const {
  const engine::BoxCollider2D* box = m_Collider.get();
  return box ? box->size() : engine::Vector2{};
}

void Meteor::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!m_IsAlive || !other || !IsAttackableTag(other->gameObject()->tag())) return;
  auto* target = other->gameObject()->GetComponent<IAttackable>();
  if (!target || !target->IsAlive()) return;
  Damage hit;
  hit.SetTarget(target).SetDamage(1).SetFatal(DeathReason::Metallic).SetHitType(DamageType::OneShot);
  if (DamageModule* damage = DamageModule::Instance()) damage->Apply(hit);
}

}  // namespace Pelleron
