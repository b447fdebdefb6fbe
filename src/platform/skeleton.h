#pragma once
// Skeletal animation, headless: a skeleton (bones with set-up transforms, slots, skins by name)
// built from data its template gives, and an animation state of tracks that play the data's
// animations for their lengths and tell listeners when one completes (after a single play, and
// after each pass of a loop). `SkeletonAnimation` is the world component, optionally posed by an
// animator on its object; `SkeletonGraphic` the user-interface one, with a colour.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphic.h"
#include "platform/scene_object.h"

namespace engine {

class Animator;

struct BoneData {
  std::string name;
  std::string parent;  // empty for the root; parents come before their children
  float x = 0, y = 0;
  float rotation = 0;  // degrees
  float scaleX = 1, scaleY = 1;
};

struct SlotData {
  std::string name;
  std::string bone;
  Color color = Color::white();
};

struct SkeletonAnimationData {
  std::string name;
  float duration = 0;  // seconds
};

struct SkeletonData {
  std::string name;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<std::string> skins;  // the first is the default
  std::vector<SkeletonAnimationData> animations;
  const SkeletonAnimationData* FindAnimation(const std::string& name) const;
  bool HasSkin(const std::string& name) const;
};

class Bone {
 public:
  const BoneData& data() const { return *m_data; }
  const std::string& name() const { return m_data->name; }
  Bone* parent() const { return m_parent; }
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // local, as posed
  // In the skeleton's space (its object's local space), after the last world update.
  float worldX() const { return m_worldX; }
  float worldY() const { return m_worldY; }
  // The bone's position in the scene through the skeleton object's transform.
  Vector3 GetWorldPosition(const Transform& skeletonTransform) const;

 private:
  friend class Skeleton;
  const BoneData* m_data = nullptr;
  Bone* m_parent = nullptr;
  float m_a = 1, m_b = 0, m_c = 0, m_d = 1, m_worldX = 0, m_worldY = 0;
};

struct Slot {
  const SlotData* data = nullptr;
  Color color = Color::white();
};

class Skeleton {
 public:
  Skeleton() = default;
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);
  Skeleton(const Skeleton& other);
  Skeleton& operator=(const Skeleton& other);

  const SkeletonData* data() const { return m_data.get(); }
  const std::string& skinName() const { return m_skin; }
  // A skin the data lacks logs one warning per name and leaves the skin shown.
  bool SetSkin(const std::string& name);
  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();
  void SetToSetupPose();
  // A bone the data lacks logs one warning per name and gives none.
  Bone* FindBone(const std::string& name);
  const std::vector<Slot>& slots() const { return m_slots; }
  std::vector<Slot>& slots() { return m_slots; }
  void UpdateWorldTransform();

 private:
  void Build();
  std::shared_ptr<const SkeletonData> m_data;
  std::vector<std::unique_ptr<Bone>> m_bones;
  std::vector<Slot> m_slots;
  std::string m_skin;
};

struct TrackEntry {
  int trackIndex = 0;
  std::string animationName;
  bool loop = false;
  float trackTime = 0;
  float duration = 0;
};

class SkeletonAnimationState {
 public:
  using CompleteListener = std::function<void(const TrackEntry&)>;

  // Starts the animation on the track from its beginning; a name the data lacks logs one warning
  // per name, changes nothing and gives none.
  TrackEntry* SetAnimation(int track, const std::string& animation, bool loop);
  TrackEntry* GetCurrent(int track);
  void ClearTrack(int track);
  // Told with the entry after a single play and after each pass of a loop; not when `owner`
  // (when given) has been destroyed.
  void AddCompleteListener(CompleteListener listener, const Object* owner = nullptr);
  void ClearCompleteListeners() { m_listeners.clear(); }
  float timeScale = 1;

 private:
  friend class SkeletonInstance;
  struct Listener {
    CompleteListener call;
    std::shared_ptr<ObjectLife> ownerLife;
  };
  std::vector<TrackEntry> Update(float dt);
  const SkeletonData* m_data = nullptr;
  std::vector<std::unique_ptr<TrackEntry>> m_tracks;
  std::vector<Listener> m_listeners;
};

// What both skeleton components hold: the skeleton and its animation state.
class SkeletonInstance {
 public:
  void SetSkeletonData(std::shared_ptr<const SkeletonData> data, const std::string& initialSkin);
  Skeleton skeleton;
  SkeletonAnimationState state;
  std::string initialSkinName;
  // One frame for the component `host`: the tracks advance and the completes are told.
  void Advance(float dt, SceneComponent& host);
  void CopySettings(const SkeletonInstance& other);
};

class SkeletonAnimation : public ComponentBase<SkeletonAnimation> {
 public:
  SkeletonAnimation();
  SkeletonAnimation(const SkeletonAnimation& other);

  void SetSkeletonData(std::shared_ptr<const SkeletonData> data, const std::string& initialSkin = "");
  Skeleton& skeleton() { return m_instance.skeleton; }
  SkeletonAnimationState& AnimationState() { return m_instance.state; }
  const std::string& initialSkinName() const { return m_instance.initialSkinName; }

  // Posed by the animator of its object: the pose follows the animator's state (name and time)
  // and the tracks are not played.
  void SetPosedByAnimator(bool posed) { m_posedByAnimator = posed; }
  bool posedByAnimator() const { return m_posedByAnimator; }
  void ApplyAnimatorPose();
  const std::string& poseAnimation() const { return m_poseAnimation; }
  float poseTime() const { return m_poseTime; }

  void Advance(float dt);

 private:
  SkeletonInstance m_instance;
  bool m_posedByAnimator = false;
  std::string m_poseAnimation;
  float m_poseTime = 0;
};

class SkeletonGraphic : public Graphic {
 public:
  SkeletonGraphic();
  SkeletonGraphic(const SkeletonGraphic& other);
  std::unique_ptr<SceneComponent> Clone() const override { return std::make_unique<SkeletonGraphic>(*this); }

  void SetSkeletonData(std::shared_ptr<const SkeletonData> data, const std::string& initialSkin = "");
  Skeleton& skeleton() { return m_instance.skeleton; }
  SkeletonAnimationState& AnimationState() { return m_instance.state; }
  const std::string& initialSkinName() const { return m_instance.initialSkinName; }

  void Advance(float dt);

 private:
  SkeletonInstance m_instance;
};

}  // namespace engine
