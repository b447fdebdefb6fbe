/*
 * Runs a material blur as a tween, steps through sprites by elapsed time, and turns animator state
 * hashes back into registered names. The blur keeps its current tween so that the next fade can
 * stop it. The sprite player fills its frame list first, and its Update does nothing until frames
 * are loaded and playing is on.
 */
#include "ui/animation_widgets.h"

#include <stdexcept>

#include "framework/bundle_manager.h"
#include "framework/text_format.h"
#include "platform/log.h"
#include "platform/time.h"

namespace Pelleron {

void BlurAnimation::Awake() {
  if (!m_renderer) throw std::runtime_error(kMissingRenderer);
}

engine::Tween* BlurAnimation::Fade(float from, float to) {
  if (m_tween) m_tween->Kill();
  m_tween.reset();
  engine::Material* material = m_renderer ? m_renderer->material() : nullptr;
  if (!material) {
    engine::Log::Error(std::string(kMissingRenderer) + " (" + gameObject()->name() + ")");
    return nullptr;
  }
  // The tween is given only its end value, so the start value is written to the material first.
  material->SetFloat(m_Blur, from);
  engine::Tween* tween = engine::Tweens::Float(*material, m_Blur, to, m_Duration)->SetEase(engine::Ease::OutQuart);
  m_tween = tween;
  return tween;
}

void BlurAnimation::BlurIn() {
  gameObject()->SetActive(true);
  Fade(m_From, m_To);
}

void BlurAnimation::BlurOut() {
  engine::Tween* tween = Fade(m_To, m_From);
  // Without a material there is no fade to wait for, and the object stays active.
  if (!tween) return;
  engine::Ref<engine::SceneObject> object(gameObject());
  tween->OnComplete(
      [object] {
        if (object) object->SetActive(false);
      },
      this);
}

void PNGImage::Awake() {
  LoadFromBundle(m_BundleName, m_FileName, m_Format, m_NumOfFrames, m_FPS);
  Play();
}

void PNGImage::LoadFromBundle(const std::string& bundle, const std::string& fileName, const std::string& format,
                              int quantity, int fps) {
  if (!Core::BundleManager::IsBundleLoaded(bundle)) return;
  if (fps <= 0) {
    engine::Log::Error("PNGImage on " + gameObject()->name() + ": frame rate " + std::to_string(fps) +
                       " is not above 0, nothing loaded");
    return;
  }
  // Seconds per frame: 25 frames a second give 0.04.
  m_MaxFrameDelta = 1.0f / static_cast<float>(fps);
  for (int i = 0; i <= quantity; ++i) {
    const std::string name = fileName + Core::FormatValue(i, format);
    const std::vector<engine::Asset*> assets = Core::BundleManager::LoadSubAssets(bundle, name);
    bool found = false;
    for (engine::Asset* asset : assets)
      if (auto* sprite = dynamic_cast<engine::Sprite*>(asset)) {
        m_Frames.emplace_back(sprite);
        found = true;
      }
    if (!found) engine::Log::Warning("PNGImage: no sprite \"" + name + "\" in bundle " + bundle);
  }
  // Counted from the sprites found, not from the quantity asked for. m_Loaded needs at least one,
  // which keeps the modulo in Update from dividing by zero.
  m_MaxFrames = static_cast<int>(m_Frames.size());
  m_Loaded = m_MaxFrames > 0;
}

void PNGImage::Update() {
  if (!m_Loaded || !m_Playing) return;
  m_CurrentDelta += engine::Time::deltaTime();
  if (m_CurrentDelta < m_MaxFrameDelta) return;
  // The remainder is carried over to keep the average rate: with a step of 0.04, a delta of 0.05
  // leaves 0.01 for the next frame.
  m_CurrentDelta -= m_MaxFrameDelta;
  m_CurrentIndex = (m_CurrentIndex + 1) % m_MaxFrames;
  if (m_Destination) m_Destination->SetSprite(m_Frames[static_cast<size_t>(m_CurrentIndex)].get());
}

void AnimationCallback::AddExit(const std::string& name) {
  // emplace does not overwrite, so a name registered twice keeps its first entry.
  m_onExitHandlers.emplace(engine::Animator::StringToHash(name), name);
}

void AnimationCallback::OnStateExit(engine::Animator& /*animator*/, const engine::AnimatorStateInfo& state) {
  const auto it = m_onExitHandlers.find(state.shortNameHash);
  if (it != m_onExitHandlers.end() && m_OnExit) m_OnExit(it->second);
}

}  // namespace Pelleron
