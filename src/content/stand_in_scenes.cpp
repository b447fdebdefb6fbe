#include "content/stand_in_scenes.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "app/app.h"
#include "app/scene_load_manager.h"
#include "server/session_server.h"
#include "services/analytics.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/math.h"

namespace Pelleron::Content {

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
  startFinishedAtLoad = this->HasStartFinished();
  const engine::SceneObject* object = this->gameObject();
  const engine::Scene* scene = object ? object->scene() : nullptr;
  engine::Log::Info((scene ? scene->name() : std::string("?")) + " received " + DescribeSceneData(data));
  co_await Core::Controller::END_OF_FRAME;
}

template class StandInController<Core::MainController>;
template class StandInController<Core::AddativeController>;

GameSession StandInRunController::FixedRun() {
  GameSession run;
  const App* app = App::getInstance();
  if (app && app->UserData) run.characterId = app->UserData->player.character.value_or("");
  run.kills = kKills;
  run.killExp = kKillExp;
  run.killScore = kKills * 10;
  run.totalScore = run.killScore;
  run.gold = kGold;
  run.distance = 480;
  return run;
}

engine::Routine StandInRunController::OnSceneLoad(std::vector<std::any> data) {
  const bool fromFrontEnd = data.size() == 2;
  co_await StandInMainController::OnSceneLoad(std::move(data));
  if (fromFrontEnd) StartRoutine(PlayAndGoHome());
}

engine::Routine StandInRunController::PlayAndGoHome() {
  SceneLoadManager* loader = SceneLoadManager::Instance();
  while (!loader->IsAvailable) co_await END_OF_FRAME;
  co_await engine::WaitSeconds(kSeconds);
  const App* app = App::getInstance();
  const int sessions = app && app->UserData ? app->UserData->stats.numOfSessions : 0;
  Analytics::LogEvent(AnalyticsEvents::SessionEnd, {{AnalyticsEvents::SessionNumber, sessions}});
  auto answer = std::make_shared<std::optional<bool>>();
  SessionServer::End(FixedRun(), [answer](bool success) { *answer = success; });
  while (!answer->has_value()) co_await END_OF_FRAME;
  m_saved = **answer;
  LoadInfo home("", "frontend_scene");
  home.SetActive = true;
  loader->SwitchScene({home}, {UnloadInfo("mode_original", "mode_original"), UnloadInfo("", "ingame_hud")});
}

void RegisterStandInScenes() {
  engine::Scenes::Register("mode_original", [](engine::Scene&) {
    engine::SceneObject::Create("InGameController")->AddComponent<StandInRunController>();
  });
}

}  // namespace Pelleron::Content
