/*
 * Builds bone hierarchies from shared template data and runs animation tracks that keep time and
 * report when they complete. Component constructors enter themselves in a registry, and a system
 * installed on its first use advances the enabled ones each animation step. An unposed component
 * moves its tracks, recomputes the bones' world transforms and then calls listeners; one posed by
 * an animator takes a state name and time instead. Bones, slots and the animation state hold raw
 * pointers into data owned by the skeleton, so they must be renewed whenever that data is
 * replaced.
 */
#include "platform/skeleton.h"

#include <algorithm>
#include <cmath>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/warn_once.h"

namespace engine {

namespace {

constexpr float kDegrees = 3.14159265358979323846f / 180.0f;

// Skeleton components in creation order; they advance after the animators that may pose them.
struct SkeletonRegistry {
  std::vector<Ref<SceneComponent>> components;
  bool installed = false;
};

// The flag is set before anything is installed, so a nested call cannot install twice. The
// registry is not deleted, which keeps it usable during static destruction.
SkeletonRegistry& Registry() {
  static auto* r = new SkeletonRegistry;
  if (!r->installed) {
    r->installed = true;
    Animator::EnsureInstalled();
    Engine::AddSystem(FrameStep::Animation, "skeletons", [] {
      auto& list = Registry().components;
      // Components do not take themselves out when destroyed; their emptied references are swept
      // here, before the count is taken.
      list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<SceneComponent>& c) { return !c; }),
                 list.end());
      float dt = Time::deltaTime();
      // Skeletons made meanwhile wait for the next step; by index, as they may grow the list.
      const size_t count = list.size();
      // The second bound covers a list that shrinks during the loop, as the reset hook's clear
      // would make it.
      for (size_t i = 0; i < count && i < list.size(); ++i) {
        SceneComponent* c = list[i].get();
        if (!c || c->IsDestroyPending() || !c->isActiveAndEnabled()) continue;
        if (auto* a = ComponentCast<SkeletonAnimation>(c))
          a->Advance(dt);
        else if (auto* g = ComponentCast<SkeletonGraphic>(c))
          g->Advance(dt);
      }
    });
    // Only the list is emptied; `installed` stays true, so the system is not added again.
    Engine::AddResetHook(ResetStep::Animation, [] { Registry().components.clear(); });
  }
  return *r;
}

const std::string& DataName(const SkeletonData* data) {
  static const std::string none = "(none)";
  return data ? data->name : none;
}

}  // namespace

