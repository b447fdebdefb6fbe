#pragma once
// Controllers that only take the values a scene switch hands them and say what they got, for
// scenes that tests build in place of the game's own.
#include <any>
#include <string>
#include <vector>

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

}  // namespace Pelleron::Content
