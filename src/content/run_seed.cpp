/*
 * Puts the game's chance and clock on repeatable sources or back on ordinary ones, and condenses a
 * run's state to one number. SeedRun and UnseedRun set the same four things in opposite ways, so
 * the second undoes the first. RunStateHash feeds the user record, three stored files and the
 * scene trees into a single builder. The order of those steps is part of the result: moving or
 * adding a field changes the number for an unchanged state, and hashes taken before and after such
 * an edit can't be compared.
 */
#include "content/run_seed.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string_view>

#include "app/app.h"
#include "data/user_data_model.h"
#include "platform/ads_sdk.h"
#include "platform/application.h"
#include "platform/engine.h"
#include "platform/hash128.h"
#include "platform/preferences.h"
#include "platform/read_file.h"
#include "platform/time.h"
#include "utility/epoch.h"
#include "utility/project_utility.h"
#include "utility/rng.h"

namespace Pelleron::Content {

void SeedRun(uint32_t seed) {
  Rng::Seed(seed);
  UserDataModel::SeedGuids(seed);
  // The cast drops the fraction, so the clock moves in whole seconds: 12.9 s after the start it
  // reads 1767225612.
  Epoch::SetClock([] { return kSeededUnixStart + static_cast<int64_t>(engine::Time::realtimeSinceStartup()); });
  engine::AdsSdk::SetInStepWithFrames(true);
}

void UnseedRun() {
  Rng::SetSource(nullptr);
  UserDataModel::SeedGuids(std::random_device{}());
  Epoch::SetClock(nullptr);
  engine::AdsSdk::SetInStepWithFrames(false);
}

namespace {

// Hundredths of a unit: finer than anything a player sees, coarse enough to be the same number in
// every build. Values past any world's size hash as one mark.
void AppendCoordinate(engine::Hash128Builder& hash, float v) {
  // The product is taken in double and halves round away from zero: 0.125 becomes 12.5, then 13.
  // The range test comes first because llround has no defined result for NaN, infinity or values
  // too large for it.
  const long long hundredths = std::isfinite(v) && std::fabs(v) < 1e12f ? std::llround(static_cast<double>(v) * 100) : 0;
  // Without the mark, an unusable coordinate, stored as 0, would hash like a real 0.
  const char mark = std::isfinite(v) && std::fabs(v) < 1e12f ? 'c' : 'x';
  hash.Append(&mark, 1);
  hash.Append(&hundredths, sizeof hundredths);
}

void AppendObject(engine::Hash128Builder& hash, const engine::SceneObject& object) {
  hash.AppendField(object.name());
  const char active = object.activeSelf() ? '1' : '0';
  hash.Append(&active, 1);
  const engine::Vector3 p = object.transform().position();
  AppendCoordinate(hash, p.x);
  AppendCoordinate(hash, p.y);
  AppendCoordinate(hash, p.z);
  // The count fixes the nesting: without it, a child and a following sibling with the same fields
  // would hash alike.
  const uint64_t children = object.childCount();
  hash.Append(&children, sizeof children);
  for (size_t i = 0; i < object.childCount(); ++i)
    if (const engine::SceneObject* child = object.GetChild(i)) AppendObject(hash, *child);
}

void AppendScene(engine::Hash128Builder& hash, const engine::Scene& scene) {
  hash.AppendField("scene " + scene.name());
  for (const engine::SceneObject* root : scene.GetRootGameObjects())
    if (root) AppendObject(hash, *root);
}

}  // namespace

uint64_t RunStateHash() {
  engine::Hash128Builder hash;
  // The record in memory, found without making the application object (it may be quitting).
  const App* app = engine::Engine::FindObjectOfType<App>(true);
  if (app && app->UserData) {
    const std::vector<uint8_t> bytes = ProjectUtility::WriteBson(*app->UserData);
    hash.AppendField("record");
    hash.AppendField(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } else {
    hash.AppendField("no record");
  }
  for (const char* file : {"data.dat", ProjectUtility::GeneralFile, engine::PlayerPrefs::kFileName}) {
    std::string bytes;
    const engine::FileRead read = engine::ReadWholeFile(ProjectUtility::PathOf(file), bytes);
    hash.AppendField(file);
    // The outcome goes in beside the bytes, so a missing file and an empty one give different
    // hashes.
    hash.AppendField(read == engine::FileRead::Done ? "read" : read == engine::FileRead::Missing ? "missing" : "failed");
    hash.AppendField(bytes);
  }
  for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
    if (const engine::Scene* scene = engine::SceneManager::GetSceneAt(i)) AppendScene(hash, *scene);
  if (const engine::Scene* kept = engine::SceneManager::persistentScene()) AppendScene(hash, *kept);
  const engine::Hash128 result = hash.Result();
  return result.high ^ result.low;
}

std::string RunHashLine() {
  char text[32];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(RunStateHash()));
  return std::string("run hash: ") + text;
}

}  // namespace Pelleron::Content
