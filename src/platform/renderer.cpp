/*
 * Works out what would be drawn and keeps it as records. DrawList::Build filters renderers by
 * layer and sorts them; a step installed by creating a render texture runs it for each camera with
 * a target and stores the records that fall inside that camera's view. Particle systems register
 * themselves in a shared list, which an animation step walks twice: first to advance the active
 * ones, then to deliver the stop notices that are due.
 */
#include "platform/renderer.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/time.h"

namespace engine {

namespace {

std::vector<std::string>& SortingLayers() {
  static std::vector<std::string> layers{"Default"};
  return layers;
}

std::vector<ParticleSystem*>& ParticleSystems() {
  static auto* list = new std::vector<ParticleSystem*>;  // never freed: systems destroyed at exit still find it
  return *list;
}

// Compares x and y only, so depth plays no part. Boxes that merely touch count as overlapping, and
// so does a zero-size box inside the other.
bool Overlaps(const Bounds& a, const Bounds& b) {
  Vector3 amin = a.min(), amax = a.max(), bmin = b.min(), bmax = b.max();
  return amin.x <= bmax.x && bmin.x <= amax.x && amin.y <= bmax.y && bmin.y <= amax.y;
}

}  // namespace

// --- Sorting layers ----------------------------------------------------------------------

void SortingLayer::SetLayers(const std::vector<std::string>& names) {
  SortingLayers() = names;
  // Default goes first when the names lack it, so a renderer that was given no layer still finds
  // its own.
  if (std::find(names.begin(), names.end(), "Default") == names.end()) SortingLayers().insert(SortingLayers().begin(), "Default");
}

int SortingLayer::GetLayerValueFromName(const std::string& name) {
  const auto& layers = SortingLayers();
  auto it = std::find(layers.begin(), layers.end(), name);
  return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}

const std::vector<std::string>& SortingLayer::layers() { return SortingLayers(); }

// --- Renderers ---------------------------------------------------------------------------

Renderer::Renderer(const Renderer& other)
    : SceneComponent(other),
      sortingOrder(other.sortingOrder),
      m_sortingLayer(other.m_sortingLayer),
      m_shared(other.m_shared),
      m_own(other.m_own ? std::make_unique<Material>(*other.m_own) : nullptr) {}

Renderer::~Renderer() = default;

void Renderer::SetSortingLayerName(const std::string& name) {
  if (SortingLayer::GetLayerValueFromName(name) < 0) {
    Log::Warning("Renderer of " + this->name() + ": there is no sorting layer " + name);
    return;
  }
  m_sortingLayer = name;
}

// A layer dropped by a later SetLayers looks up as -1 and is clamped to 0, so its renderers sort
// with the first layer.
int Renderer::sortingLayerValue() const { return std::max(0, SortingLayer::GetLayerValueFromName(m_sortingLayer)); }

void Renderer::SetSharedMaterial(Material* material) {
  m_shared = material;
  m_own.reset();
}

Material* Renderer::material() {
  if (!m_own) {
    Material* shared = m_shared.get();
    m_own = shared ? std::make_unique<Material>(*shared) : std::make_unique<Material>("Default-Material");
    m_own->SetName(m_own->name() + " (Instance)");
  }
  return m_own.get();
}

Bounds Renderer::bounds() const { return {gameObject() ? transform().position() : Vector3{}, {}}; }

// Gives the axis-aligned box around the turned sprite. A 2 by 1 sprite at scale 1 has half sizes 1
// and 0.5; turned by 90 degrees the cosine is 0 and the sine 1, so the box becomes 1 by 2.
// Absolute values keep the size positive for mirrored scales and for any angle.
Bounds SpriteRenderer::bounds() const {
  Bounds local = sprite() ? sprite()->bounds() : Bounds{};
  if (!gameObject()) return local;
  const Transform& t = transform();
  Vector3 scale = t.lossyScale();
  float hx = local.size.x * 0.5f * std::fabs(scale.x), hy = local.size.y * 0.5f * std::fabs(scale.y);
  float r = t.eulerAngles().z * 3.14159265358979323846f / 180.0f;
  float c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
  return {t.position(), {2 * (c * hx + s * hy), 2 * (s * hx + c * hy), 0}};
}

std::vector<DrawRecord> DrawList::Build(int layerMask) {
  std::vector<Renderer*> drawn;
  // The mask has one bit per layer: mask 8 shifted right by layer 3 leaves 1, so layer 3 is drawn.
  // Masking the layer with 31 keeps the shift within the width of the integer.
  for (Renderer* r : Engine::FindObjectsOfType<Renderer>())
    if ((static_cast<unsigned>(layerMask) >> (r->gameObject()->layer() & 31)) & 1u) drawn.push_back(r);
  // The sort must be stable, since renderers equal in layer and order keep the sequence in which
  // the lookup returned them.
  std::stable_sort(drawn.begin(), drawn.end(), [](Renderer* a, Renderer* b) {
    if (a->sortingLayerValue() != b->sortingLayerValue()) return a->sortingLayerValue() < b->sortingLayerValue();
    return a->sortingOrder < b->sortingOrder;
  });
  std::vector<DrawRecord> out;
  for (Renderer* r : drawn)
    out.push_back({Ref<Renderer>(r), r->gameObject()->path(), r->sortingLayerName(), r->sortingOrder, r->pictureName(), r->tint()});
  return out;
}

// --- Render textures: the cameras aimed at them draw in the drawing step ------------------

class DrawStep {
 public:
  static void Install() {
    if (!Engine::HasSystem("render-textures")) Engine::AddSystem(FrameStep::Draw, "render-textures", Run);
  }
  static void Run() {
    for (Camera* camera : Engine::FindObjectsOfType<Camera>()) {
      RenderTexture* target = camera->targetTexture.get();
      if (!target) continue;
      Vector3 at = camera->transform().position();
      float halfHeight = camera->orthographicSize;
      // The orthographic size is half the view's height: size 5 at aspect 1.6 gives a view 16 wide
      // and 10 high.
      Bounds view{at, {2 * halfHeight * camera->aspect(), 2 * halfHeight, 0}};
      std::vector<DrawRecord> seen;
      for (DrawRecord& record : DrawList::Build(camera->cullingMask))
        if (Overlaps(view, record.renderer->bounds())) seen.push_back(std::move(record));
      // The first camera to draw into a target in a frame clears the old records; later cameras in
      // the same frame add theirs behind them.
      if (target->m_lastDrawnFrame != Time::frameCount()) target->m_contents.clear();
      target->m_contents.insert(target->m_contents.end(), seen.begin(), seen.end());
      target->m_lastDrawnFrame = Time::frameCount();
    }
  }
};

RenderTexture::RenderTexture(int width, int height) : m_width(width), m_height(height) { DrawStep::Install(); }

// --- Particle systems --------------------------------------------------------------------

class ParticleStep {
 public:
  static void Install() {
    if (Engine::HasSystem("particles")) return;
    Engine::AddSystem(FrameStep::Animation, "particles", [] {
      auto systems = ParticleSystems();  // a notice may make or destroy systems
      std::vector<Ref<ParticleSystem>> refs(systems.begin(), systems.end());
      for (auto& ref : refs) {
        ParticleSystem* p = ref.get();
        if (!p || !p->isActiveAndEnabled()) continue;
        p->Advance(p->main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
      }
      // Notices wait until all systems have advanced, and each reference is read again because an
      // earlier notice may have destroyed its system.
      for (auto& ref : refs)
        if (ParticleSystem* p = ref.get(); p && p->m_noticeDue) Notify(p);
    });
  }
  static void Notify(ParticleSystem* p) {
    // Cleared before the hooks run, so that a hook which stops the system anew can set it again
    // for the next step.
    p->m_noticeDue = false;
    // The components are gathered first because a hook may add or remove some while the others are
    // still being called.
    std::vector<Ref<SceneComponent>> components;
    for (const auto& c : p->gameObject()->components()) components.emplace_back(c.get());
    for (auto& ref : components) {
      SceneComponent* c = ref.get();
      if (!c || !c->hasAwoken() || !c->isActiveAndEnabled()) continue;
      try {
        c->OnParticleSystemStopped();
      } catch (const std::exception& e) {
        Log::Exception("OnParticleSystemStopped of " + c->name() + ": " + e.what());
      }
    }
  }
};

ParticleSystem::ParticleSystem() {
  ParticleStep::Install();
  ParticleSystems().push_back(this);
}

// Copies only the settings. The playback state takes its defaults, so a copy of a playing system
// starts out stopped.
ParticleSystem::ParticleSystem(const ParticleSystem& other) : ComponentBase(other), main(other.main) {
  ParticleSystems().push_back(this);
}

ParticleSystem::~ParticleSystem() {
  auto& list = ParticleSystems();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Runs f on this system alone when children aren't wanted or there is no object to search from.
template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
  if (!withChildren || !gameObject()) return f(*this);
  for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>()) f(*p);
}

// A paused system only continues where it was. One that is fading or stopped starts a new emission
// at time 0, and a notice still due from the earlier stop is dropped.
void ParticleSystem::Play(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    if (p.m_paused) {
      p.m_paused = false;
      return;
    }
    if (p.m_state == State::Emitting) return;
    p.m_state = State::Emitting;
    p.m_time = 0;
    p.m_noticeDue = false;
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForTree(withChildren, [behavior](ParticleSystem& p) {
    if (p.m_state == State::Stopped) return;
    // The pause has to end here, because Advance does nothing while paused and the fade would not
    // run out.
    p.m_paused = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
      p.m_state = State::Stopped;
      p.m_noticeDue = true;
    } else if (p.m_state == State::Emitting) {
      p.m_state = State::Fading;
      // A particle may have been born just now, so the fade lasts one full start lifetime. A
      // system already fading keeps its shorter remainder.
      p.m_fadeLeft = p.main.startLifetime;
    }
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    // A stopped system is not marked as paused, since the next Play would then only lift the pause
    // and start nothing.
    if (p.m_state != State::Stopped) p.m_paused = true;
  });
}

