/*
 * Builds object trees, either by running a builder function stored under a name or by copying an
 * existing tree. Both routes work between BeginBuild and EndBuild, which share one nesting counter
 * in the engine state, so waking waits for the outermost build to close. A copy also records each
 * original with its counterpart in a remap, applied before that point.
 */
#include "platform/templates.h"

#include "platform/engine_state.h"

namespace engine {

// Registering a name again replaces its earlier builder.
void Templates::Register(const std::string& name, TemplateBuilder builder) {
  S().templateBuilders[name] = std::move(builder);
}
bool Templates::Has(const std::string& name) { return S().templateBuilders.count(name) > 0; }

SceneObject* Templates::Instantiate(const std::string& name, SceneObject* parent) {
  auto it = S().templateBuilders.find(name);
  if (it == S().templateBuilders.end()) {
    Log::Error("Template '" + name + "' is not registered");
    return nullptr;
  }
  Engine::BeginBuild();
  SceneObject* root = SceneObject::Create(name, parent);
  Guarded("Template builder", name, [&] { it->second(*root); });
  // Set after the builder has run, so a name the builder gave the root is overwritten.
  root->SetName(name + "(Clone)");
  Engine::EndBuild();
  return root;
}

std::unique_ptr<SceneObject> Templates::BuildPrototype(const std::string& name) {
  auto it = S().templateBuilders.find(name);
  if (it == S().templateBuilders.end()) {
    Log::Error("Template '" + name + "' is not registered");
    return nullptr;
  }
  std::unique_ptr<SceneObject> holder = EngineInternal::NewObjectInNoScene(name + " (template)");
  // Switched off before the root is attached, so the tree stays inactive in the hierarchy even if
  // the builder activates its root.
  holder->SetActive(false);
  Engine::BeginBuild();
  SceneObject* root = SceneObject::Create(name, holder.get());
  Guarded("Template builder", name, [&] { it->second(*root); });
  Engine::EndBuild();  // nothing wakes: the holder is never active
  return holder;
}

std::unique_ptr<SceneObject> EngineInternal::NewObjectInNoScene(const std::string& name) {
  std::unique_ptr<SceneObject> owned(new SceneObject());
  owned->m_name = name;
  return owned;
}

// ---------------------------------------------------------------------------------------------
// Copies of existing trees

namespace {
// Fills `to`, which the caller has already created and named, then creates and fills the children
// depth first.
void CloneInto(const SceneObject& from, SceneObject* to, RefRemap& remap) {
  remap.Map(from, *to);
  to->SetTag(from.tag());
  to->SetLayerValue(from.layer());
  to->transform().SetLocalScale(from.transform().localScale());
  to->transform().SetLocalEulerAngles(from.transform().localEulerAngles());
  to->transform().SetSizeDelta(from.transform().sizeDelta());
  to->transform().SetPivot(from.transform().pivot());
  to->transform().SetAnchors(from.transform().anchorMin(), from.transform().anchorMax());
  to->transform().SetAnchoredPosition3D(from.transform().anchoredPosition3D());
  for (const auto& c : from.components()) {
    if (c->IsDestroyPending()) continue;
    // A component whose Clone gives null is left out and gets no entry in the remap.
    if (auto copy = c->Clone()) remap.Map(*c, *to->AddComponentInstance(std::move(copy)));
  }
  for (SceneObject* child : from.children()) {
    if (child->IsDestroyPending()) continue;
    SceneObject* copy = SceneObject::Create(child->name(), to);
    CloneInto(*child, copy, remap);
  }
  if (!from.activeSelf()) to->SetActive(false);
}
}  // namespace

SceneObject* Engine::Instantiate(const SceneObject& original, SceneObject* parent) {
  BeginBuild();
  SceneObject* root = SceneObject::Create(original.name() + "(Clone)", parent);
  {
    // Handles inside the copied tree name the copy's own objects before anything wakes.
    RefRemap remap;
    CloneInto(original, root, remap);
    // Waits for the whole tree, since a handle may name an object that is copied later than its
    // holder.
    remap.Apply();
  }
  EndBuild();
  return root;
}

// ---------------------------------------------------------------------------------------------
// Trees under construction: their components wake when the outermost build ends

bool Engine::IsBuilding() { return S().buildDepth > 0; }
void Engine::BeginBuild() { ++S().buildDepth; }
void Engine::EndBuild() {
  // At depth 2 this only counts down; from 1 it reaches 0 and activates, with IsBuilding already
  // false. A surplus call at 0 does nothing.
  if (S().buildDepth > 0 && --S().buildDepth == 0) EngineInternal::EndBuildActivation();
}


}  // namespace engine
