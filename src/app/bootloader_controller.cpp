/*
 * Runs the start-up as a chain of routines and lets Update watch for its end. RunStart starts
 * Bootloader, which awaits InitialiseResources and then InitializeSDK; each raises its own flag
 * when it completes. The order matters because the music choice at the end of InitializeSDK reads
 * the game database. Update starts LoadTransition once both flags are up, so failed data, which
 * leaves its flag down, keeps the program from leaving this scene.
 */
#include "app/bootloader_controller.h"

#include <any>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/music_manager.h"
#include "app/scene_load_manager.h"
#include "app/settings_keys.h"
#include "data/gameplay_data_model.h"
#include "framework/bundle_manager.h"
#include "framework/device_monitor.h"
#include "framework/enum_name.h"
#include "framework/game_storage.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/tween.h"
#include "services/analytics.h"
#include "services/vendor_services_wrapper.h"

namespace Pelleron {
namespace {

using Core::GameStorage;

// The character whose track plays when none is stored: the one "character.first" names, or the
// first enabled character when that one is missing or switched off.
std::shared_ptr<CharacterDataModel::Character> FirstCharacter(const App& app) {
  // The stored number is matched against gameID, not against a position in the table. If no
  // character is enabled the result is null, and InitialiseMusic then stays with no track.
  const int first = GameStorage::GetInt("character.first", 0);
  auto character = app.GameDB->GetCharacterData(app.CharacterIDFromIndex(first));
  if (character && character->enabled) return character;
  if (app.GameDB->characterData)
    for (const auto& [key, candidate] : app.GameDB->characterData->characterData)
      if (candidate && candidate->enabled) {
        engine::Log::Warning("No enabled character has number " + std::to_string(first) + "; playing the track of " + key);
        return candidate;
      }
  return nullptr;
}

}  // namespace

void BootloaderController::OnApplicationLoad() { engine::Application::SetTargetFrameRate(60); }

void BootloaderController::OnAfterApplicationLoaded() {}

engine::Routine BootloaderController::RunStart() {
  if (m_Keep) engine::Engine::DontDestroyOnLoad(m_Keep.get());
  // Started rather than awaited, so the base class's own start does not wait for the whole load.
  StartRoutine(Bootloader());
  co_await MainController::RunStart();
}

engine::Routine BootloaderController::Bootloader() {
  co_await InitialiseResources();
  co_await InitializeSDK();
}

engine::Routine BootloaderController::InitialiseResources() {
  co_await Core::BundleManager::RegisterLocalBundlesAsync();
  // Data that does not load stops the program; nothing after it can run on half the data.
  if (!App::Instance()->LoadDefaultSettings()) co_return;
  m_finishedResources = true;
}

engine::Routine BootloaderController::InitializeSDK() {
  engine::Tweens::SetCapacity(2500, 40);
  VendorServicesWrapper::Instance()->Init();
  // The wait below ends on failure as well as on success, so a failed analytics start does not
  // hold up the game.
  Analytics::Instance()->Init();
  while (!Analytics::IsInitialised() && !Analytics::InitialisedFailed()) co_await engine::EndOfFrame{};
  Core::DeviceMonitor::Instance()->Init();
  InitialiseMusic();
  m_finishedSDK = true;
}

// A track taken from the first character is stored through SetMusic, so later starts find a stored
// name and take the other branch. SetMusic leaves MusicPlaying alone; otherwise PlayMusic would
// take the track for one already playing and return.
void BootloaderController::InitialiseMusic() {
  const App& app = *App::Instance();
  MusicFile track = MusicFile::none;
  if (GameStorage::GetString(MusicManager::kMusicKey, "").empty()) {
    if (auto character = FirstCharacter(app)) track = character->musicFile;
    MusicManager::Instance()->SetMusic(track);
  } else {
    track = MusicManager::StoredMusic();
  }
  engine::Log::Info("Music: " + Core::EnumName(track));
  MusicManager::Instance()->PlayMusic(track);
}

void BootloaderController::Update() {
  MainController::Update();
  if (!m_finishedSDK || !m_finishedResources || m_finished) return;
  const App& app = *App::Instance();
  // A new player has no id yet at this point; LoadingController::LoadUser reports it once the
  // record has been created.
  if (!app.UserID.empty()) Analytics::SetUser(app.UserID);
  // Raised before the routine starts, so that the next frame's Update cannot ask for a second
  // scene switch.
  m_finished = true;
  StartRoutine(LoadTransition());
}

engine::Routine BootloaderController::LoadTransition() {
  SceneLoadManager& loader = *SceneLoadManager::Instance();
  if (GameStorage::GetBool(SettingsSaveKey::TutorialComplete, false)) {
    LoadInfo frontend("", "frontend_scene");
    frontend.SetActive = true;
    loader.SwitchScene(frontend, UnloadInfo("bootloader", "bootloader"));
  } else {
    // Two scenes are loaded for a run, and it is the mode scene, not the "ingame_hud" scene, that
    // is marked to become active.
    LoadInfo run("mode_original", "mode_original");
    run.SetActive = true;
    loader.SwitchScene({LoadInfo("", "ingame_hud"), run}, {UnloadInfo("bootloader", "bootloader")},
                       {std::string(GameplayDataModel::StarterLevel), engine::Vector3(), true});
  }
  co_await engine::EndOfFrame{};
}

}  // namespace Pelleron
