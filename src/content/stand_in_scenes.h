#pragma once
// The scenes the first switches reach before their own controllers exist: each has a controller
// that only takes the values its switch hands it and says what it got.
#include <any>
#include <string>
#include <vector>

#include "data/game_session.h"
#include "framework/controller.h"
#include "platform/routine.h"

namespace Pelleron::Content {

// A readable form of switch values: texts quoted, positions as (x, y, z).
std::string DescribeSceneData(const std::vector<std::any>& data);

template <class Base>
class StandInController : public Base {
 public:
  engine::Routine OnSceneLoad(std::vector<std::any> data) override;

  // What the last switch handed over, how often a switch handed something, and whether the
  // controller's own start had finished when it did.
  std::vector<std::any> received;
  int sceneLoads = 0;
  bool startFinishedAtLoad = false;
};

using StandInMainController = StandInController<Core::MainController>;
using StandInAddativeController = StandInController<Core::AddativeController>;

// The run until it is built: a run started from the front end (two values, no tutorial flag)
// plays for kSeconds once its switch has completed, saves a fixed run record through the
// session-end request and goes home by the run's own switch. The tutorial run stays.
class StandInRunController : public StandInMainController {
 public:
  static constexpr float kSeconds = 2.0f;
  static constexpr int kGold = 150;
  static constexpr int kKillExp = 40;
  static constexpr int kKills = 12;

  engine::Routine OnSceneLoad(std::vector<std::any> data) override;

  // The record the run saves.
  static GameSession FixedRun();
  bool saved() const { return m_saved; }

 private:
  engine::Routine PlayAndGoHome();
  bool m_saved = false;
};

void RegisterStandInScenes();

}  // namespace Pelleron::Content
