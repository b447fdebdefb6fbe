#include "ingame/in_game_controller.h"

#include "ingame/game_module.h"
#include "ingame/text_vfx.h"
#include "ingame/world_manager.h"

namespace Pelleron {

InGameController::InGameController() = default;
InGameController::~InGameController() = default;

void InGameController::LateUpdate() { Core::MainController::LateUpdate(); }

void InGameController::OnDestroy() { Core::MainController::OnDestroy(); }

engine::Routine InGameController::RunStart() { co_await Core::MainController::RunStart(); }

engine::Routine InGameController::OnSceneLoad(std::vector<std::any> data) {
  co_await Core::MainController::OnSceneLoad(std::move(data));
}

engine::SpriteAtlas* InGameController::GetAtlas(const std::string&) const { return nullptr; }
void InGameController::LoadLevel(const std::string&) {}
void InGameController::RequestPause() {}
void InGameController::RequestResume() {}
void InGameController::HandleInput(bool) {}
void InGameController::QuitGame(bool) {}
void InGameController::SaveGameProgress(std::function<void(bool)>) {}

}  // namespace Pelleron
