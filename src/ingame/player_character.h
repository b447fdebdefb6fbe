#pragma once
// The player's character in a run: it follows the finger sideways within the world, leans its
// body toward the movement, pulls collectables in while a magnet runs, shows a shield while
// rampaging, plays its named effects and dies at the first hit that gets through.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "data/game_enums.h"
#include "data/visual_data_model.h"
#include "ingame/damage.h"
#include "ingame/game_director.h"
#include "ingame/ig_world_handler.h"
#include "ingame/particle_vfx.h"
#include "ingame/player_weapon.h"
#include "platform/animator.h"
#include "platform/math.h"
#include "platform/physics2d.h"
#include "platform/renderer.h"
#include "platform/scene_object.h"
#include "utility/ordered_dictionary.h"

namespace Pelleron {

class TextVFX;

// Finds its animator among its own object and children when it wakes.
class IG_AnimatedCharacter : public engine::ComponentBase<IG_AnimatedCharacter> {
 public:
  void Awake() override;
  engine::Animator* animator() const { return m_Animator.get(); }

 protected:
  engine::Ref<engine::Animator> m_Animator;
};

enum class AttractorType { None = 0, Basic = 1, Special = 2 };

// Which way the character leans: the run's module asks for it with the finger's movement.
enum class FlyDirection { Normal = 0, Left = 1, Right = 2 };

class IG_PlayableCharacter : public engine::ComponentBase<IG_PlayableCharacter, IG_AnimatedCharacter>,
                             public ISpriteHelper,
                             public IAttackable {
 public:
  static constexpr const char* kSkewH = "_SkewH";
  static constexpr const char* kSkewV = "_SkewV";
  static constexpr engine::Vector2 s_RotateLeft{0, 0.05f};
  static constexpr engine::Vector2 s_RotateRight{0, -0.05f};
  static constexpr engine::Vector2 s_Zero{0, 0};
  // How fast the shown lean eases toward its target, per second.
  static constexpr float kSkewSpeed = 1;
  static constexpr float kTextFxHeight = 1.5f;
  static constexpr float kDeathCallbackDelay = 0.05f;

  // Set by the template.
  engine::Ref<engine::SceneObject> m_Body;
  engine::Ref<engine::SceneObject> m_attractorTransform;
  engine::Ref<engine::SceneObject> m_VFXPosition;
  float basicPullRadius = 3.5f;
  float specialPullRadius = 2.5f;
  float basicPullForce = 1200;
  float specialPullForce = 1000;
  float calculatedPullRadius = 2.5f;
  float calculatedPullForce = 1200;
  bool m_UseSkewMovement = false;
  // Per-character effect names by effect id.
  OrderedDictionary<std::string> m_vfx;
  engine::Ref<engine::Collider2D> m_CollectorCollider;

  // The animator, the weapon, the size, the body's renderer and the hub's events.
  void Awake() override;
  // The lean, eased each frame.
  void Update() override;
  // The magnet, then the shield's time.
  void FixedUpdate() override;

  void Init(const std::string& characterId, CharacterSkill characterSkill, IG_WorldHandler* world);
  void ActivateSpecial(CharacterSkill characterSkill);
  // The magnet skill: for the whole run, stronger with the character's level.
  void SpecialAttractor();
  // The magnet power-up for `duration` seconds (replaced, not added).
  void Attractor(float duration);
  void Shield(float duration);
  void SetPosition(const engine::Vector3& screenPos, const engine::Vector3& newPos);
  void Fly(FlyDirection direction);
  void Firing(bool firing);

  ParticleVFX* Fx(const std::string& id, engine::SceneObject* follow = nullptr, bool setSpecialVisual = false);
  ParticleVFX* StartFx(const std::string& id, engine::SceneObject* follow = nullptr, bool setvisual = false);
  void StopFx(const std::string& id);
  void StopPersistentFx();
  // None, with one error line per id, when the UI effects lack it.
  TextVFX* TextFx(const std::string& id, const std::string& text);

  void PlayDeathAnimation(std::function<void()> onDeathComplete);
  // The end of the death animation: the kept callback, once, 0.05 s of real time later.
  void OnDeathAnimationComplete();
  void Destroy();
  void SetupColliders();

  engine::Vector2 GetWorldSize() const override { return m_Size; }
  bool IsAlive() const override { return m_IsAlive; }
  engine::SceneObject* targetObject() const override { return gameObject(); }
  void OnAttacked(const Damage& damage, DamageResult& result) override;

  IG_PlayerWeapon* Weapon() const { return m_Weapon.get(); }
  engine::SceneObject* VFXPosition() const { return m_VFXPosition.get(); }
  AttractorType attractor() const { return m_Attractor; }
  float attractorTimer() const { return m_AttractorTimer; }
  float shieldTimer() const { return m_ShieldTimer; }
  bool rampage() const { return m_Rampage; }
  bool paused() const { return m_IsPaused; }
  engine::Vector2 currentSkew() const { return m_CurrentSkew; }
  engine::Vector2 skewDirection() const { return m_SkewDirection; }
  bool materialIsDirty() const { return m_MaterialIsDirty; }
  engine::BoxCollider2D* generatedCollider() const { return m_Bounds.get(); }
  const std::string& characterId() const { return m_CharacterId; }
  const std::shared_ptr<VisualData>& visualData() const { return m_VisualData; }
  // The running persistent effect of that id, if any.
  ParticleVFX* persistentFx(const std::string& id) const;

 private:
  void OnGamePaused();
  void OnGameResumed();
  void OnSpecialRampage(bool state, float duration);
  void PullCollectables(float step);
  // A new lean target, when it differs from the current one.
  void SetSkewTarget(engine::Vector2 target);
  engine::Vector3 AttractorPosition() const;

  AttractorType m_Attractor = AttractorType::None;
  float m_AttractorTimer = 0;
  float m_ShieldTimer = 0;
  bool m_IsAlive = true;
  bool m_Rampage = false;
  engine::Ref<engine::BoxCollider2D> m_Bounds;
  std::map<std::string, engine::Ref<ParticleVFX>> m_persistentVfx;
  engine::Vector2 m_Size;
  engine::Vector2 m_CurrentSkew;
  engine::Vector2 m_SkewDirection;
  engine::Vector3 m_lastPosition;
  bool m_Snap = false;
  engine::Ref<engine::MeshRenderer> m_BodyRenderer;
  std::function<void()> m_onDeathComplete;
  std::string m_CharacterId;
  float m_lastSpeed = 0;
  bool m_MaterialIsDirty = false;
  bool m_IsPaused = false;
  IG_WorldHandler* m_World = nullptr;
  engine::Ref<IG_PlayerWeapon> m_Weapon;
  std::shared_ptr<VisualData> m_VisualData;
  HubListener m_onPaused;
  HubListener m_onResumed;
  HubListener m_onRampage;
  HubListener m_onBehaviourChanged;
};

}  // namespace Pelleron
