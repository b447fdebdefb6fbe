#pragma once
// What the HUD asks of its results view: the run record to show. The view itself lives in the
// front end, above the run's layer.
#include "data/game_session.h"

namespace Pelleron {

class IResultsPopup {
 public:
  virtual ~IResultsPopup() = default;
  virtual void Setup(const GameSession& session) = 0;
};

}  // namespace Pelleron
