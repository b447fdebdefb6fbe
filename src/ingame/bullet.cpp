/*
 * Moves a bullet along a fixed velocity and turns its first valid contact into a queued hit.
 * FireSelf must come first: it sets both state flags, and movement and contacts are ignored unless
 * both hold. One flag marks a bullet in flight, the other is also switched by pause and resume. A
 * hit or leaving the scene area ends in Free, which clears both and gives the object back. The
 * attacker and stats are read at the moment of the hit, so they have to be set before contact.
 */
#include "ingame/bullet.h"

#include "framework/bundle_manager.h"
#include "framework/utilities.h"
#include "ingame/stat_calculator.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/time.h"

namespace Pelleron {

namespace {

constexpr const char* kTrailBundle = "shared";
constexpr const char* kLeaveAreaTag = "Scene";
constexpr const char* kPreviewLayer = "VFX";

}  // namespace

void BulletBase::Awake() {
  m_Rb = GetComponent<engine::Rigidbody2D>();
  if (!m_Rb) engine::Log::Error("BulletBase: " + gameObject()->name() + " has no Rigidbody2D; it moves by its transform");
  UpdateBounds();
  // The hub is emptied when a run ends, and the run's pools are unloaded with it; a destroyed
  // bullet's listener is skipped by the hub's owner check.
  GameDirector::GamePaused.Add(this, [this] { Internal_GamePaused(); });
  GameDirector::GameResumed.Add(this, [this] { Internal_GameResumed(); });
}

// The direction is not normalised, so its length counts as well as the speed. An offset of (0, 10)
// at speed 1.65 gives a velocity of (0, 16.5) and covers those 10 units in about 0.61 s. Pass a
// unit vector where speed should mean units per second.
void BulletBase::FireSelf(const engine::Vector3& start, const engine::Vector2& direction, float speed) {
  m_IsEnabled = true;
  m_IsAlive = true;
  transform().SetPosition(start);
  m_Direction = direction;
  m_Speed = speed;
  m_Velocity = direction * speed;
}

void BulletBase::FixedUpdate() {
  if (!IsAliveAndEnabled()) return;
  const engine::Vector3 at = transform().position();
  const float step = engine::Time::deltaTime();
  const engine::Vector2 next{at.x + m_Velocity.x * step, at.y + m_Velocity.y * step};
  // The body is moved in x and y only; the fallback writes the whole position and so has to carry
  // z over.
  if (m_Rb)
    m_Rb->MovePosition(next);
  else
    transform().SetPosition({next.x, next.y, at.z});
}

void BulletBase::SetLevel(const std::string& spriteName) {
  if (!m_AtlasSprite) {
    engine::Log::Error("BulletBase: " + gameObject()->name() + " has no atlas sprite to show " + spriteName);
    return;
  }
  m_AtlasSprite->ChangeSprite(spriteName);
  // The new sprite may differ in size, and the collider would otherwise keep the old one's.
  UpdateBounds();
}

// The sprite's bounds do not include its object's scale, so the two are multiplied: 0.5 by 0.8 at
// scale 2 gives a box of 1 by 1.6. With no box, atlas sprite or current sprite, the collider stays
// as it is.
void BulletBase::UpdateBounds() {
  auto* box = GetComponent<engine::BoxCollider2D>();
  if (!box || !m_AtlasSprite) return;
  engine::Sprite* shown = m_AtlasSprite->sprite();
  if (!shown) return;
  const engine::Vector3 size = shown->bounds().size;
  const engine::Vector3 scale = m_AtlasSprite->transform().localScale();
  box->SetOffset({0, 0});
  box->SetSize({size.x * scale.x, size.y * scale.y});
}

void BulletBase::AttachSubFX(const std::string& name) {
  if (name.empty() || name == m_currentSubFX) return;
  auto* trail = Core::BundleManager::LoadAsset<engine::Template>(kTrailBundle, name);
  // The name is recorded only once the template has loaded, so a failed load is tried again on the
  // next call. An empty name leaves the current trail in place.
  if (!trail) return;
  m_currentSubFX = name;
  m_currentSubFXObject = trail->Instantiate(gameObject());
  if (m_currentSubFXObject) m_currentSubFXObject->transform().SetLocalPosition({0, 0, 0});
}

void BulletBase::Free() {
  if (!m_IsEnabled) return;
  // Both flags are cleared before the object is handed back, so a further contact or a second call
  // during that time does nothing.
  m_IsEnabled = false;
  m_IsAlive = false;
  FreeObject();
}

void BulletBase::SetupForUI() {
  transform().SetLocalPosition({0, 0, 0});
  for (auto* sprite : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
    sprite->SetSortingLayerName(kPreviewLayer);
  const int layer = engine::LayerMask::NameToLayer(kPreviewLayer);
  // A negative index stands for an unknown layer; the object then keeps its present layer and only
  // the sorting layer changes.
  if (layer >= 0)
    Core::SceneObjectExtension::SetLayer(gameObject(), layer, true);
  else
    engine::Log::Warning(std::string("BulletBase: no layer named ") + kPreviewLayer + " for the preview");
  if (auto* body = GetComponent<engine::Rigidbody2D>()) body->SetGravityScale(0);
}

void BulletBase::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!IsAliveAndEnabled() || !other) return;
  engine::SceneObject* otherObject = other->gameObject();
  if (!otherObject || !IsAttackableTag(otherObject->tag())) return;
  auto* target = otherObject->GetComponent<IAttackable>();
  // A bullet flies on through its own shooter and through targets already dead; neither uses it
  // up.
  if (!target || target == m_Attacker.get() || !target->IsAlive()) return;
  Hit(*target);
  // Freed straight after the hit, so when two targets are touched in the same step the second
  // finds the bullet no longer alive and takes no damage.
  Free();
}

void BulletBase::OnTriggerExit2D(engine::Collider2D* other) {
  if (!IsAliveAndEnabled() || !other || !other->gameObject()) return;
  if (other->gameObject()->CompareTag(kLeaveAreaTag)) Free();
}

void BulletBase::Hit(IAttackable& target) {
  Damage hit;
  hit.SetAttacker(m_Attacker.get()).SetTarget(&target).SetHitType(DamageType::OneShot);
  hit.SetScoreMultiplier(m_ScoreMultiplier);
  // Without stats the hit is still queued, with damage, splash and critical chance left as Damage
  // sets them up.
  if (m_Stats) {
    // The shooter's damage after its skill's debuff; the splash a share of that.
    hit.SetDamage(m_Stats->Damage());
    hit.SetSplash(m_Stats->AOE_Radius(), m_Stats->AOE_Splash());
    hit.SetCritChance(m_Stats->CritChance());
  }
  // With no damage queue the hit is dropped, yet the caller still frees the bullet.
  if (DamageModule* queue = DamageModule::Instance()) queue->Apply(hit);
}

// m_IsAlive and m_Velocity are left alone, so a bullet in flight stands still and carries on along
// the same line once enabled again. A repeated pause returns early and does not call OnGamePaused
// twice.
void BulletBase::Internal_GamePaused() {
  if (!m_IsEnabled) return;
  m_IsEnabled = false;
  OnGamePaused();
}

void BulletBase::Internal_GameResumed() {
  if (m_IsEnabled) return;
  m_IsEnabled = true;
  OnGameResumed();
}

}  // namespace Pelleron
