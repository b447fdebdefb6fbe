/*
 * Keeps one active remap per thread and uses it to point noted references at copies. Constructing
 * a remap makes it active and destroying it restores the one before, so remaps must end in reverse
 * order of creation. Map and Note fill two tables, then Apply hands each noted reference to its
 * callback.
 */
#include <unordered_map>

#include "platform/object.h"

namespace engine {

struct RefRemap::Impl {
  std::unordered_map<void*, Retarget> noted;
  std::unordered_map<const ObjectLife*, Object*> copies;
};

thread_local RefRemap* RefRemap::s_active = nullptr;

RefRemap* RefRemap::active() { return s_active; }

RefRemap::RefRemap() : m_impl(new Impl), m_previous(s_active) { s_active = this; }

RefRemap::~RefRemap() {
  s_active = m_previous;
  delete m_impl;
}

void RefRemap::Map(const Object& from, Object& to) { m_impl->copies[from.life().get()] = &to; }

Object* RefRemap::Find(const ObjectLife* from) const {
  auto it = m_impl->copies.find(from);
  return it == m_impl->copies.end() ? nullptr : it->second;
}

void RefRemap::Note(void* ref, Retarget retarget) { m_impl->noted[ref] = retarget; }
void RefRemap::Forget(void* ref) { m_impl->noted.erase(ref); }

void RefRemap::Apply() {
  // Retargeting copies no handle, so the noted set stays as it is while it is walked.
  auto noted = std::move(m_impl->noted);
  m_impl->noted.clear();
  RefRemap* self = s_active;
  // No remap is active while the callbacks run, so active() returns null to them.
  s_active = nullptr;
  for (auto& [ref, retarget] : noted) retarget(ref, *this);
  s_active = self;
}

}  // namespace engine
