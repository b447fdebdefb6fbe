#pragma once
// The events user-interface controls raise (a click, a value change, a web page's answer). A
// listener may add or remove listeners while the event runs: each raise runs over a snapshot of
// the list taken when it began. A listener that throws is logged and the others still run.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace engine {

template <class... Args>
class ControlEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = uint64_t;

  // `label` names the event in the line logged for a throwing listener.
  explicit ControlEvent(std::string label = "UI event") : m_label(std::move(label)) {}
  // A copied control starts with the same listeners (a cloned tree keeps its bindings).
  ControlEvent(const ControlEvent&) = default;
  ControlEvent& operator=(const ControlEvent&) = default;

  // An empty function is ignored (id 0).
  ListenerId AddListener(Listener listener) {
    if (!listener) return 0;
    m_listeners.push_back({++m_nextId, std::move(listener)});
    return m_nextId;
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(m_listeners, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { m_listeners.clear(); }
  size_t listenerCount() const { return m_listeners.size(); }

  void Invoke(Args... args) const {
    const std::vector<Entry> snapshot = m_listeners;
    for (const Entry& e : snapshot) {
      try {
        e.listener(args...);
      } catch (const std::exception& ex) {
        Log::Exception(m_label + " listener: " + ex.what());
      } catch (...) {
        Log::Exception(m_label + " listener: unknown exception");
      }
    }
  }

 private:
  struct Entry {
    ListenerId id;
    Listener listener;
  };
  std::string m_label;
  std::vector<Entry> m_listeners;
  ListenerId m_nextId = 0;
};

}  // namespace engine
