/*
 * Keeps one background instance per level, shows one of them at a time and updates only that one,
 * unless the game is paused. Transition runs as a routine that brings the clouds in, calls Setup
 * behind them and sends them out again. Awake stores the container's position, which every later
 * Setup passes on as the start position.
 */
#include "ingame/world_manager.h"

#include "framework/bundle_manager.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/time.h"

namespace Pelleron {

namespace {
constexpr const char* kLevelBundle = "shared";
constexpr int kLowerLayer = -10;
constexpr int kUpperLayer = -9;

// The transition's timeline in real seconds.
constexpr float kCloudsInAfter = 4.0f;
constexpr float kCloudsMove = 1.5f;
}  // namespace

void WorldManager::Awake() {
  Allocate();
  Instance = this;
  m_onPaused = GameDirector::GamePaused.Add(this, [this] { m_Paused = true; });
  m_onResumed = GameDirector::GameResumed.Add(this, [this] { m_Paused = false; });
}

void WorldManager::OnDestroy() {
  // Another manager may have registered itself since, so the shared reference is cleared only when
  // it still points here.
  if (Instance.get() == this) Instance.reset();
  GameDirector::GamePaused.Remove(m_onPaused);
  GameDirector::GameResumed.Remove(m_onResumed);
}

void WorldManager::Allocate() {
  if (m_Container) m_startPosition = m_Container->transform().position();
}

LevelBackground* WorldManager::Background(const std::string& level) const {
  auto it = m_Levels.find(level);
  return it == m_Levels.end() ? nullptr : it->second.get();
}

LevelBackground* WorldManager::Shown() const { return CurrentLevel.empty() ? nullptr : Background(CurrentLevel); }

void WorldManager::Setup(const std::string& level, float height, float baseSpeed, float scaleX, float scaleY) {
  LevelBackground* background = Background(level);
  if (!background) {
    auto* levelTemplate = Core::BundleManager::LoadAsset<engine::Template>(kLevelBundle, level);
    engine::SceneObject* instance = levelTemplate ? levelTemplate->Instantiate(m_Container.get()) : nullptr;
    background = instance ? instance->GetComponent<LevelBackground>() : nullptr;
    if (!background) {
      engine::Log::Error("WorldManager: no level background " + level + " in bundle " + kLevelBundle);
      // An instance without the component would otherwise stay under the container with nothing
      // referring to it.
      if (instance) engine::Engine::Destroy(instance);
      return;
    }
    m_Levels[level] = background;
  }

  // If the shown background sits on m_previousLayer, the other order is taken, so -10 becomes -9
  // and then -10 again. The first level finds nothing shown and keeps -10.
  LevelBackground* shown = Shown();
  if (shown && m_previousLayer == shown->CurrentLayer)
    m_previousLayer = m_previousLayer == kLowerLayer ? kUpperLayer : kLowerLayer;
  // Setting up the level that is already shown skips the deactivation, so its object is not
  // switched off and on.
  if (shown && shown != background) shown->gameObject()->SetActive(false);
  background->gameObject()->SetActive(true);
  CurrentLevel = level;

  background->Setup(baseSpeed, height, m_startPosition, m_previousLayer);
  if (m_Container) m_Container->transform().SetLocalScale({scaleX, scaleY, 0});
  IsReady = true;
}

void WorldManager::SetSpeed(float speed, float duration) {
  if (LevelBackground* shown = Shown()) shown->SetSpeed(speed, duration);
}

void WorldManager::Update() {
  if (!IsReady || m_Paused) return;
  if (LevelBackground* shown = Shown()) shown->OnUpdate(engine::Time::deltaTime());
}

void WorldManager::AnimateIn() {
  for (auto& cloud : m_CloudAnimations)
    if (cloud) {
      cloud->SmoothRewind();
      cloud->PlayForward();
    }
}

void WorldManager::AnimateOut() {
  for (auto& cloud : m_CloudAnimations)
    if (cloud) {
      cloud->SmoothRewind();
      cloud->PlayBackwards();
    }
}

void WorldManager::Transition(const std::string& level, float height, float baseSpeed, float scaleX, float scaleY,
                              float duration) {
  StartRoutine(TransitionRoutine(level, height, baseSpeed, scaleX, scaleY, duration));
}

// The level name is taken by value because the routine outlives the caller's string.
engine::Routine WorldManager::TransitionRoutine(std::string level, float height, float baseSpeed, float scaleX,
                                                float scaleY, float duration) {
  co_await engine::WaitRealSeconds{kCloudsInAfter};
  AnimateIn();
  co_await engine::WaitRealSeconds{kCloudsMove};
  Setup(level, height, baseSpeed, scaleX, scaleY);
  // What is left of the duration once the clouds have come and gone.
  const float rest = duration - (kCloudsInAfter + 2 * kCloudsMove);
  // A duration of 10 leaves a rest of 3 s, and the whole transition takes 10 s. Below 7 the rest
  // is skipped and it still takes 7 s.
  if (rest > 0) co_await engine::WaitRealSeconds{rest};
  AnimateOut();
  co_await engine::WaitRealSeconds{kCloudsMove};
}

}  // namespace Pelleron
