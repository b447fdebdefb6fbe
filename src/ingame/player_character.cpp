/*
 * The playable character: it moves and leans, pulls in collectables, shows its effects, and takes
 * hits until one kills it. Awake finds its parts and subscribes to the run's events, Init then
 * applies the character's skill, and Destroy unsubscribes. Input calls only set targets and
 * timers; Update eases the lean on the material, while FixedUpdate runs the attractor and the
 * shield effect. Lasting effects are kept by id in m_persistentVfx so that they can be stopped
 * later. A missing part is logged and then skipped where it would be used.
 */
#include "ingame/player_character.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "app/app.h"
#include "app/sfx_manager.h"
#include "framework/utilities.h"
#include "ingame/stat_calculator.h"
#include "ingame/text_vfx.h"
#include "ingame/vfx_manager.h"
#include "ingame/world_info.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "platform/time.h"
#include "platform/tween_animation.h"
#include "platform/warn_once.h"

namespace Pelleron {

namespace {

// Compared with a squared distance, so it stands for a difference of 0.00001; kNearAttractor is
// compared with a plain length.
constexpr float kSameLean = 1e-10f;
constexpr float kNearAttractor = 1e-5f;
constexpr const char* kMagnetFx = "magnet";
constexpr const char* kShieldFx = "shield";
constexpr const char* kDeathSmokeFx = "death_smoke";
constexpr const char* kBehaviourChangedFx = "stars_sparkle";
constexpr const char* kDeathTweens = "death";
constexpr const char* kBountyLayer = "BountyEntity";
constexpr const char* kGeneratedCollider = "GeneratedCollider";
constexpr const char* kCollectorTag = "PlayerCollector";
constexpr const char* kCharacterLayer = "Character";
constexpr const char* kHitTag = "Player";
constexpr engine::Vector2 kGeneratedColliderSize{0.74f, 2};

float SqrDistance(engine::Vector2 a, engine::Vector2 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// A reason outside the four cases sounds like a punch.
SFXFile DeathSound(DeathReason reason) {
  switch (reason) {
    case DeathReason::Punch: return SFXFile::death_hit_punch;
    case DeathReason::Metallic: return SFXFile::death_hit_metal;
    case DeathReason::UnderWater: return SFXFile::death_hit_underwater;
    case DeathReason::Water: return SFXFile::death_hit_water;
  }
  return SFXFile::death_hit_punch;
}

// The callback pointer leads into the owner, which may be gone after the wait. The owner must
// therefore be checked before the pointer is read. The wait runs in real time, so a changed time
// scale doesn't stretch it.
engine::Routine CallAfterRealSeconds(float seconds, engine::Ref<IG_PlayableCharacter> owner,
                                     std::function<void()>* callback) {
  co_await engine::WaitRealSeconds{seconds};
  // The callback is taken once: a second end of the animation finds none.
  if (!owner || !*callback) co_return;
  // Moved into a local before the call, so the function stays valid even if it destroys the
  // character or sets a new callback.
  std::function<void()> call = std::exchange(*callback, nullptr);
  call();
}

}  // namespace

void IG_AnimatedCharacter::Awake() { m_Animator = gameObject()->GetComponentInChildren<engine::Animator>(true); }

void IG_PlayableCharacter::Awake() {
  IG_AnimatedCharacter::Awake();
  const std::string& name = gameObject()->name();
  auto missing = [&name](const char* part) {
    engine::Log::Error("IG_PlayableCharacter: " + name + " has no " + part + "; it runs without it");
  };
  if (!m_Animator) missing("animator");
  m_Weapon = GetComponent<IG_PlayerWeapon>();
  if (!m_Weapon) missing("IG_PlayerWeapon");
  if (m_CollectorCollider) {
    // This size is what SetPosition later clamps with. Without the collider m_Size keeps the value
    // it had.
    const engine::Vector3 size = m_CollectorCollider->bounds().size;
    m_Size = {size.x, size.y};
  } else {
    missing("collector collider");
  }
  if (m_Body) m_BodyRenderer = m_Body->GetComponent<engine::MeshRenderer>();
  if (!m_BodyRenderer) missing("body renderer");
  if (!m_attractorTransform) missing("attractor anchor");
  if (!m_VFXPosition) missing("effect anchor");
  // Bullets, bodies and meteors hit only a collider tagged "Player" on the character's own object.
  if (!GetComponent<engine::Collider2D>() || !gameObject()->CompareTag(kHitTag)) missing("hit collider tagged Player");
  // The handles are kept because Destroy needs them to remove these handlers, which capture this.
  m_onPaused = GameDirector::GamePaused.Add(this, [this] { OnGamePaused(); });
  m_onRampage = GameDirector::OnSpecialRampage.Add(this, [this](bool state, float duration) {
    OnSpecialRampage(state, duration);
  });
  m_onResumed = GameDirector::GameResumed.Add(this, [this] { OnGameResumed(); });
  m_onBehaviourChanged = GameDirector::PlayerBehaviourChanged.Add(
      this, [this](IG_PlayerWeapon*, WeaponBehaviourTypes, WeaponBehaviourTypes) { Fx(kBehaviourChangedFx, gameObject()); });
}

void IG_PlayableCharacter::Init(const std::string& characterId, CharacterSkill characterSkill, IG_WorldHandler* world) {
  m_World = world;
  m_CharacterId = characterId;
  App* app = App::Instance();
  // Looked up before ActivateSpecial, because the magnet effect of a special attractor takes its
  // look from this data. Without an app or a database it is null.
  m_VisualData = app && app->GameDB ? app->GameDB->GetVisualData_Visual(characterId) : nullptr;
  ActivateSpecial(characterSkill);
}

void IG_PlayableCharacter::ActivateSpecial(CharacterSkill characterSkill) {
  switch (characterSkill) {
    case CharacterSkill::ImprovedTripleShot:
      if (m_Weapon) m_Weapon->ActivateSpecial(WeaponBehaviour::Types::TripleTake);
      break;
    case CharacterSkill::ImprovedDualShot:
      if (m_Weapon) m_Weapon->ActivateSpecial(WeaponBehaviour::Types::DoubleTake);
      break;
    case CharacterSkill::ImprovedMagnets: SpecialAttractor(); break;
    default: break;
  }
}

// Gives the character an attractor for good: PullCollectables switches off only the Basic type.
void IG_PlayableCharacter::SpecialAttractor() {
  m_Attractor = AttractorType::Special;
  StartFx(kMagnetFx, m_VFXPosition.get(), true);
  const float p = PlayerStatCalculator::PercentBasedLevel();
  // Blends from the special value at p 0 to the basic one at p 1. With a special radius of 2, a
  // basic one of 6 and p 0.25 the result is 2 + 4 * 0.25 = 3.
  calculatedPullRadius = specialPullRadius + (basicPullRadius - specialPullRadius) * p;
  calculatedPullForce = specialPullForce + (basicPullForce - specialPullForce) * p;
}

// A timed power-up. A character with the special attractor keeps that type and its running effect
// and only gets the timer, during which the basic radius and force replace its calculated ones.
void IG_PlayableCharacter::Attractor(float duration) {
  if (m_Attractor == AttractorType::None) {
    m_Attractor = AttractorType::Basic;
    StartFx(kMagnetFx, m_VFXPosition.get());
  }
  // The new duration replaces what was left instead of adding to it: 3 s left and a pickup of 5 s
  // give 5 s.
  m_AttractorTimer = duration;
}

// The timer here only takes the effect down again in FixedUpdate. What makes OnAttacked ignore a
// hit is m_Rampage, not this timer.
void IG_PlayableCharacter::Shield(float duration) {
  if (!persistentFx(kShieldFx)) StartFx(kShieldFx, m_VFXPosition.get());
  m_ShieldTimer = duration;
}

void IG_PlayableCharacter::SetPosition(const engine::Vector3& /*screenPos*/, const engine::Vector3& newPos) {
  // Clamped before the lean is worked out, so pushing against the edge of the world counts as
  // standing still. The clamped position is also the one remembered for the next move.
  const engine::Vector3 to = IG_WorldHandler::ClampWithinX(newPos, m_Size);
  if (m_UseSkewMovement) {
    const float distance = engine::Vector3::Distance(m_lastPosition, to);
    // Standing still leans nowhere (and would divide 0 by 0).
    if (distance > 0) {
      // The horizontal share of the move, from -1 to 1; only its sign is used. A purely vertical
      // move gives 0 and leaves the lean as it was.
      const float c = (m_lastPosition.x - to.x) / distance;
      if (c > 0)
        SetSkewTarget(s_RotateRight);
      else if (c < 0)
        SetSkewTarget(s_RotateLeft);
    }
  }
  transform().SetPosition(to);
  m_lastPosition = to;
}

void IG_PlayableCharacter::Fly(FlyDirection direction) {
  if (!m_UseSkewMovement) return;
  switch (direction) {
    case FlyDirection::Right: SetSkewTarget(s_RotateRight); break;
    case FlyDirection::Left: SetSkewTarget(s_RotateLeft); break;
    case FlyDirection::Normal:
      m_Snap = true;
      SetSkewTarget(s_Zero);
      break;
  }
}

// Sets where the lean is heading; Update brings the material there. An unchanged target returns
// early, so a steady move doesn't keep marking the material dirty.
void IG_PlayableCharacter::SetSkewTarget(engine::Vector2 target) {
  if (SqrDistance(target, m_SkewDirection) < kSameLean) return;
  m_SkewDirection = target;
  m_MaterialIsDirty = true;
}

void IG_PlayableCharacter::Firing(bool firing) {
  if (m_Weapon) m_Weapon->Firing(firing);
}

// Runs only while a lean is pending. Without a material the values still advance and the flag
// still clears, so the work ends either way.
void IG_PlayableCharacter::Update() {
  if (!m_MaterialIsDirty) return;
  engine::Material* material = m_BodyRenderer ? m_BodyRenderer->material() : nullptr;
  // A snap writes the target at once and is done in one frame, without easing.
  if (m_Snap) {
    if (material) {
      material->SetFloat(kSkewH, m_SkewDirection.x);
      material->SetFloat(kSkewV, m_SkewDirection.y);
    }
    m_MaterialIsDirty = false;
    return;
  }
  const engine::Vector3 eased =
      engine::MoveTowards(m_CurrentSkew, m_SkewDirection, kSkewSpeed * engine::Time::deltaTime());
  m_CurrentSkew = {eased.x, eased.y};
  if (material) {
    material->SetFloat(kSkewH, m_CurrentSkew.x);
    material->SetFloat(kSkewV, m_CurrentSkew.y);
  }
  // Once the eased lean has arrived, the material is left alone until SetSkewTarget asks for
  // another.
  if (SqrDistance(m_CurrentSkew, m_SkewDirection) < kSameLean) m_MaterialIsDirty = false;
}

// A pause holds both the attractor and the shield timer, so no power-up time is lost while the run
// stands still.
void IG_PlayableCharacter::FixedUpdate() {
  if (m_IsPaused) return;
  const float step = engine::Time::deltaTime();
  PullCollectables(step);
  if (m_ShieldTimer > 0) {
    m_ShieldTimer -= step;
    // The timer is then held at 0, which keeps this branch from running again until the next
    // Shield call.
    if (m_ShieldTimer <= 0) {
      m_ShieldTimer = 0;
      StopFx(kShieldFx);
    }
  }
}

void IG_PlayableCharacter::PullCollectables(float step) {
  if (m_Attractor != AttractorType::Basic && m_Attractor != AttractorType::Special) return;
  // Counted down before it is tested, so the step on which it runs out no longer counts as a
  // power-up.
  if (m_AttractorTimer > 0) m_AttractorTimer -= step;
  const bool powerUp = m_AttractorTimer > 0;
  const float radius = powerUp ? basicPullRadius : calculatedPullRadius;
  const float force = powerUp ? basicPullForce : calculatedPullForce;
  const int layer = engine::LayerMask::NameToLayer(kBountyLayer);
  // A negative index means the layer doesn't exist, and shifting by it would be undefined. The
  // pull is then skipped, but the end of the power-up below is still handled. Otherwise the shift
  // makes a mask of that one layer: index 8 gives 256.
  if (layer >= 0) {
    const engine::Vector3 centre = AttractorPosition();
    for (engine::Collider2D* collider : engine::Physics2D::OverlapCircleAll({centre.x, centre.y}, radius, 1 << layer)) {
      engine::Rigidbody2D* body = collider->attachedRigidbody();
      if (!body) continue;
      const engine::Vector3 at = collider->transform().position();
      engine::Vector2 toward{centre.x - at.x, centre.y - at.y};
      const float length = std::sqrt(toward.x * toward.x + toward.y * toward.y);
      // Reduced to a pure direction, so the pull is equally strong anywhere inside the radius: an
      // offset of (3, 4) has length 5 and becomes (0.6, 0.8). An item at the centre gets no force,
      // because dividing by a length near 0 would blow up.
      toward = length < kNearAttractor ? engine::Vector2{0, 0} : toward * (1 / length);
      body->AddForce(toward * force);
    }
  }
  // Ends only the timed kind. The special attractor stays and goes back to its calculated radius
  // and force.
  if (!powerUp && m_Attractor == AttractorType::Basic) {
    StopFx(kMagnetFx);
    m_Attractor = AttractorType::None;
  }
}

engine::Vector3 IG_PlayableCharacter::AttractorPosition() const {
  return m_attractorTransform ? m_attractorTransform->transform().position() : transform().position();
}

// Plays an effect once and doesn't record it; StartFx is the variant that can be stopped by id.
// The id is first looked up in m_vfx and used as the effect's name itself when it has no entry
// there. The result is null when there is no manager or no effect, so callers must check it.
ParticleVFX* IG_PlayableCharacter::Fx(const std::string& id, engine::SceneObject* follow, bool setSpecialVisual) {
  const std::string* named = m_vfx.Find(id);
  VFXManager* effects = VFXManager::Instance();
  ParticleVFX* effect = effects ? effects->PlayVFX<ParticleVFX>(named ? *named : id) : nullptr;
  if (!effect) return nullptr;
  // A null follow, which includes an unset effect anchor, leaves the effect where the character is
  // now instead of moving with it.
  if (follow)
    effect->SetTarget(follow);
  else
    effect->transform().SetPosition(transform().position());
  if (setSpecialVisual) effect->SetSpecialVisuals(m_VisualData.get());
  return effect;
}

// Keeps one recorded effect per id: while one is on record it is returned as it is, and follow and
// setvisual are ignored. A failed start records nothing, so a later call tries again.
ParticleVFX* IG_PlayableCharacter::StartFx(const std::string& id, engine::SceneObject* follow, bool setvisual) {
  if (ParticleVFX* running = persistentFx(id)) return running;
  ParticleVFX* effect = Fx(id, follow, setvisual);
  if (!effect) return nullptr;
  effect->Start();
  m_persistentVfx[id] = effect;
  return effect;
}

// Null both for an id that was not started and for an effect whose object no longer exists.
ParticleVFX* IG_PlayableCharacter::persistentFx(const std::string& id) const {
  auto it = m_persistentVfx.find(id);
  return it == m_persistentVfx.end() ? nullptr : it->second.get();
}

// Stops and forgets the effect without freeing it. It goes back to its pool by itself, through
// OnParticleSystemStopped, when its particles have ended.
void IG_PlayableCharacter::StopFx(const std::string& id) {
  auto it = m_persistentVfx.find(id);
  if (it == m_persistentVfx.end()) return;
  if (ParticleVFX* effect = it->second.get()) effect->Stop();
  m_persistentVfx.erase(it);
}

void IG_PlayableCharacter::StopPersistentFx() {
  for (auto& [id, effect] : m_persistentVfx)
    if (effect) effect->Stop();
  m_persistentVfx.clear();
}

TextVFX* IG_PlayableCharacter::TextFx(const std::string& id, const std::string& text) {
  VFXManager* effects = VFXManager::Instance();
  if (!effects) return nullptr;
  const engine::Vector3 above = transform().position() + engine::Vector3{0, kTextFxHeight, 0};
  TextVFX* effect = nullptr;
  try {
    effect = effects->PlayUIFX<TextVFX>(id, above);
  } catch (const std::runtime_error& e) {
    // Without its text a power-up still takes effect and its collection finishes.
    engine::ErrorOnce("ui effect:" + id, e.what());
    return nullptr;
  }
  if (!effect) return nullptr;
  // Empty text leaves the effect's own text in place.
  if (!text.empty()) effect->SetText("text", text);
  effect->Play();
  return effect;
}

void IG_PlayableCharacter::PlayDeathAnimation(std::function<void()> onDeathComplete) {
  // Stored before the tweens start, because the path without tweens goes straight on to
  // OnDeathAnimationComplete, which uses it.
  m_onDeathComplete = std::move(onDeathComplete);
  StopPersistentFx();
  Fx(kDeathSmokeFx);
  // With at least one tween started, the callback stays stored until OnDeathAnimationComplete is
  // called.
  if (engine::TweenAnimation::PlayForwardById(*gameObject(), kDeathTweens) > 0) return;
  // Without its animation nothing would end the death, and the run would never reach its results.
  engine::Log::Error("IG_PlayableCharacter: " + gameObject()->name() + " has no death tweens; it dies without them");
  OnDeathAnimationComplete();
}

void IG_PlayableCharacter::OnDeathAnimationComplete() {
  // Passes the address of the member, not a copy, so that repeated calls share one callback and
  // only the first routine to wake up runs it.
  StartRoutine(CallAfterRealSeconds(kDeathCallbackDelay, this, &m_onDeathComplete));
}

// The handlers must be removed before the character goes, or the next event would call into a
// destroyed object.
void IG_PlayableCharacter::Destroy() {
  GameDirector::GamePaused.Remove(m_onPaused);
  GameDirector::OnSpecialRampage.Remove(m_onRampage);
  GameDirector::GameResumed.Remove(m_onResumed);
  GameDirector::PlayerBehaviourChanged.Remove(m_onBehaviourChanged);
  StopPersistentFx();
}

// Adds a child trigger box for collecting. Its tag differs from the "Player" tag of the hit
// collider, so what looks for that tag passes over this box.
void IG_PlayableCharacter::SetupColliders() {
  engine::SceneObject* object = engine::SceneObject::Create(kGeneratedCollider, gameObject());
  auto* box = object->AddComponent<engine::BoxCollider2D>();
  box->SetIsTrigger(true);
  box->SetSize(kGeneratedColliderSize);
  object->SetTag(kCollectorTag);
  const int layer = engine::LayerMask::NameToLayer(kCharacterLayer);
  if (layer >= 0)
    Core::SceneObjectExtension::SetLayer(object, layer, true);
  else
    engine::Log::Warning(std::string("IG_PlayableCharacter: no layer named ") + kCharacterLayer);
  m_Bounds = box;
}

void IG_PlayableCharacter::OnAttacked(const Damage& damage, DamageResult& result) {
  // There is no health to wear down: a fatal flag or any damage above 0 kills at once. A hit of 0
  // without the flag, a hit during a rampage and a hit after death all give None.
  if ((damage.Fatal || damage.CalculatedDamage > 0) && m_IsAlive && !m_Rampage) {
    // Cleared before the event is raised, so a second hit caused by one of its handlers can't
    // report another death.
    m_IsAlive = false;
    result = DamageResult::Damaged;
    SFXManager::PlaySFX(DeathSound(damage.Reason));
    GameDirector::GameFatalAttack.Raise(damage.Reason);
    return;
  }
  result = DamageResult::None;
}

// A second pause would save the stopped speed, and the resume would then keep the animator stopped.
void IG_PlayableCharacter::OnGamePaused() {
  if (m_IsPaused) return;
  if (m_Animator) {
    m_lastSpeed = m_Animator->speed();
    m_Animator->SetSpeed(0);
  }
  // Set even without an animator, because FixedUpdate relies on it too.
  m_IsPaused = true;
}

// Only a paused character has a speed to give back; a resume without a pause would stop it.
void IG_PlayableCharacter::OnGameResumed() {
  if (!m_IsPaused) return;
  if (m_Animator) m_Animator->SetSpeed(m_lastSpeed);
  m_IsPaused = false;
}

// Immunity lasts until the event comes again with state false, whatever the duration says; the
// duration only times the shield effect.
void IG_PlayableCharacter::OnSpecialRampage(bool state, float duration) {
  m_Rampage = state;
  if (state) Shield(duration);
}

}  // namespace Pelleron
