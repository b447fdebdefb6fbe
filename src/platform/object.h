#pragma once
// Base of everything the engine owns (scene objects and components) and the weak handle that
// game code holds instead of owning pointers.
#include <memory>
#include <string>

namespace engine {

// Shared between an object and every handle to it; the engine clears `alive` when the object is
// really destroyed (end of frame, or at once through DestroyImmediate).
struct ObjectLife {
  bool alive = true;
};

class Object {
 public:
  Object() : m_life(std::make_shared<ObjectLife>()) {}
  // A copy is a new object with a life of its own.
  Object(const Object& other) : m_life(std::make_shared<ObjectLife>()), m_name(other.m_name) {}
  Object& operator=(const Object& other) {
    if (this != &other) m_name = other.m_name;
    return *this;
  }
  virtual ~Object() { m_life->alive = false; }

  const std::shared_ptr<ObjectLife>& life() const { return m_life; }
  bool IsAlive() const { return m_life->alive; }
  // True once Destroy was asked for; the object still works until the end of the frame.
  bool IsDestroyPending() const { return m_destroyPending; }

  virtual const std::string& name() const { return m_name; }
  virtual void SetName(const std::string& name) { m_name = name; }

 protected:
  friend class Engine;
  friend class EngineInternal;
  std::shared_ptr<ObjectLife> m_life;
  std::string m_name;
  bool m_destroyPending = false;
};

// While a tree is copied (Engine::Instantiate), every handle copied along with its components is
// noted; at the end those naming an object of the source tree are pointed at its copy.
class RefRemap {
 public:
  using Retarget = void (*)(void* ref, const RefRemap& remap);
  RefRemap();
  ~RefRemap();
  RefRemap(const RefRemap&) = delete;
  RefRemap& operator=(const RefRemap&) = delete;

  // The copy of the object whose life this is, or none.
  void Map(const Object& from, Object& to);
  Object* Find(const ObjectLife* from) const;
  // Points every noted handle that names a source object at its copy.
  void Apply();

  // Out of line on purpose: the thread-local is then read only where it is defined. Read inline
  // in other files, the linker's rewrite of that read breaks the sanitizer build's null check.
  static RefRemap* active();
  void Note(void* ref, Retarget retarget);
  void Forget(void* ref);

 private:
  struct Impl;
  Impl* m_impl;
  RefRemap* m_previous;
  static thread_local RefRemap* s_active;
};

// A weak handle: reads as none once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* ptr) : m_ptr(ptr), m_life(ptr ? ptr->life() : nullptr), m_cast(&CastTo) {}  // NOLINT
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : m_ptr(other.get()), m_life(m_ptr ? m_ptr->life() : nullptr), m_cast(&CastTo) {  // NOLINT
    NoteCopy();
  }
  Ref(const Ref& other) : m_ptr(other.m_ptr), m_life(other.m_life), m_cast(other.m_cast) { NoteCopy(); }
  Ref& operator=(const Ref& other) {
    m_ptr = other.m_ptr;
    m_life = other.m_life;
    m_cast = other.m_cast;
    NoteCopy();
    return *this;
  }
  ~Ref() {
    if (RefRemap* remap = RefRemap::active()) remap->Forget(this);
  }

  T* get() const { return (m_life && m_life->alive) ? m_ptr : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    m_ptr = nullptr;
    m_life.reset();
  }

 private:
  // Made where T is complete (every handle to an object starts from a T*), so a copy made where
  // T is only declared can still be pointed at a copied object.
  static T* CastTo(Object* o) { return dynamic_cast<T*>(o); }
  static void Retarget(void* self, const RefRemap& remap) {
    auto* ref = static_cast<Ref*>(self);
    if (!ref->m_life || !ref->m_cast) return;
    Object* to = remap.Find(ref->m_life.get());
    if (!to) return;
    if (T* t = ref->m_cast(to)) {
      ref->m_ptr = t;
      ref->m_life = to->life();
    }
  }
  void NoteCopy() {
    if (RefRemap* remap = RefRemap::active()) remap->Note(this, &Retarget);
  }

  T* m_ptr = nullptr;
  std::shared_ptr<ObjectLife> m_life;
  T* (*m_cast)(Object*) = nullptr;
};

// Null-safe liveness check for raw pointers the engine handed out.
template <class T>
bool IsAlive(const Ref<T>& r) {
  return static_cast<bool>(r);
}

}  // namespace engine
