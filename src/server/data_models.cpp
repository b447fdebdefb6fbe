/*
 * Rebuilds the request layer's game database each time App announces that its data is ready.
 */
#include "server/data_models.h"

#include "app/app.h"
#include "data/settings_bundle.h"

namespace Pelleron {

void DataModels::OnAwake() {
  ServerBase<DataModels>::OnAwake();
  m_onDataReady = Core::EventListener([this](const Core::EventArgs& args) { OnDataReady(args); });
  if (App* app = App::Instance()) app->AddEventListener(SystemEvent::DataReady, m_onDataReady);
}

void DataModels::OnDestroy() {
  ServerBase<DataModels>::OnDestroy();
  if (App* app = App::getInstance()) app->RemoveEventListener(SystemEvent::DataReady, m_onDataReady);
}

void DataModels::OnDataReady(const Core::EventArgs&) { LoadDB(); }

void DataModels::LoadDB() {
  // Filled completely before it replaces m_GameDB, so an exception while loading leaves the
  // previous database in use.
  auto db = std::make_shared<GameDatabase>();
  LoadSettingsBundle(*db, "settings");
  m_GameDB = std::move(db);
}

}  // namespace Pelleron
