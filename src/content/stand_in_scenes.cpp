#include "content/stand_in_scenes.h"

#include <cstdio>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/math.h"

namespace Pelleron::Content {

// any_cast matches only the exact stored type, so a float or a long ends up as its type name in
// angle brackets. The text "a", true and 3 give ["a", true, 3].
std::string DescribeSceneData(const std::vector<std::any>& data) {
  std::string out = "[";
  for (size_t i = 0; i < data.size(); ++i) {
    if (i) out += ", ";
    const std::any& v = data[i];
    if (const auto* s = std::any_cast<std::string>(&v)) {
      out += "\"" + *s + "\"";
    } else if (const auto* c = std::any_cast<const char*>(&v)) {
      out += std::string("\"") + *c + "\"";
    } else if (const auto* b = std::any_cast<bool>(&v)) {
      out += *b ? "true" : "false";
    } else if (const auto* n = std::any_cast<int>(&v)) {
      out += std::to_string(*n);
    } else if (const auto* p = std::any_cast<engine::Vector3>(&v)) {
      char buf[96];
      std::snprintf(buf, sizeof(buf), "(%g, %g, %g)", p->x, p->y, p->z);
      out += buf;
    } else {
      out += v.has_value() ? std::string("<") + v.type().name() + ">" : "null";
    }
  }
  return out + "]";
}

template <class Base>
engine::Routine StandInController<Base>::OnSceneLoad(std::vector<std::any> data) {
  received = data;
  ++sceneLoads;
  // Read before the co_await, so the wait for the end of the frame cannot change the answer.
  startFinishedAtLoad = this->HasStartFinished();
  const engine::SceneObject* object = this->gameObject();
  const engine::Scene* scene = object ? object->scene() : nullptr;
  engine::Log::Info((scene ? scene->name() : std::string("?")) + " received " + DescribeSceneData(data));
  co_await Core::Controller::END_OF_FRAME;
}

// The member's body is in this file, so another base needs its own line here to link.
template class StandInController<Core::MainController>;
template class StandInController<Core::AddativeController>;

}  // namespace Pelleron::Content
