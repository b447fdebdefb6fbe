#include "content/run_log.h"

#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_events.h"
#include "app/scene_load_manager.h"
#include "content/mode_original_scene.h"
#include "data/game_session.h"
#include "frontend/results_screen.h"
#include "ingame/boss_enemy.h"
#include "ingame/bounty.h"
#include "ingame/game_director.h"
#include "ingame/game_module.h"
#include "ingame/in_game_controller.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_manager.h"
#include "platform/text.h"

namespace Pelleron::Content {
namespace {

void Line(const std::string& text) { engine::Log::Info("Run: " + text); }

std::string Whole(double value) { return std::to_string(std::llround(value)); }

const char* ReasonName(DeathReason reason) {
  switch (reason) {
    case DeathReason::Punch: return "punched";
    case DeathReason::Metallic: return "struck by metal";
    case DeathReason::UnderWater: return "under water";
    case DeathReason::Water: return "in the water";
  }
  return "unknown";
}

const char* PatternName(WeaponBehaviourTypes type) {
  switch (type) {
    case WeaponBehaviourTypes::Single: return "single shots";
    case WeaponBehaviourTypes::DoubleTake: return "double shots";
    case WeaponBehaviourTypes::TripleTake: return "triple shots";
  }
  return "unknown shots";
}

const char* PowerUpName(Bounty* bounty) {
  if (dynamic_cast<MagnetBounty*>(bounty)) return "magnet";
  if (dynamic_cast<DoubleTakeBounty*>(bounty)) return "double take";
  if (dynamic_cast<TripleTakeBounty*>(bounty)) return "triple take";
  if (dynamic_cast<RampageBounty*>(bounty)) return "rampage";
  return nullptr;  // coins are told as gold
}

template <class T>
const T* Arg(const Core::EventArgs& args, size_t index) {
  return index < args.size() ? std::any_cast<T>(&args[index]) : nullptr;
}

// What the log knows of the run under way; a new run (or an engine reset) starts it afresh.
struct RunState {
  engine::Ref<App> app;  // the application whose bus is heard
  std::vector<std::pair<Core::EnumEventKey, Core::EventListener>> busListeners;
  std::vector<std::function<void()>> hubRemovals;
  HubListener start;  // tells whether the hub still holds this log's listeners
  int wave = 0;
  int level = 1;
  int gold = 0;
  bool resultsShown = false;
  bool saved = false;
  bool inFight = false;    // the run's module is in (or paused over) its boss fight
  bool offerTold = false;  // the free-gold offer of these results was told
};

RunState& State() {
  static RunState state;
  return state;
}

template <class... Args>
void Listen(HubEvent<Args...>& event, typename HubEvent<Args...>::Callback callback) {
  const HubListener handle = event.Add(std::move(callback));
  State().hubRemovals.push_back([&event, handle] { event.Remove(handle); });
}

void OnRunStart() { Line("start"); }

// Whether the hub still holds this log's listeners: the start listener is taken out and put back
// (its place among the start's listeners does not change what is written).
bool StillListening() {
  RunState& s = State();
  const size_t before = GameDirector::OnGameStart.listenerCount();
  GameDirector::OnGameStart.Remove(s.start);
  if (GameDirector::OnGameStart.listenerCount() == before) return false;
  s.start = GameDirector::OnGameStart.Add(OnRunStart);
  return true;
}

// The run's hub is emptied when a run's controller goes, so each run is listened to anew, and
// listened to first: a pick-up is then told before what it brings. A second call for the same
// run replaces the first listeners.
void ListenToRun() {
  RunState& s = State();
  for (auto& remove : s.hubRemovals) remove();
  s.hubRemovals.clear();
  GameDirector::OnGameStart.Remove(s.start);
  s.start = GameDirector::OnGameStart.Add(OnRunStart);
  Listen(GameDirector::OnWaveStarted, [] { Line("wave " + std::to_string(++State().wave)); });
  // Formations overlap (and a rampage sends its own), so an ending formation is not named by number.
  Listen(GameDirector::OnWaveComplete, [](bool destroyed, GenericEnemy*) {
    Line(destroyed ? "formation destroyed" : "formation passed by");
  });
  Listen(GameDirector::OnEnemyKilled, [](GenericEnemy* enemy) {
    if (dynamic_cast<BossEnemy*>(enemy)) Line("boss defeated");
  });
  Listen(GameDirector::OnNextLevel, [](float transition) {
    Line("level " + std::to_string(++State().level) + " (" + Whole(transition) + " s transition)");
  });
  Listen(GameDirector::GameCollectBounty, [](Bounty* bounty) {
    if (const char* name = PowerUpName(bounty)) Line("power-up " + std::string(name));
  });
  Listen(GameDirector::PlayerBehaviourChanged, [](IG_PlayerWeapon*, WeaponBehaviourTypes, WeaponBehaviourTypes now) {
    Line(std::string("weapon fires ") + PatternName(now));
  });
  Listen(GameDirector::OnSpecialRampage, [](bool on, float duration) {
    Line(on ? "rampage for " + Whole(duration) + " s" : std::string("rampage over"));
  });
  Listen(GameDirector::GamePaused, [] { Line("paused"); });
  Listen(GameDirector::GameResumed, [] { Line("resumed"); });
  Listen(GameDirector::GameFatalAttack, [](DeathReason reason) { Line(std::string("fatal hit: ") + ReasonName(reason)); });
  Listen(GameDirector::GameFataFinished, [] { Line("death sequence over"); });
}

void NewRun() {
  RunState& s = State();
  s.wave = 0;
  s.level = 1;
  s.gold = 0;
  s.resultsShown = false;
  s.saved = false;
  s.inFight = false;
  s.offerTold = false;
}

// Looked at after each frame's late updates: no event tells the module's move into the boss fight
// (its warning comes seconds before) or the free-gold offer being shown.
void Watch() {
  RunState& s = State();
  App* app = App::getInstance();
  const auto* controller = app ? dynamic_cast<const InGameController*>(app->GetController()) : nullptr;
  if (GameModule* module = controller ? controller->Module() : nullptr) {
    const auto& machine = module->StateMachine();
    // A pause covers the fight without leaving it.
    const Core::ModuleState* state = machine.SuspendedState() ? machine.SuspendedState() : machine.CurrentState();
    const bool fight = state && state == machine.GetState("BossFight");
    if (fight && !s.inFight) Line("boss fight");
    s.inFight = fight;
  }
  if (!s.resultsShown || s.offerTold) return;
  for (UIRewardScreen* offer : engine::Engine::FindObjectsOfType<UIRewardScreen>()) {
    if (!offer->IsShown()) continue;
    s.offerTold = true;
    // The amount as the offer shows it ("x50").
    const std::string amount = offer->m_AmountQuantity ? offer->m_AmountQuantity->text() : std::string();
    Line("free-gold offer" + (amount.empty() ? std::string() : " of " + amount + " gold") + " shown");
    return;
  }
}

void Leave(const char* where) {
  std::string line = std::string("leave for ") + where;
  for (UIRewardScreen* offer : engine::Engine::FindObjectsOfType<UIRewardScreen>())
    if (offer->IsShown()) line += offer->showingAd() ? " after watching the free-gold offer" : " declining the free-gold offer";
  Line(line);
}

void ListenToBus(App& app) {
  RunState& s = State();
  s.app = &app;
  s.busListeners.clear();
  auto on = [&app, &s](Core::EnumEventKey key, Core::EventListener listener) {
    app.AddEventListener(key, listener);
    s.busListeners.emplace_back(key, listener);
  };
  // The run's scene was listened to as it loaded, before the run's own listeners; the module's
  // announcement listens again only when the hub was emptied since.
  on(GameEvent::GameModuleAdded, [](const Core::EventArgs&) {
    if (!StillListening()) ListenToRun();
  });
  on(GameEvent::BossIntro, [](const Core::EventArgs& args) {
    const float* seconds = Arg<float>(args, 0);
    Line("boss warning" + (seconds ? " (" + Whole(*seconds) + " s)" : std::string()));
  });
  on(GameEvent::SessionUpdated, [](const Core::EventArgs& args) {
    GameSession* const* session = Arg<GameSession*>(args, 0);
    if (!session || !*session || (*session)->gold == State().gold) return;
    Line("gold +" + std::to_string((*session)->gold - State().gold) + ", " + std::to_string((*session)->gold) +
         " in this run");
    State().gold = (*session)->gold;
  });
  on(AppEvent::Popup, [](const Core::EventArgs& args) {
    const std::string* name = Arg<std::string>(args, 0);
    GameSession* const* session = Arg<GameSession*>(args, 1);
    if (!name || *name != GameModule::kResultsPopup || !session || !*session) return;
    const GameSession& run = **session;
    State().resultsShown = true;
    State().saved = false;
    Line("results: score " + std::to_string(run.totalScore) + ", gold " + std::to_string(run.gold) + ", kills " +
         std::to_string(run.kills) + ", bosses " + std::to_string(run.bossKills) + ", distance " +
         Whole(static_cast<double>(run.distance) * 100) + (run.tutorialMode ? " (tutorial)" : ""));
  });
  on(AppEvent::UserDataUpdated, [](const Core::EventArgs&) {
    if (!State().resultsShown || State().saved) return;
    State().saved = true;
    Line("results saved");
  });
  on(AppEvent::RequestHome, [](const Core::EventArgs&) { Leave("home"); });
  on(AppEvent::RequestRetry, [](const Core::EventArgs&) { Leave("a retry"); });
  on(AppEvent::RequestQuit, [](const Core::EventArgs&) { Leave("quit"); });
}

void OnSceneLoaded(engine::Scene& scene) {
  RunState& s = State();
  if (scene.name() == SceneLoadManager::LoadingScene) return;
  if (s.resultsShown && !s.saved) Line("results not saved");
  if (s.resultsShown || scene.name() == kRunScene) NewRun();
  if (App* app = App::getInstance(); app && s.app.get() != app) ListenToBus(*app);
  if (scene.name() == kRunScene) ListenToRun();
}

}  // namespace

void RunLog::Install() {
  RunState& s = State();
  for (auto& remove : s.hubRemovals) remove();
  GameDirector::OnGameStart.Remove(s.start);
  if (App* app = s.app.get())
    for (auto& [key, listener] : s.busListeners) app->RemoveEventListener(key, listener);
  s = RunState{};
  NewRun();
  if (!engine::Engine::HasSystem("run-log")) engine::Engine::AddSystem(engine::FrameStep::Draw, "run-log", Watch);
  engine::SceneManager::AddSceneLoadedListener([](engine::Scene& scene, engine::LoadSceneMode) { OnSceneLoaded(scene); });
}

}  // namespace Pelleron::Content
