/*
 * Maintains the object tree: world values through the parent chain, creation and reparenting, and
 * the hooks that components receive as objects become active, inactive or destroyed. Each object
 * is owned by its parent's child list or, for a root, by its scene's root list, and moves work by
 * taking that owning pointer out and putting it elsewhere. Only roots carry a scene pointer.
 * Changes to a flag or parent move the hierarchy epoch on, which makes cached active states stale.
 * Hooks can change the tree while it is being walked, so the walks use collected lists of Refs and
 * test each one before use.
 */
#include "platform/scene_object.h"

#include "platform/engine_state.h"

namespace engine {
namespace {

void CollectPreOrder(SceneObject* o, std::vector<SceneObject*>& out) {
  out.push_back(o);
  for (SceneObject* child : o->children()) CollectPreOrder(child, out);
}

void CollectPostOrder(SceneObject* o, std::vector<SceneObject*>& out) {
  for (SceneObject* child : o->children()) CollectPostOrder(child, out);
  out.push_back(o);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Transform

Transform* Transform::parent() const {
  // The transform stores no parent of its own; it follows the owner's link, so reparenting the
  // object is enough.
  return (m_owner && m_owner->parent()) ? &m_owner->parent()->transform() : nullptr;
}

Transform::World Transform::world() const {
  const Transform* p = parent();
  if (!p) return {localPosition(), m_localScale, m_localEuler};
  const World up = p->world();
  const Vector3 local = localPosition();
  // Parent scale applies before parent rotation. With the parent at (10, 0), scale (2, 2) and no
  // rotation, local (3, 1) becomes (6, 2) and then world (16, 2).
  const Vector3 scaled{local.x * up.scale.x, local.y * up.scale.y, local.z * up.scale.z};
  return {up.position + RotateZ(scaled, up.euler.z),
          {m_localScale.x * up.scale.x, m_localScale.y * up.scale.y, m_localScale.z * up.scale.z},
          up.euler + m_localEuler};
}

Vector3 Transform::position() const { return world().position; }

void Transform::SetPosition(const Vector3& world) {
  const Transform* p = parent();
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Vector3 Transform::lossyScale() const {
  const Transform* p = parent();
  if (!p) return m_localScale;
  Vector3 ps = p->lossyScale();
  return {m_localScale.x * ps.x, m_localScale.y * ps.y, m_localScale.z * ps.z};
}

Vector3 Transform::eulerAngles() const {
  const Transform* p = parent();
  return p ? p->eulerAngles() + m_localEuler : m_localEuler;
}

void Transform::SetEulerAngles(const Vector3& world) {
  const Transform* p = parent();
  // Undoes the plain sum made by eulerAngles(): a world angle of 90 under a parent at 30 is stored
  // as 60.
  m_localEuler = p ? world - p->eulerAngles() : world;
}

// ---------------------------------------------------------------------------------------------
// Scene objects

SceneObject::SceneObject() { m_transform.m_owner = this; }

SceneObject::~SceneObject() {
  // Children and components go first, while this object is still whole.
  while (!m_children.empty()) m_children.pop_back();
  while (!m_components.empty()) m_components.pop_back();
}

SceneObject* SceneObject::Create(const std::string& name, SceneObject* parent) {
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<SceneObject> owned(new SceneObject());
  SceneObject* obj = owned.get();
  obj->m_name = name;
  if (parent) {
    obj->m_parent = parent;
    parent->m_children.push_back(std::move(owned));
    return obj;
  }
  // The scene under construction comes first, so an additive build fills its own scene while
  // another stays active.
  Scene* scene = S().building ? S().building : S().active;
  if (!scene) {
    scene = EngineInternal::NewScene("Untitled");
    S().active = scene;
  }
  obj->m_scene = scene;
  scene->m_roots.push_back(std::move(owned));
  return obj;
}

void SceneObject::SetActive(bool active) {
  if (m_activeSelf == active) return;
  // Must be read before the flag changes, to compare with the state afterwards.
  bool before = activeInHierarchy();
  m_activeSelf = active;
  // Without this step the second activeInHierarchy() call would return the cached old answer, and
  // no hooks would run.
  ++s_hierarchyEpoch;
  ++S().stateEpoch;
  bool after = activeInHierarchy();
  // Under an inactive parent the flag is stored but nothing effectively changes, so no hooks run.
  if (before == after) return;
  if (after)
    EngineInternal::ActivateTree(this);
  else
    EngineInternal::DeactivateTree(this);
}

std::vector<SceneObject*> SceneObject::children() const {
  std::vector<SceneObject*> out;
  out.reserve(m_children.size());
  for (const auto& c : m_children) out.push_back(c.get());
  return out;
}

Scene* SceneObject::scene() const {
  const SceneObject* o = this;
  while (o->m_parent) o = o->m_parent;
  return o->m_scene;
}

size_t SceneObject::GetSiblingIndex() const {
  auto& list = EngineInternal::Siblings(const_cast<SceneObject*>(this));
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

void SceneObject::SetSiblingIndex(size_t index) {
  auto& list = EngineInternal::Siblings(this);
  size_t from = GetSiblingIndex();
  // The object is itself in the list, so the size is at least 1 and the subtraction cannot wrap.
  if (index >= list.size()) index = list.size() - 1;
  if (from == index) return;
  auto owned = std::move(list[from]);
  // The index counts places after removal: moving A in [A, B, C, D] to 2 leaves [B, C, D], then
  // gives [B, C, A, D].
  list.erase(list.begin() + static_cast<long>(from));
  list.insert(list.begin() + static_cast<long>(index), std::move(owned));
}

void SceneObject::SetAsLastSibling() { SetSiblingIndex(EngineInternal::Siblings(this).size() - 1); }
void SceneObject::SetAsFirstSibling() { SetSiblingIndex(0); }

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (parent == m_parent) return;
  // Starts at the new parent itself, so making an object its own parent is refused too. A cycle
  // would leave the walks up the parents without an end.
  for (SceneObject* p = parent; p; p = p->m_parent)
    if (p == this) {
      Log::Error("Cannot make " + m_name + " a child of its own descendant " + parent->m_name);
      return;
    }
  // World values, active state and scene all depend on the old parent chain, so they are read
  // before Detach and the new link.
  Vector3 worldPos = m_transform.position();
  Vector3 worldEuler = m_transform.eulerAngles();
  bool before = activeInHierarchy();
  Scene* oldScene = scene();
  std::unique_ptr<SceneObject> owned = EngineInternal::Detach(this);
  ++s_hierarchyEpoch;
  ++S().stateEpoch;
  if (parent) {
    m_parent = parent;
    m_scene = nullptr;
    parent->m_children.push_back(std::move(owned));
  } else {
    m_parent = nullptr;
    m_scene = oldScene;
    oldScene->m_roots.push_back(std::move(owned));
  }
  // Position and angles are restored, but the local scale is kept, so the world scale follows the
  // new parent.
  if (worldPositionStays) {
    m_transform.SetPosition(worldPos);
    m_transform.SetEulerAngles(worldEuler);
  }
  bool after = activeInHierarchy();
  if (before != after) {
    if (after)
      EngineInternal::ActivateTree(this);
    else
      EngineInternal::DeactivateTree(this);
  }
  for (auto& ref : EngineInternal::ComponentsOf(EngineInternal::PreOrder(this))) {
    SceneComponent* c = ref.get();
    if (c && !c->IsDestroyPending() && c->hasAwoken() && c->isActiveAndEnabled())
      Guarded("OnTransformParentChanged", c->name(), [&] { c->OnTransformParentChanged(); });
  }
}

// Empty parts are skipped, so "/a//b" reads as "a/b" and an empty path returns this object. At
// each level the first live child of that name is followed, with no return to a later namesake.
SceneObject* SceneObject::Find(const std::string& path) const {
  const SceneObject* current = this;
  size_t start = 0;
  while (current) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) {
      const SceneObject* next = nullptr;
      for (const auto& c : current->m_children)
        if (c->m_name == part && !c->IsDestroyPending()) {
          next = c.get();
          break;
        }
      current = next;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<SceneObject*>(current);
}

std::string SceneObject::path() const { return m_parent ? m_parent->path() + "/" + m_name : m_name; }

void SceneObject::Attach(std::unique_ptr<SceneComponent> component) {
  SceneComponent* c = component.get();
  c->m_object = this;
  c->m_creationIndex = S().nextCreationIndex++;
  m_components.push_back(std::move(component));
  S().components.push_back(c);
  ++S().stateEpoch;
  // Files the component under each frame hook whose bit it carries, so m_frameHooks has to be set
  // before Attach, as AddComponent does.
  for (size_t i = 0; i < S().hooked.size(); ++i)
    if (c->m_frameHooks & EngineState::kHookOf[i]) S().hooked[i].push_back(c);
  // During a build, activation waits in a queue, so hooks don't run on a half-built tree.
  if (Engine::IsBuilding()) {
    S().pendingActivation.emplace_back(c);
    return;
  }
  if (activeInHierarchy()) EngineInternal::Activate(c);
}

// ---------------------------------------------------------------------------------------------
// Trees: activation and destruction

std::vector<SceneObject*> EngineInternal::PreOrder(SceneObject* root) {
  std::vector<SceneObject*> order;
  CollectPreOrder(root, order);
  return order;
}

std::vector<SceneObject*> EngineInternal::PostOrder(SceneObject* root) {
  std::vector<SceneObject*> order;
  CollectPostOrder(root, order);
  return order;
}

std::vector<Ref<SceneComponent>> EngineInternal::ComponentsOf(const std::vector<SceneObject*>& order) {
  std::vector<Ref<SceneComponent>> comps;
  for (SceneObject* o : order)
    for (const auto& c : o->m_components) comps.emplace_back(c.get());
  return comps;
}

void EngineInternal::ActivateTree(SceneObject* root) {
  for (auto& ref : ComponentsOf(PreOrder(root))) {
    SceneComponent* c = ref.get();
    // Checked again for each component, because the hooks of an earlier one may have destroyed or
    // deactivated it.
    if (!c || c->m_destroyPending || !c->m_object->activeInHierarchy()) continue;
    if (!c->m_awoken && Engine::IsBuilding()) continue;  // woken when the build ends
    Activate(c);
  }
}

void EngineInternal::DeactivateTree(SceneObject* root) {
  for (auto& ref : ComponentsOf(PreOrder(root))) {
    SceneComponent* c = ref.get();
    if (!c) continue;
    if (c->m_awoken && c->m_enabled) Guarded("OnDisable", c->name(), [&] { c->OnDisable(); });
    // OnDisable may have destroyed the component, hence the second test. Routines stop even for
    // components that were disabled and got no hook.
    if (ref) StopRoutinesOf(c);
  }
}

// For a root this goes through its scene, so an object with neither parent nor scene must not get
// here.
std::vector<std::unique_ptr<SceneObject>>& EngineInternal::Siblings(SceneObject* o) {
  if (o->m_parent) return o->m_parent->m_children;
  return o->scene()->m_roots;
}

// Passes ownership to the caller but leaves m_parent and m_scene as they were; the caller sets the
// new links. Dropping the result destroys the object.
std::unique_ptr<SceneObject> EngineInternal::Detach(SceneObject* o) {
  auto& list = Siblings(o);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == o) {
      auto owned = std::move(list[i]);
      list.erase(list.begin() + static_cast<long>(i));
      return owned;
    }
  return nullptr;
}

void EngineInternal::MarkPending(SceneObject* o) {
  ++S().stateEpoch;
  o->m_destroyPending = true;
  for (auto& c : o->m_components) c->m_destroyPending = true;
  for (auto& child : o->m_children) MarkPending(child.get());
}

// Disable hooks, then destroy hooks, children first; then the objects are gone.
void EngineInternal::DestroyObjectNow(SceneObject* o) {
  if (!o || !o->IsAlive()) return;
  // Marked before any hook runs, so lookups such as Find and GetComponent already skip the whole
  // tree.
  MarkPending(o);
  std::vector<SceneObject*> order = PostOrder(o);
  std::vector<Ref<SceneComponent>> comps = ComponentsOf(order);
  for (auto& ref : comps) {
    SceneComponent* c = ref.get();
    if (c && c->m_awoken && c->m_enabled && c->m_object->activeInHierarchy())
      Guarded("OnDisable", c->name(), [&] { c->OnDisable(); });
  }
  // A separate pass, so the tree's OnDisable calls are over before the first OnDestroy. Components
  // that have awoken get OnDestroy even when disabled or on an inactive object.
  for (auto& ref : comps) {
    SceneComponent* c = ref.get();
    if (c && c->m_awoken) Guarded("OnDestroy", c->name(), [&] { c->OnDestroy(); });
  }
  for (auto& ref : comps)
    if (SceneComponent* c = ref.get()) StopRoutinesOf(c);
  // The whole tree is marked dead before the first destructor runs in Detach's wake.
  for (SceneObject* x : order) {
    x->m_life->alive = false;
    for (auto& c : x->m_components) c->m_life->alive = false;
  }
  if (!o->m_parent && !o->scene()) return;
  auto owned = Detach(o);  // destroyed here
}

void EngineInternal::DestroyComponentNow(SceneComponent* c) {
  if (!c || !c->IsAlive()) return;
  c->m_destroyPending = true;
  ++S().stateEpoch;
  // Either hook may destroy the component, so this Ref is tested before c is touched again.
  Ref<SceneComponent> ref(c);
  if (c->m_awoken && c->m_enabled && c->m_object && c->m_object->activeInHierarchy())
    Guarded("OnDisable", c->name(), [&] { c->OnDisable(); });
  if (ref && c->m_awoken) Guarded("OnDestroy", c->name(), [&] { c->OnDestroy(); });
  if (!ref) return;
  StopRoutinesOf(c);
  c->m_life->alive = false;
  auto& list = c->m_object->m_components;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == c) {
      // Moved out first, so the list is already shortened when the component's destructor runs.
      auto owned = std::move(list[i]);
      list.erase(list.begin() + static_cast<long>(i));
      break;
    }
}

void EngineInternal::EndBuildActivation() {
  // Taken out of the shared state so that components queued by hooks meanwhile go into a fresh
  // list, not the one being walked.
  auto pending = std::move(S().pendingActivation);
  S().pendingActivation.clear();
  for (auto& ref : pending) {
    SceneComponent* c = ref.get();
    // Components on inactive objects leave the queue unwoken; ActivateTree reaches them once their
    // object becomes active.
    if (!c || c->m_destroyPending || !c->m_object->activeInHierarchy()) continue;
    Activate(c);
  }
}

}  // namespace engine