const SkeletonAnimationData* SkeletonData::FindAnimation(const std::string& name) const {
  for (const auto& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

bool SkeletonData::HasSkin(const std::string& name) const {
  return std::find(skins.begin(), skins.end(), name) != skins.end();
}

Vector3 Bone::GetWorldPosition(const Transform& t) const { return t.TransformPoint({m_worldX, m_worldY, 0}); }

// ---------------------------------------------------------------------------------------------
// Skeleton

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : m_data(std::move(data)) { Build(); }

// Bones point at parents within their own skeleton, so they are rebuilt rather than copied. The
// copy starts in the set-up pose with set-up slot colours; only the skin carries over.
Skeleton::Skeleton(const Skeleton& other) : m_data(other.m_data) {
  Build();
  m_skin = other.m_skin;
}

Skeleton& Skeleton::operator=(const Skeleton& other) {
  // Self-assignment would lose the skin, since Build clears it before it is read from `other`.
  if (this != &other) {
    m_data = other.m_data;
    Build();
    m_skin = other.m_skin;
  }
  return *this;
}

void Skeleton::Build() {
  m_bones.clear();
  m_slots.clear();
  m_skin.clear();
  if (!m_data) return;
  for (const auto& bd : m_data->bones) {
    auto bone = std::make_unique<Bone>();
    bone->m_data = &bd;
    // Only bones already built are searched, so a bone listed before its parent becomes a root.
    // UpdateWorldTransform relies on this parent-first order.
    for (auto& b : m_bones)
      if (b->name() == bd.parent) bone->m_parent = b.get();
    m_bones.push_back(std::move(bone));
  }
  for (const auto& sd : m_data->slots) m_slots.push_back({&sd, sd.color});
  if (!m_data->skins.empty()) m_skin = m_data->skins.front();
  SetBonesToSetupPose();
}

bool Skeleton::SetSkin(const std::string& name) {
  if (!m_data || !m_data->HasSkin(name)) {
    // The key holds the data's name too, so the same missing skin warns separately for differently
    // named skeletons.
    WarnOnce("skin:" + DataName(m_data.get()) + ":" + name,
             "Skeleton " + DataName(m_data.get()) + " has no skin \"" + name + "\"");
    return false;
  }
  m_skin = name;
  return true;
}

void Skeleton::SetBonesToSetupPose() {
  for (auto& b : m_bones) {
    const BoneData& d = b->data();
    b->x = d.x;
    b->y = d.y;
    b->rotation = d.rotation;
    b->scaleX = d.scaleX;
    b->scaleY = d.scaleY;
  }
  UpdateWorldTransform();
}

void Skeleton::SetSlotsToSetupPose() {
  for (auto& s : m_slots) s.color = s.data->color;
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

// The skeleton owns the bone: the pointer dangles once Build runs again, as on assignment or new
// data.
Bone* Skeleton::FindBone(const std::string& name) {
  for (auto& b : m_bones)
    if (b->name() == name) return b.get();
  WarnOnce("bone:" + DataName(m_data.get()) + ":" + name,
           "Skeleton " + DataName(m_data.get()) + " has no bone \"" + name + "\"");
  return nullptr;
}

// One forward pass is enough because parents precede children. The matrix is (a b; c d): a parent
// at (10, 0) turned 90 degrees has a=0, b=-1, c=1, d=0, so a child at local (5, 0) lands at (10,
// 5). Edits to a bone's local values show in its world position only after this runs.
void Skeleton::UpdateWorldTransform() {
  for (auto& b : m_bones) {
    float r = b->rotation * kDegrees;
    float la = std::cos(r) * b->scaleX, lb = -std::sin(r) * b->scaleY;
    float lc = std::sin(r) * b->scaleX, ld = std::cos(r) * b->scaleY;
    if (const Bone* p = b->m_parent) {
      b->m_worldX = p->m_a * b->x + p->m_b * b->y + p->m_worldX;
      b->m_worldY = p->m_c * b->x + p->m_d * b->y + p->m_worldY;
      b->m_a = p->m_a * la + p->m_b * lc;
      b->m_b = p->m_a * lb + p->m_b * ld;
      b->m_c = p->m_c * la + p->m_d * lc;
      b->m_d = p->m_c * lb + p->m_d * ld;
    } else {
      b->m_worldX = b->x;
      b->m_worldY = b->y;
      b->m_a = la;
      b->m_b = lb;
      b->m_c = lc;
      b->m_d = ld;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Animation state

TrackEntry* SkeletonAnimationState::SetAnimation(int track, const std::string& animation, bool loop) {
  const SkeletonAnimationData* a = m_data ? m_data->FindAnimation(animation) : nullptr;
  if (!a || track < 0) {
    WarnOnce("animation:" + DataName(m_data) + ":" + animation,
             "Skeleton " + DataName(m_data) + " has no animation \"" + animation + "\"");
    return nullptr;
  }
  // Skipped tracks stay null: starting track 2 on an empty state makes three slots, with 0 and 1
  // empty, hence the null checks elsewhere.
  if (m_tracks.size() <= static_cast<size_t>(track)) m_tracks.resize(static_cast<size_t>(track) + 1);
  auto entry = std::make_unique<TrackEntry>();
  entry->trackIndex = track;
  entry->animationName = a->name;
  entry->loop = loop;
  entry->duration = a->duration;
  // The track's former entry is destroyed without a complete, and pointers to it dangle. Entries
  // on other tracks keep their addresses even when the vector grows.
  m_tracks[static_cast<size_t>(track)] = std::move(entry);
  return m_tracks[static_cast<size_t>(track)].get();
}

TrackEntry* SkeletonAnimationState::GetCurrent(int track) {
  if (track < 0 || static_cast<size_t>(track) >= m_tracks.size()) return nullptr;
  return m_tracks[static_cast<size_t>(track)].get();
}

void SkeletonAnimationState::ClearTrack(int track) {
  if (track >= 0 && static_cast<size_t>(track) < m_tracks.size()) m_tracks[static_cast<size_t>(track)].reset();
}

void SkeletonAnimationState::AddCompleteListener(CompleteListener listener, const Object* owner) {
  if (listener) m_listeners.push_back({std::move(listener), owner ? owner->life() : nullptr});
}

// The completes of this step, one per single play ended and per pass of a loop.
std::vector<TrackEntry> SkeletonAnimationState::Update(float dt) {
  // Copies, because a listener may replace or clear a track while later completes are still
  // waiting to be told.
  std::vector<TrackEntry> completes;
  float step = dt * timeScale;
  for (auto& entry : m_tracks) {
    if (!entry) continue;
    float from = entry->trackTime;
    entry->trackTime += step;
    float to = entry->trackTime;
    // Without a length there is nothing to divide by: the entry completes once, on the step that
    // leaves zero, even when it loops.
    if (entry->duration <= 0) {
      if (from == 0 && to > 0) completes.push_back(*entry);
      continue;
    }
    if (entry->loop) {
      // Track time is not wrapped, so whole passes are counted at both ends. With duration 2,
      // going from 1.5 to 4.5 gives 2 - 0 = 2 completes; a backward step gives none.
      auto passes = static_cast<long>(std::floor(to / entry->duration)) -
                    static_cast<long>(std::floor(from / entry->duration));
      for (long i = 0; i < passes; ++i) completes.push_back(*entry);
    } else if (from < entry->duration && to >= entry->duration) {
      // Only the step that crosses the end reports; time then runs on and the entry stays on its
      // track.
      completes.push_back(*entry);
    }
  }
  return completes;
}

// ---------------------------------------------------------------------------------------------
// The components

void SkeletonInstance::SetSkeletonData(std::shared_ptr<const SkeletonData> data, const std::string& initialSkin) {
  skeleton = Skeleton(data);
  state.m_data = skeleton.data();
  state.m_tracks.clear();
  if (!initialSkin.empty()) skeleton.SetSkin(initialSkin);
  // Read back from the skeleton, so an unknown initial skin records the default actually in use.
  initialSkinName = skeleton.skinName();
}

// Tracks and listeners are left out, so a cloned component starts with nothing playing and does
// not call the original's listeners.
void SkeletonInstance::CopySettings(const SkeletonInstance& other) {
  skeleton = other.skeleton;
  state.m_data = skeleton.data();
  state.timeScale = other.state.timeScale;
  initialSkinName = other.initialSkinName;
}

void SkeletonInstance::Advance(float dt, SceneComponent& host) {
  std::vector<TrackEntry> completes = state.Update(dt);
  skeleton.UpdateWorldTransform();
  if (completes.empty()) return;
  // This instance lives inside the host, which a listener may destroy. The loop therefore runs on
  // local copies and checks the host before each call.
  Ref<SceneComponent> self(&host);
  auto listeners = state.m_listeners;  // a listener may add another
  for (const TrackEntry& entry : completes)
    for (auto& l : listeners) {
      if (!self || host.IsDestroyPending()) return;
      // Checked at call time, since an earlier listener in this loop may have destroyed the owner.
      if (l.ownerLife && !l.ownerLife->alive) continue;
      l.call(entry);
    }
}

SkeletonAnimation::SkeletonAnimation() { Registry().components.emplace_back(this); }

SkeletonAnimation::SkeletonAnimation(const SkeletonAnimation& other)
    : ComponentBase<SkeletonAnimation>(other), m_posedByAnimator(other.m_posedByAnimator) {
  m_instance.CopySettings(other.m_instance);
  Registry().components.emplace_back(this);
}

void SkeletonAnimation::SetSkeletonData(std::shared_ptr<const SkeletonData> data, const std::string& initialSkin) {
  m_instance.SetSkeletonData(std::move(data), initialSkin);
}

void SkeletonAnimation::ApplyAnimatorPose() {
  const Animator* animator = GetComponent<Animator>();
  // Without an animator the last pose name and time are kept.
  if (!animator) return;
  m_poseAnimation = animator->currentStateName();
  m_poseTime = animator->stateTime();
}

void SkeletonAnimation::Advance(float dt) {
  // While posed, track time stands still and no completes are told.
  if (m_posedByAnimator) {
    ApplyAnimatorPose();
    m_instance.skeleton.UpdateWorldTransform();
    return;
  }
  m_instance.Advance(dt, *this);
}

SkeletonGraphic::SkeletonGraphic() { Registry().components.emplace_back(this); }

SkeletonGraphic::SkeletonGraphic(const SkeletonGraphic& other) : Graphic(other) {
  m_instance.CopySettings(other.m_instance);
  Registry().components.emplace_back(this);
}

void SkeletonGraphic::SetSkeletonData(std::shared_ptr<const SkeletonData> data, const std::string& initialSkin) {
  m_instance.SetSkeletonData(std::move(data), initialSkin);
}

void SkeletonGraphic::Advance(float dt) { m_instance.Advance(dt, *this); }

}  // namespace engine
