/*
 * Turns registered scene names into live scenes and takes them down again, with all records kept
 * in the shared engine state behind S(). An immediate load goes straight to BuildScene;
 * asynchronous requests are queued and carried out later by AdvanceOperations through the same
 * BuildScene and DestroyScene. Scenes own their root objects, so the raw Scene and object pointers
 * handed out are borrowed and end with DestroyScene. The persistent scene is held apart from the
 * scene list, which is why a Single load leaves it standing.
 */
#include "platform/scene_manager.h"

#include <algorithm>

#include "platform/engine_state.h"
#include "platform/time.h"

namespace engine {

std::vector<SceneObject*> Scene::GetRootGameObjects() const {
  std::vector<SceneObject*> out;
  for (const auto& r : m_roots) out.push_back(r.get());
  return out;
}

void Scenes::Register(const std::string& name, SceneBuilder builder) { S().sceneBuilders[name] = std::move(builder); }
bool Scenes::Has(const std::string& name) { return S().sceneBuilders.count(name) > 0; }
const SceneBuilder* Scenes::Find(const std::string& name) {
  auto it = S().sceneBuilders.find(name);
  return it == S().sceneBuilders.end() ? nullptr : &it->second;
}


bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  return EngineInternal::BuildScene(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  op->m_scene = name;
  op->m_mode = mode;
  op->m_startFrame = Time::frameCount();
  // A refused operation is never queued; the caller still gets an object, already done and failed.
  if (!Scenes::Has(name)) return EngineInternal::Fail(op, "Scene '" + name + "' couldn't be loaded because it has not been registered");
  S().operations.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->m_scene = name;
  op->m_unload = true;
  op->m_startFrame = Time::frameCount();
  if (!GetSceneByName(name)) return EngineInternal::Fail(op, "Scene '" + name + "' cannot be unloaded: it is not loaded");
  S().operations.push_back(op);
  return op;
}

Scene* SceneManager::GetActiveScene() { return S().active; }

bool SceneManager::SetActiveScene(Scene* scene) {
  if (!scene || !scene->m_loaded || scene->m_persistent) return false;
  S().active = scene;
  return true;
}

// Two additive loads of one name can coexist; the one loaded first is returned.
Scene* SceneManager::GetSceneByName(const std::string& name) {
  for (auto& s : S().scenes)
    if (s->m_name == name && s->m_loaded) return s.get();
  return nullptr;
}

int SceneManager::sceneCount() { return static_cast<int>(S().scenes.size()); }

Scene* SceneManager::GetSceneAt(int index) {
  if (index < 0 || index >= sceneCount()) return nullptr;
  return S().scenes[static_cast<size_t>(index)].get();
}

Scene* SceneManager::persistentScene() {
  if (!S().persistent) {
    S().persistent = std::make_unique<Scene>();
    S().persistent->m_name = "DontDestroyOnLoad";
    S().persistent->m_handle = S().nextSceneHandle++;
    S().persistent->m_loaded = true;
    S().persistent->m_persistent = true;
  }
  return S().persistent.get();
}

void SceneManager::AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> listener) {
  S().sceneLoaded.push_back(std::move(listener));
}

void Engine::DontDestroyOnLoad(SceneObject* object) {
  if (!object) return;
  SceneObject* root = object;
  while (root->m_parent) root = root->m_parent;
  if (root != object) Log::Warning("DontDestroyOnLoad only works for root objects; the root of " + object->name() + " is kept");
  Scene* target = SceneManager::persistentScene();
  if (root->m_scene == target) return;
  // Detach finds the owning list through the object's current scene, so it must run before m_scene
  // changes.
  auto owned = EngineInternal::Detach(root);
  root->m_scene = target;
  target->m_roots.push_back(std::move(owned));
}

