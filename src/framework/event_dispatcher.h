#pragma once
// The synchronous event bus keyed by an event id. Dispatch calls the listeners of the id as they
// stood when it began, in the order added; a throwing listener ends the dispatch and reaches the
// caller.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

namespace Pelleron::Core {

using EventArgs = std::vector<std::any>;

// A callback with an identity, so the same listener can be removed again.
class EventListener {
 public:
  EventListener() = default;
  template <class F, class = std::enable_if_t<std::is_invocable_v<F, const EventArgs&>>>
  EventListener(F f) : m_fn(std::make_shared<std::function<void(const EventArgs&)>>(std::move(f))) {}  // NOLINT

  void operator()(const EventArgs& args) const {
    if (m_fn && *m_fn) (*m_fn)(args);
  }
  explicit operator bool() const { return m_fn && *m_fn; }
  bool operator==(const EventListener& o) const { return m_fn == o.m_fn; }

 private:
  std::shared_ptr<std::function<void(const EventArgs&)>> m_fn;
};

// An enumeration value together with its enumeration type: equal numbers of different
// enumerations are different keys.
struct EnumEventKey {
  std::type_index type = typeid(void);
  long long value = 0;
  template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
  EnumEventKey(E e) : type(typeid(E)), value(static_cast<long long>(e)) {}  // NOLINT
  bool operator==(const EnumEventKey& o) const { return type == o.type && value == o.value; }
  bool operator<(const EnumEventKey& o) const { return type != o.type ? type < o.type : value < o.value; }
};

template <class E>
class IEventDispatcher {
 public:
  virtual ~IEventDispatcher() = default;
  virtual void AddEventListener(E eventID, EventListener listener) = 0;
  virtual void RemoveEventListener(E eventID, EventListener listener) = 0;
  virtual bool HasEvent(E eventID) const = 0;
  virtual void DispatchEvent(E eventID, const EventArgs& args) = 0;
};

template <class E>
class EventDispatcher : public IEventDispatcher<E> {
 public:
  void AddEventListener(E eventID, EventListener listener) override {
    m_eventListeners[eventID].push_back(std::move(listener));
  }

  // Removes the last occurrence; the id stays known with a possibly empty list.
  void RemoveEventListener(E eventID, EventListener listener) override {
    auto it = m_eventListeners.find(eventID);
    if (it == m_eventListeners.end()) return;
    auto& list = it->second;
    for (size_t i = list.size(); i-- > 0;)
      if (list[i] == listener) {
        list.erase(list.begin() + static_cast<long>(i));
        return;
      }
  }

  bool HasEvent(E eventID) const override {
    auto it = m_eventListeners.find(eventID);
    return it != m_eventListeners.end() && !it->second.empty();
  }

  void DispatchEvent(E eventID, const EventArgs& args = {}) override {
    auto it = m_eventListeners.find(eventID);
    if (it == m_eventListeners.end() || it->second.empty()) return;
    auto snapshot = it->second;
    for (const auto& listener : snapshot) listener(args);
  }

  size_t NumEventListeners() const {
    size_t n = 0;
    for (const auto& [id, list] : m_eventListeners) n += list.size();
    return n;
  }

 private:
  std::map<E, std::vector<EventListener>> m_eventListeners;
};

}  // namespace Pelleron::Core
