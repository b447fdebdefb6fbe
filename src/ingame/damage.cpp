/*
 * Carries a hit from the chained setters that describe it to the target that reacts to it. Apply
 * copies the hit into a ring queue, and LateUpdate takes it out again: ApplyHit rolls the
 * critical, calls the target's OnAttacked and, on a Damaged result, lets Splash send smaller hits
 * back through ApplyHit. Init has to run first, since hits are dropped until then. Targets are
 * held by weak handles, so a hit whose target was destroyed while it waited is logged and skipped.
 */
#include "ingame/damage.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/physics2d.h"
#include "utility/rng.h"

namespace Pelleron {

bool IsAttackableTag(const std::string& tag) {
  return tag == Core::EnumName(Tag::Attackable) || tag == Core::EnumName(Tag::Player);
}

AttackableRef::AttackableRef(IAttackable* attackable) : m_ptr(attackable) {
  // For an attackable that is no engine object the cast gives null, m_life stays empty and get()
  // returns the plain pointer.
  if (auto* object = dynamic_cast<engine::Object*>(attackable)) m_life = object->life();
}

IAttackable* AttackableRef::get() const {
  if (m_life && !m_life->alive) return nullptr;
  return m_ptr;
}

Damage& Damage::SetAttacker(IAttackable* attacker) {
  m_Attacker = attacker;
  return *this;
}
Damage& Damage::SetTarget(IAttackable* target) {
  m_Target = target;
  return *this;
}
Damage& Damage::SetDamage(float damage) {
  m_Damage = damage;
  return *this;
}
Damage& Damage::SetSplash(float splashRadius, float splashDamage) {
  m_SplashRadius = splashRadius;
  m_SplashDamage = splashDamage;
  return *this;
}
Damage& Damage::SetCritChance(float chance) {
  m_CritChance = chance;
  return *this;
}
Damage& Damage::SetCritDmg(float critDamage) {
  m_CritDamage = critDamage;
  return *this;
}
Damage& Damage::SetScoreMultiplier(float multiplier) {
  m_ScoreMultiplier = multiplier;
  return *this;
}
Damage& Damage::SetPosition(const engine::Transform& transform) { return SetPosition(transform.position()); }
Damage& Damage::SetPosition(const engine::Vector3& position) {
  m_Position = position;
  return *this;
}
Damage& Damage::SetHitBehaviour(DamageBehaviour behaviour) {
  m_Behaviour = behaviour;
  return *this;
}
Damage& Damage::SetHitType(DamageType type) {
  m_DamageType = type;
  return *this;
}
Damage& Damage::SetFatal(DeathReason reason) {
  Reason = reason;
  Fatal = true;
  return *this;
}

int Damage::CritThreshold(float chance) {
  // The small addition keeps 0.29 at 29 although 0.29 × 100 is 28.999... in float.
  double percent = static_cast<double>(chance) * 100.0 + 0.0001;
  if (!(percent > 0)) return 0;  // also not a number
  // Capped before the cast, because converting a double too large for int is undefined.
  if (percent >= 100) return 100;
  return static_cast<int>(percent);
}

void Damage::Process() {
  // A chance of 0.25 gives a threshold of 25, so rolls of 1 to 24 are critical.
  int roll = Rng::Range(0, 100);
  int threshold = CritThreshold(m_CritChance);
  // A roll of 0 never crits.
  IsCritical = threshold > roll && roll != 0 && threshold != 0;
  CalculatedDamage = IsCritical ? m_Damage * (1 + m_CritDamage) : m_Damage;
}

void DamageModule::HitQueue::Push(const Damage& dmg) {
  if (m_count == m_items.size()) {
    // Doubles the full ring, 512 to 1024; the minimum of 1 covers empty storage, where the modulo
    // below would divide by zero. Copying starts at the head, so the oldest hit lands at index 0.
    std::vector<Damage> grown(std::max<size_t>(m_items.size() * 2, 1));
    for (size_t i = 0; i < m_count; ++i) grown[i] = m_items[(m_head + i) % m_items.size()];
    m_items = std::move(grown);
    m_head = 0;
  }
  m_items[(m_head + m_count) % m_items.size()] = dmg;
  ++m_count;
}

// Needs a non-empty queue, or m_count would wrap around; both callers check the count first.
Damage DamageModule::HitQueue::Pop() {
  Damage dmg = m_items[m_head];
  m_items[m_head] = Damage();  // lets go of the handles
  m_head = (m_head + 1) % m_items.size();
  --m_count;
  return dmg;
}

void DamageModule::HitQueue::Clear() {
  while (m_count > 0) Pop();
  m_head = 0;
}

DamageModule::DamageModule() = default;

void DamageModule::Init() { m_Ready = true; }

void DamageModule::Apply(const Damage& dmg) {
  if (!m_Ready) return;
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  m_Queue.Push(dmg);
}

void DamageModule::Reset() {
  if (!m_Ready) return;
  // Cleared before the queue, so that a reset made from a target's reaction also stops the splash
  // of the hit in progress: ApplyHit checks the flag again.
  m_Ready = false;
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  m_Queue.Clear();
}

size_t DamageModule::queued() const {
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  return m_Queue.size();
}

size_t DamageModule::capacity() const {
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  return m_Queue.capacity();
}

void DamageModule::LateUpdate() {
  if (!m_Ready) return;
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  while (m_Queue.size() > 0) {
    // Taken out by value, since a reaction may push a new hit and so replace the ring's storage.
    Damage dmg = m_Queue.Pop();
    ApplyHit(dmg);
  }
}

void DamageModule::ApplyHit(Damage& dmg) {
  if (!m_Ready) return;
  IAttackable* target = dmg.Target();
  if (!target) {
    engine::Log::Error("No target found");
    return;
  }
  dmg.Process();
  DamageResult result = DamageResult::None;
  target->OnAttacked(dmg, result);
  // The target is fetched anew because its own reaction may have destroyed it; Splash then gets
  // null and returns.
  if (result == DamageResult::Damaged) Splash(dmg, dmg.Target());
}

void DamageModule::Splash(const Damage& dmg, IAttackable* target) {
  if (!target || !(dmg.m_SplashRadius > 0) || !(dmg.m_SplashDamage > 0)) return;
  engine::SceneObject* targetObject = target->targetObject();
  if (!targetObject) return;
  IAttackable* attacker = dmg.Attacker();
  engine::SceneObject* attackerObject = attacker ? attacker->targetObject() : nullptr;
  engine::Vector2 centre = targetObject->transform().position();

  std::vector<Target> candidates;
  for (engine::Collider2D* collider : engine::Physics2D::OverlapCircleAll(centre, dmg.m_SplashRadius)) {
    engine::SceneObject* object = collider->gameObject();
    if (object == attackerObject || object == targetObject) continue;
    auto* candidate = object->GetComponent<IAttackable>();
    if (!candidate || !candidate->IsAlive()) continue;
    // An object with several colliders turns up once for each, but may take only one splash hit.
    bool known = std::any_of(candidates.begin(), candidates.end(),
                             [&](const Target& t) { return t.target.get() == candidate; });
    if (known) continue;
    engine::Vector2 at = object->transform().position();
    candidates.push_back({candidate, engine::Vector2::Distance(at, centre)});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Target& a, const Target& b) { return a.distance < b.distance; });

  // A negative target count is raised to 0 before the cast, which would otherwise turn -1 into a
  // huge number. With five candidates and the default of 1, only the nearest is hit.
  size_t count = std::min(candidates.size(), static_cast<size_t>(std::max(dmg.m_SplashTargets, 0)));
  for (size_t i = 0; i < count; ++i) {
    IAttackable* splashTarget = candidates[i].target.get();
    if (!splashTarget) continue;  // gone in an earlier splash target's reaction
    Damage splash;
    // The new hit has no splash radius and no critical chance, so it spreads no further and deals
    // exactly the splash damage.
    splash.SetAttacker(dmg.Attacker()).SetTarget(splashTarget).SetHitType(DamageType::OneShot).SetDamage(dmg.m_SplashDamage);
    ApplyHit(splash);
  }
}

}  // namespace Pelleron
