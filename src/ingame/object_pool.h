#pragma once
// Pools of things that come and go often in a run. A pool keeps its free items on a last-in,
// first-out stack and makes a new one through its creation function when the stack is empty.
// There is no size limit and no pre-allocation. "None" is a value-initialised T (a null pointer
// or an empty handle).
#include <any>
#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Pelleron {

// The operations every pool offers; this base does nothing and hands out none. BasePool<> is the
// pool over any object.
template <class T = std::any>
class BasePool {
 public:
  virtual ~BasePool() = default;
  virtual int Count() const { return 0; }
  virtual T AllocateObject() { return T{}; }
  virtual T AllocateObject(bool /*active*/) { return T{}; }
  // An item of the pool's type, passed as any object.
  virtual void FreeObject(const std::any& /*obj*/) {}
  virtual void Destroy() {}
};

template <class T>
class ObjectPool : public BasePool<T> {
 public:
  using InstantiateFunc = std::function<T()>;
  using DestroyFunc = std::function<void(T)>;

  explicit ObjectPool(InstantiateFunc instantiate = nullptr, DestroyFunc destroy = nullptr)
      : m_instantiateFunc(std::move(instantiate)), m_destroyFunc(std::move(destroy)) {}

  // The last freed item, else a new one from the creation function (none without one). The
  // creation runs inside the lock; the lock is re-entrant, so a creation function may use this
  // same pool.
  T Allocate() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_items.empty()) {
      T item = std::move(m_items.back());
      m_items.pop_back();
      m_count = m_items.size();
      return item;
    }
    return m_instantiateFunc ? m_instantiateFunc() : T{};
  }

  // No check that the item is already free: a caller frees an item once per allocation.
  void Free(T obj) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_items.push_back(std::move(obj));
    m_count = m_items.size();
  }

  T AllocateObject() override { return Allocate(); }

  // Throws std::invalid_argument for an item that is not a T.
  void FreeObject(const std::any& obj) override {
    const T* item = std::any_cast<T>(&obj);
    if (!item) throw std::invalid_argument("ObjectPool.FreeObject: the item is not of the pool's type");
    Free(*item);
  }

  // Disposes of every free item, top of the stack first, then forgets them. An item freed by the
  // destroy function itself stays in the pool.
  void Destroy() override {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::vector<T> items = std::move(m_items);
    m_items.clear();
    m_count = 0;
    if (m_destroyFunc)
      for (auto it = items.rbegin(); it != items.rend(); ++it) m_destroyFunc(*it);
  }

  // Read without the lock.
  int Count() const override { return static_cast<int>(m_count.load()); }

  bool Contains(const T& obj) const {
    // Guarded although every user is on the main thread: reading the stack while another thread
    // pushes would read freed memory.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (const T& item : m_items)
      if (item == obj) return true;
    return false;
  }

 private:
  std::vector<T> m_items;  // top of the stack at the back
  mutable std::recursive_mutex m_lock;
  std::atomic<size_t> m_count{0};
  InstantiateFunc m_instantiateFunc;
  DestroyFunc m_destroyFunc;
};

}  // namespace Pelleron
