#pragma once
// A dynamic cast of a component, remembered per component type. The frame's user-interface
// passes look at every component for graphics, layouts, canvases and handlers; a cast that misses
// walks the whole class tree comparing type names, which cost more than the passes themselves.
// For one most-derived type the cast always gives the same subobject, so its offset (or its
// miss) is kept in a small table per target type, safe to read from any thread.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "platform/scene_component.h"

namespace engine {
namespace component_cast_detail {

template <class T>
class CastTable {
 public:
  // Where T sits in a component of this type, or false when it is not a T.
  static bool Find(const std::type_info* type, std::ptrdiff_t* offset, bool* isT) {
    for (size_t probe = 0, i = Slot(type); probe < kSlots; ++probe, i = (i + 1) % kSlots) {
      const Entry& e = s_entries[i];
      const std::type_info* held = e.type.load(std::memory_order_acquire);
      if (held == type) {
        *offset = e.offset;
        *isT = e.isT;
        return true;
      }
      // A slot never claimed ends the probe; one being written may hold anything.
      if (!held && !e.claimed.load(std::memory_order_acquire)) return false;
    }
    return false;
  }
  // Keeps the answer when a free slot is found; a full table only means more casts.
  static void Keep(const std::type_info* type, std::ptrdiff_t offset, bool isT) {
    for (size_t probe = 0, i = Slot(type); probe < kSlots; ++probe, i = (i + 1) % kSlots) {
      Entry& e = s_entries[i];
      bool expected = false;
      if (!e.claimed.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) {
        if (e.type.load(std::memory_order_acquire) == type) return;
        continue;
      }
      e.offset = offset;
      e.isT = isT;
      e.type.store(type, std::memory_order_release);
      return;
    }
  }

 private:
  static constexpr size_t kSlots = 128;
  struct Entry {
    std::atomic<const std::type_info*> type{nullptr};
    std::atomic<bool> claimed{false};
    std::ptrdiff_t offset = 0;
    bool isT = false;
  };
  static size_t Slot(const std::type_info* type) {
    return static_cast<size_t>((reinterpret_cast<std::uintptr_t>(type) >> 4) * 0x9E3779B97F4A7C15ull >> 57) % kSlots;
  }
  static inline std::array<Entry, kSlots> s_entries{};
};

}  // namespace component_cast_detail

// dynamic_cast<T*>(component), with the answer for the component's type worked out once.
template <class T>
T* ComponentCast(SceneComponent* component) {
  if (!component) return nullptr;
  using Table = component_cast_detail::CastTable<T>;
  const std::type_info* type = &typeid(*component);
  std::ptrdiff_t offset = 0;
  bool isT = false;
  if (!Table::Find(type, &offset, &isT)) {
    T* cast = dynamic_cast<T*>(component);
    isT = cast != nullptr;
    if (isT) offset = reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(component);
    Table::Keep(type, offset, isT);
    return cast;
  }
  return isT ? reinterpret_cast<T*>(reinterpret_cast<char*>(component) + offset) : nullptr;
}

template <class T>
const T* ComponentCast(const SceneComponent* component) {
  return ComponentCast<const T>(const_cast<SceneComponent*>(component));
}

}  // namespace engine
