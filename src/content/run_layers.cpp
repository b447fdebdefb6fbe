#include "content/run_layers.h"

#include <vector>

#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/renderer.h"

namespace Pelleron::Content {
namespace {

constexpr int kDefaultLayer = 0;

// The pairs of run layers that make contacts: the player with what kills it or is collected,
// enemies with the player's bullets and with meteors. Any other pair of two run layers makes
// none (enemies pass through each other, collectables do not pile up, a boss's bullets spare
// the formation's enemies).
struct LayerPair {
  RunLayer a, b;
};
constexpr LayerPair kTouchingPairs[] = {
    {kCharacterLayer, kEnemyLayer},   {kCharacterLayer, kEnemyBulletLayer}, {kCharacterLayer, kMeteorLayer},
    {kCharacterLayer, kBountyLayer},  {kEnemyLayer, kPlayerBulletLayer},    {kEnemyLayer, kMeteorLayer},
};

std::vector<int> FilteredLayers() {
  std::vector<int> layers{kDefaultLayer};
  for (const RunLayer& layer : kRunLayers) layers.push_back(layer.index);
  return layers;
}

}  // namespace

bool RunLayersTouch(int a, int b) {
  // A preview in the front end touches nothing; everything else meets the world's area and walls.
  if (a == kVfxLayer.index || b == kVfxLayer.index) return false;
  if (a == kDefaultLayer || b == kDefaultLayer) return true;
  for (const LayerPair& pair : kTouchingPairs)
    if ((pair.a.index == a && pair.b.index == b) || (pair.a.index == b && pair.b.index == a)) return true;
  return false;
}

void NameRunLayers() {
  for (const RunLayer& layer : kRunLayers) engine::LayerMask::SetLayerName(layer.index, layer.name);
  engine::SortingLayer::SetLayers({std::begin(kSortingLayers), std::end(kSortingLayers)});
}

void ApplyRunLayerPairs() {
  const std::vector<int> layers = FilteredLayers();
  for (int a : layers)
    for (int b : layers) engine::Physics2D::IgnoreLayerCollision(a, b, !RunLayersTouch(a, b));
}

void RegisterRunLayers() {
  static bool done = false;
  if (done) return;
  done = true;
  NameRunLayers();
  engine::Engine::AddStartupHook(engine::StartupPhase::BeforeSceneLoad, &ApplyRunLayerPairs);
}

}  // namespace Pelleron::Content
