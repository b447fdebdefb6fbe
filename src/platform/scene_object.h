#pragma once
// Scene objects and their transforms: the tree of objects, their active flags and the components
// attached to them.
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/component_cast.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene_component.h"

namespace engine {

class SceneObject;
class Scene;

// Position, rotation (Euler degrees) and scale relative to the parent. Every transform is also a
// rectangle: anchors (fractions of the parent's rectangle), pivot, size delta and anchored position.
// With the default centred anchors and pivots the local position is the anchored position, so
// world objects never see the rectangle.
class Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  // The pivot's place in the parent's space: the anchors' reference point plus the anchored
  // position (z is kept as given).
  Vector3 localPosition() const;
  void SetLocalPosition(const Vector3& p);
  Vector3 localScale() const { return m_localScale; }
  void SetLocalScale(const Vector3& s) { m_localScale = s; }
  Vector3 localEulerAngles() const { return m_localEuler; }
  void SetLocalEulerAngles(const Vector3& e) { m_localEuler = e; }

  // World values through the parent chain (2D: rotation about z only enters positions).
  Vector3 position() const;
  void SetPosition(const Vector3& world);
  Vector3 lossyScale() const;
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& world);
  void Translate(const Vector3& delta) { SetPosition(position() + delta); }
  // A point of this object's local space in world space, and back.
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;

  // Rectangle (UI) members. The anchored position and size delta stay as set when the parent's
  // rectangle changes; the rectangle and local position follow it.
  Vector2 anchoredPosition() const { return {m_anchored.x, m_anchored.y}; }
  void SetAnchoredPosition(const Vector2& p) { m_anchored = {Finite(p.x), Finite(p.y), m_anchored.z}; }
  Vector3 anchoredPosition3D() const { return m_anchored; }
  void SetAnchoredPosition3D(const Vector3& p) { m_anchored = {Finite(p.x), Finite(p.y), Finite(p.z)}; }
  Vector2 sizeDelta() const { return m_sizeDelta; }
  // A size that is not a finite number reads as 0.
  void SetSizeDelta(const Vector2& s) { m_sizeDelta = {Finite(s.x), Finite(s.y)}; }
  // The rectangle in local space: the pivot at the origin, its size the anchors' span of the
  // parent's rectangle plus the size delta. A root's parent rectangle is empty.
  Rect rect() const;
  // Sets the rectangle's size along one axis; the anchors stay and the size delta takes the rest.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  Vector2 pivot() const { return m_pivot; }
  // The anchored position stays, so the rectangle moves around the new pivot.
  void SetPivot(const Vector2& p) { m_pivot = p; }
  Vector2 anchorMin() const { return m_anchorMin; }
  Vector2 anchorMax() const { return m_anchorMax; }
  // The anchored position and size delta stay.
  void SetAnchors(const Vector2& min, const Vector2& max) { m_anchorMin = min; m_anchorMax = max; }
  void SetAnchorMin(const Vector2& min) { m_anchorMin = min; }
  void SetAnchorMax(const Vector2& max) { m_anchorMax = max; }
  // The rectangle's corners in world space: bottom left, top left, top right, bottom right.
  std::array<Vector3, 4> GetWorldCorners() const;

  SceneObject* gameObject() const { return m_owner; }
  Transform* parent() const;

 private:
  friend class SceneObject;
  static float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
  // Where the anchors put the pivot in the parent's space before the anchored position.
  Vector2 anchorReference() const;
  Vector2 parentSize() const;
  // Position, scale and rotation in the world, worked out in one walk up the parents (reading
  // each on its own would walk them again at every level).
  struct World {
    Vector3 position, scale, euler;
  };
  World world() const;

  SceneObject* m_owner = nullptr;
  Vector3 m_anchored;
  Vector3 m_localScale{1, 1, 1};
  Vector3 m_localEuler;
  Vector2 m_sizeDelta{100, 100};
  Vector2 m_pivot{0.5f, 0.5f};
  Vector2 m_anchorMin{0.5f, 0.5f};
  Vector2 m_anchorMax{0.5f, 0.5f};
};

class SceneObject : public Object {
 public:
  // A new object in the scene being built, else the active scene; with a parent, under it.
  static SceneObject* Create(const std::string& name, SceneObject* parent = nullptr);
  ~SceneObject() override;

  const std::string& tag() const { return m_tag; }
  void SetTag(const std::string& tag) { m_tag = tag; }
  bool CompareTag(const std::string& tag) const { return m_tag == tag; }
  int layer() const { return m_layer; }
  void SetLayerValue(int layer) { m_layer = layer; }

  bool activeSelf() const { return m_activeSelf; }
  // Kept per object until any object's own flag or parent changes: the frame's passes ask it of
  // every component's object several times a frame.
  bool activeInHierarchy() const {
    if (m_activeEpoch == s_hierarchyEpoch) return m_activeInHierarchy;
    m_activeInHierarchy = m_activeSelf && (!m_parent || m_parent->activeInHierarchy());
    m_activeEpoch = s_hierarchyEpoch;
    return m_activeInHierarchy;
  }
  void SetActive(bool active);

  Transform& transform() { return m_transform; }
  const Transform& transform() const { return m_transform; }
  SceneObject* parent() const { return m_parent; }
  // Moves the object under a new parent (none: a root of its scene) at the end of its siblings.
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  size_t childCount() const { return m_children.size(); }
  SceneObject* GetChild(size_t index) const { return index < m_children.size() ? m_children[index].get() : nullptr; }
  std::vector<SceneObject*> children() const;
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // A descendant by relative path "a/b/c".
  SceneObject* Find(const std::string& path) const;
  std::string path() const;  // "root/child/..."
  Scene* scene() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    component->m_frameHooks = FrameHooksOf<T>();
    Attach(std::move(component));
    return raw;
  }
  SceneComponent* AddComponentInstance(std::unique_ptr<SceneComponent> component) {
    SceneComponent* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : m_components)
      if (!c->IsDestroyPending())
        if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components)
      if (!c->IsDestroyPending())
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, parent before children; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : m_children)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->m_parent)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<SceneComponent>>& components() const { return m_components; }

 private:
  friend class Engine;
  friend class EngineInternal;
  friend class Scene;
  friend class SceneComponent;
  SceneObject();
  void Attach(std::unique_ptr<SceneComponent> component);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : m_components)
      if (!c->IsDestroyPending())
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    for (const auto& child : m_children) child->CollectInChildren<T>(out, includeInactive);
  }

  std::string m_tag = "Untagged";
  int m_layer = 0;
  bool m_activeSelf = true;
  mutable bool m_activeInHierarchy = false;
  mutable uint64_t m_activeEpoch = 0;  // the epoch m_activeInHierarchy was worked out in
  static inline uint64_t s_hierarchyEpoch = 1;  // moves on with every change of a flag or a parent
  Transform m_transform;
  SceneObject* m_parent = nullptr;
  Scene* m_scene = nullptr;
  std::vector<std::unique_ptr<SceneObject>> m_children;
  std::vector<std::unique_ptr<SceneComponent>> m_components;
};

template <class T>
T* SceneComponent::GetComponent() const {
  return m_object ? m_object->GetComponent<T>() : nullptr;
}

}  // namespace engine