SceneObject* Engine::Find(const std::string& path) {
  // "UI/Panel/Title" splits into first "UI" and rest "Panel/Title"; without a slash, first is the
  // whole name and rest is empty.
  std::string first = path.substr(0, path.find('/'));
  std::string rest = path.find('/') == std::string::npos ? "" : path.substr(path.find('/') + 1);
  auto search = [&](Scene* scene) -> SceneObject* {
    if (!scene) return nullptr;
    for (auto& r : scene->m_roots)
      if (r->name() == first && !r->IsDestroyPending()) {
        // A matching root without the rest of the path doesn't end the search, as a later root may
        // share its name.
        SceneObject* found = rest.empty() ? r.get() : r->Find(rest);
        if (found) return found;
      }
    return nullptr;
  };
  for (auto& s : S().scenes)
    if (SceneObject* o = search(s.get())) return o;
  return search(S().persistent.get());
}

// ---------------------------------------------------------------------------------------------
// The engine's side

Scene* EngineInternal::NewScene(const std::string& name) {
  auto scene = std::make_unique<Scene>();
  scene->m_name = name;
  scene->m_handle = S().nextSceneHandle++;
  scene->m_loaded = true;
  Scene* raw = scene.get();
  S().scenes.push_back(std::move(scene));
  return raw;
}

void EngineInternal::DestroyScene(Scene* scene) {
  // Works on a copy because DestroyObjectNow takes each root out of m_roots.
  auto roots = scene->GetRootGameObjects();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyObjectNow(*it);
  scene->m_loaded = false;
  auto& list = S().scenes;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == scene) {
      auto owned = std::move(list[i]);
      list.erase(list.begin() + static_cast<long>(i));
      break;
    }
  // The oldest remaining scene takes over, or none if the list is empty.
  if (S().active == scene) S().active = S().scenes.empty() ? nullptr : S().scenes.front().get();
}

bool EngineInternal::BuildScene(const std::string& name, LoadSceneMode mode) {
  // Looked up before anything is unloaded, so an unknown name leaves the current scenes as they
  // were.
  auto it = S().sceneBuilders.find(name);
  if (it == S().sceneBuilders.end()) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return false;
  }
  if (mode == LoadSceneMode::Single) {
    while (!S().scenes.empty()) DestroyScene(S().scenes.back().get());
  }
  Scene* scene = NewScene(name);
  if (mode == LoadSceneMode::Single || !S().active) S().active = scene;
  // Saved and restored so that a builder which loads another scene gets its own scene back as the
  // target for new objects.
  Scene* previous = S().building;
  S().building = scene;
  Engine::BeginBuild();
  Guarded("Scene builder", name, [&] { it->second(*scene); });
  S().building = previous;
  Engine::EndBuild();
  // Copied because a listener may add another while the loop runs; the new one hears only later
  // loads.
  auto listeners = S().sceneLoaded;
  for (auto& l : listeners) Guarded("Scene loaded listener", name, [&] { l(*scene, mode); });
  return true;
}

// An operation refused at once: done, failed, and the reason in the log.
std::shared_ptr<AsyncOperation> EngineInternal::Fail(std::shared_ptr<AsyncOperation> op, const std::string& why) {
  Log::Error(why);
  op->m_failed = true;
  op->m_done = true;
  op->m_progress = 1;
  return op;
}

void EngineInternal::AdvanceOperations() {
  // A copy, since builders and hooks run below may queue further operations.
  auto ops = S().operations;
  for (auto& op : ops) {
    // A request made in frame 10 is skipped while the count is still 10 and first advances in
    // frame 11.
    if (op->m_done || Time::frameCount() <= op->m_startFrame) continue;
    if (op->m_unload) {
      // The scene may have gone since the request, for instance through a Single load; the
      // operation then still completes without failing.
      if (Scene* scene = SceneManager::GetSceneByName(op->m_scene)) DestroyScene(scene);
      op->m_progress = 1;
      op->m_done = true;
      continue;
    }
    // The first pass only raises progress to 0.9; building waits for a later pass. With one call
    // per frame, a request from frame 10 shows 0.9 in frame 11 and builds in frame 12.
    if (op->m_progress < 0.9f) {
      op->m_progress = 0.9f;
      continue;
    }
    if (!op->allowSceneActivation) continue;
    if (!BuildScene(op->m_scene, op->m_mode)) op->m_failed = true;
    op->m_progress = 1;
    op->m_done = true;
  }
  auto& list = S().operations;
  // Prunes the live list rather than the copy, so operations queued during the loop are kept.
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& o) { return o->m_done; }), list.end());
}

}  // namespace engine