// With duration 5 and lifetime 2, a system that doesn't loop and reaches time 5.5 has overshot by
// 0.5, so its fade has 1.5 seconds left.
void ParticleSystem::Advance(float seconds) {
  if (m_paused || m_state == State::Stopped) return;
  if (m_state == State::Emitting) {
    m_time += seconds;
    if (m_time < main.duration) return;
    if (main.loop) {
      // Keeps the overshoot, so time 5.5 of a 5 second loop goes on at 0.5. The test avoids fmod
      // by zero, which gives NaN.
      m_time = main.duration > 0 ? std::fmod(m_time, main.duration) : 0;
      return;
    }
    // The last particles were born at the end of the duration.
    m_fadeLeft = main.startLifetime - (m_time - main.duration);
    // Set only after the fade was computed, which needs the overshoot.
    m_time = main.duration;
    m_state = State::Fading;
  } else {
    m_fadeLeft -= seconds;
  }
  // Also reached straight from the emitting branch, so one long step can end both the emission and
  // the fade.
  if (m_state == State::Fading && m_fadeLeft <= 1e-6f) {
    m_state = State::Stopped;
    m_noticeDue = true;
  }
}

void ParticleSystem::OnEnable() {
  if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  m_state = State::Stopped;
  // A pause left standing would make the Play in OnEnable only lift it, without starting an
  // emission.
  m_paused = false;
  m_time = 0;
  m_noticeDue = false;
}

}  // namespace engine
