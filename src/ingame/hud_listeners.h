#pragma once
// The bus listeners of one HUD component, added while the application exists and removed
// together. A copied component starts with none: removing the copy's would cut off the component it
// was copied from.
#include <utility>
#include <vector>

#include "framework/event_dispatcher.h"
#include "platform/object.h"

namespace Pelleron {

class HudBusListeners {
 public:
  HudBusListeners() = default;
  HudBusListeners(const HudBusListeners& /*other*/) {}
  HudBusListeners& operator=(const HudBusListeners& /*other*/) { return *this; }

  // The handler runs while `owner` lives; false, nothing added, without the application.
  template <class C>
  bool Add(C* owner, Core::EnumEventKey event, void (C::*handler)(const Core::EventArgs&)) {
    engine::Ref<C> self(owner);
    return Add(event, Core::EventListener([self, handler](const Core::EventArgs& args) {
                 if (self) (self.get()->*handler)(args);
               }));
  }
  bool Add(Core::EnumEventKey event, Core::EventListener listener);
  // Each one off the bus while the application exists; afterwards none is kept.
  void RemoveAll();
  bool empty() const { return m_listeners.empty(); }

 private:
  std::vector<std::pair<Core::EnumEventKey, Core::EventListener>> m_listeners;
};

}  // namespace Pelleron
