#pragma once
// Drawing records: world renderers with their sorting, particle systems, lights and render
// textures. Nothing is drawn headless; the draw list says what would be, in drawing order, and a
// render texture keeps what the cameras aimed at it saw at their last drawing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/math.h"

namespace engine {

// Sorting layers in drawing order; only "Default" until the game names its own. The names are
// definitions and stay over an engine reset.
class SortingLayer {
 public:
  static void SetLayers(const std::vector<std::string>& namesInDrawingOrder);
  // The layer's place in drawing order; -1 for a name no layer has.
  static int GetLayerValueFromName(const std::string& name);
  static const std::vector<std::string>& layers();
};

class Renderer : public SceneComponent {
 public:
  Renderer() = default;
  // A copy has an own material of its own when its source had one.
  Renderer(const Renderer& other);
  ~Renderer() override;

  const std::string& sortingLayerName() const { return m_sortingLayer; }
  // An unknown name logs a warning and keeps the layer.
  void SetSortingLayerName(const std::string& name);
  int sortingLayerValue() const;
  int sortingOrder = 0;

  // The material shared with other renderers (a bundle's asset, usually).
  Material* sharedMaterial() const { return m_own ? m_own.get() : m_shared.get(); }
  // Also drops the renderer's own copy.
  void SetSharedMaterial(Material* material);
  // The renderer's own material: made on first use as a copy of the shared one named
  // "<name> (Instance)", so changing it changes no other renderer.
  Material* material();
  bool hasOwnMaterial() const { return m_own != nullptr; }

  // The drawn area in world units; a renderer without a picture of its own has a point at its
  // object's position.
  virtual Bounds bounds() const;
  // The picture's name in a draw record ("" for none).
  virtual std::string pictureName() const { return ""; }
  virtual Color tint() const { return Color::white(); }

 private:
  std::string m_sortingLayer = "Default";
  Ref<Material> m_shared;
  std::unique_ptr<Material> m_own;
};

class SpriteRenderer : public ComponentBase<SpriteRenderer, Renderer> {
 public:
  Sprite* sprite() const { return m_sprite.get(); }
  void SetSprite(Sprite* sprite) { m_sprite = sprite; }
  Color color = Color::white();

  // The sprite's size in world units (pixels per unit of its description) times the object's
  // scale, turned with it, around the object's position.
  Bounds bounds() const override;
  std::string pictureName() const override { return sprite() ? sprite()->name() : ""; }
  Color tint() const override { return color; }

 private:
  Ref<Sprite> m_sprite;
};

class MeshRenderer : public ComponentBase<MeshRenderer, Renderer> {};

// One renderer as drawn, in the order of the draw list.
struct DrawRecord {
  Ref<Renderer> renderer;
  std::string path;  // the object's path
  std::string sortingLayer;
  int sortingOrder = 0;
  std::string picture;
  Color color;
};

class DrawList {
 public:
  // Every enabled renderer on an active object of a loaded scene whose layer is in the mask, in
  // drawing order: sorting layer, then sorting order, then creation.
  static std::vector<DrawRecord> Build(int layerMask = ~0);
};

// A picture a camera draws into instead of the screen.
class RenderTexture : public Object {
 public:
  RenderTexture(int width, int height);
  int width() const { return m_width; }
  int height() const { return m_height; }
  // What the enabled cameras aimed at it saw at the drawing step of `lastDrawnFrame` (their
  // culling mask, their view): none before the first.
  const std::vector<DrawRecord>& contents() const { return m_contents; }
  int64_t lastDrawnFrame() const { return m_lastDrawnFrame; }

 private:
  friend class DrawStep;
  int m_width;
  int m_height;
  std::vector<DrawRecord> m_contents;
  int64_t m_lastDrawnFrame = -1;
};

class Light : public ComponentBase<Light> {
 public:
  float intensity = 1;
  Color color = Color::white();
  float range = 10;
};

enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };

// A particle emitter, headless: it emits for its duration (again and again when looping) and its
// particles live for their start lifetime; it counts as playing until the last one is gone,
// then its object's components get OnParticleSystemStopped once. Advances in the animation step
// of the frame by scaled time (real time when asked).
class ParticleSystem : public ComponentBase<ParticleSystem> {
 public:
  struct MainModule {
    float duration = 5;
    bool loop = true;
    float startLifetime = 5;
    Color startColor = Color::white();
    bool playOnAwake = true;
    bool useUnscaledTime = false;
  };
  MainModule main;

  ParticleSystem();
  ParticleSystem(const ParticleSystem& other);
  ~ParticleSystem() override;

  // "withChildren": every particle system on active objects below too.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);

  bool isPlaying() const { return (m_state == State::Emitting || m_state == State::Fading) && !m_paused; }
  bool isEmitting() const { return m_state == State::Emitting && !m_paused; }
  bool isPaused() const { return m_paused; }
  bool isStopped() const { return m_state == State::Stopped; }
  float time() const { return m_time; }  // seconds into the current emission

  void OnEnable() override;
  // Stopped and cleared, without a notice.
  void OnDisable() override;

 private:
  friend class ParticleStep;
  enum class State { Stopped, Emitting, Fading };
  template <class F>
  void ForTree(bool withChildren, F&& f);
  void Advance(float seconds);

  State m_state = State::Stopped;
  bool m_paused = false;
  float m_time = 0;
  float m_fadeLeft = 0;  // lifetime left of the last particles while fading
  bool m_noticeDue = false;
};

}  // namespace engine
