/*
 * Keeps a copy of each listener put on the application's bus, so that RemoveAll can take off the
 * same pairs.
 */
#include "ingame/hud_listeners.h"

#include "app/app.h"

namespace Pelleron {

bool HudBusListeners::Add(Core::EnumEventKey event, Core::EventListener listener) {
  App* app = App::Instance();
  if (!app) return false;
  // Copied first, because the next line moves the listener away.
  m_listeners.emplace_back(event, listener);
  app->AddEventListener(event, std::move(listener));
  return true;
}

void HudBusListeners::RemoveAll() {
  if (App* app = App::getInstance())
    for (const auto& [event, listener] : m_listeners) app->RemoveEventListener(event, listener);
  m_listeners.clear();
}

}  // namespace Pelleron
