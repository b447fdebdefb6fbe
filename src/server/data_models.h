#pragma once
// The request layer's own copy of the game data, built from bundle "settings" whenever the data is
// ready (SystemEvent.DataReady), independent of App's copy.
#include <memory>

#include "data/game_database.h"
#include "framework/event_dispatcher.h"
#include "server/server_base.h"

namespace Pelleron {

class DataModels : public ServerBase<DataModels> {
 public:
  // The base's, then listens for SystemEvent.DataReady on App's bus.
  void OnAwake() override;
  // Stops listening while App is still there.
  void OnDestroy() override;
  void OnDataReady(const Core::EventArgs& args);
  // A new database from every text asset of bundle "settings", linked once.
  void LoadDB();

  // The running instance's model of type M (null when the data has none). Before the data is
  // ready, a ServerError; a type outside the sixteen models, "GetDataModel could not find type ".
  template <class M>
  static std::shared_ptr<M> GetModelData() {
    DataModels* models = instance();
    if (!models || !models->m_GameDB) throw ServerError("the server's game database is not loaded");
    return SelectModel<M>(*models->m_GameDB);
  }

  std::shared_ptr<GameDatabase> m_GameDB;

 private:
  Core::EventListener m_onDataReady;
};

}  // namespace Pelleron
