/*
 * Registers one listener with the app for each named event; a listener appends the event's key,
 * printable name and arguments to a list that a test can query or clear. The listeners stay
 * registered until the recorder is destroyed.
 */
#pragma once
// Records the events of the application's bus that a test names, in the order raised:
//
//   BusRecorder bus(SystemEvent::DataReady, AppEvent::UserDataUpdated);
//   ...
//   EXPECT_EQ(bus.Count(SystemEvent::DataReady), 1u);
//   EXPECT_EQ(bus.names(), (std::vector<std::string>{"SystemEvent.DataReady"}));
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "framework/enum_name.h"
#include "framework/type_name.h"

namespace Pelleron::testing {

class BusRecorder {
 public:
  struct Entry {
    Core::EnumEventKey key;
    std::string name;  // "SystemEvent.DataReady"
    Core::EventArgs args;
  };

  template <class... E>
  explicit BusRecorder(E... events) {
    (Listen(events), ...);
  }
  // The app may already be gone, in which case there is nothing to unregister from.
  ~BusRecorder() {
    if (App* app = App::getInstance())
      for (auto& [key, listener] : m_listeners) app->RemoveEventListener(key, listener);
  }
  // The listeners hold a pointer to this object, so a copy would leave them writing to the
  // original.
  BusRecorder(const BusRecorder&) = delete;
  BusRecorder& operator=(const BusRecorder&) = delete;

  template <class E>
  void Listen(E event) {
    App* app = App::Instance();
    // Without an app the event is skipped and its count stays 0.
    if (!app) return;
    std::string name = Core::SimpleTypeName(Core::TypeNameOf<E>()) + "." + Core::EnumName(event);
    Core::EventListener listener = [this, event, name](const Core::EventArgs& args) {
      m_entries.push_back({Core::EnumEventKey(event), name, args});
    };
    app->AddEventListener(event, listener);
    m_listeners.emplace_back(Core::EnumEventKey(event), listener);
  }

  const std::vector<Entry>& entries() const { return m_entries; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : m_entries) out.push_back(e.name);
    return out;
  }
  template <class E>
  size_t Count(E event) const {
    size_t n = 0;
    // The comparison adds 1 or 0.
    for (const auto& e : m_entries) n += e.key == Core::EnumEventKey(event);
    return n;
  }
  void Clear() { m_entries.clear(); }

 private:
  std::vector<std::pair<Core::EnumEventKey, Core::EventListener>> m_listeners;
  std::vector<Entry> m_entries;
};

}  // namespace Pelleron::testing
