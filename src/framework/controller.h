#pragma once
// The one controller of a scene: it owns the scene's game modules and its views, runs the start
// routine that sets the views up, and keeps the view stack.
#include <any>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "framework/base_module.h"
#include "framework/component.h"
#include "framework/state_machine.h"
#include "framework/ui_view.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene_object.h"

namespace Pelleron::Core {

class Controller : public engine::SceneComponent {
 public:
  using Module = BaseModule<ModuleState>;

  Controller() = default;
  ~Controller() override;

  // Load(args), then OnAwake, then keep it under its class. A second module of a class throws
  // std::invalid_argument once its Load and OnAwake have run.
  template <class M>
  M* LoadModule(std::unique_ptr<M> module, const std::vector<std::any>& args = {}) {
    M* raw = module.get();
    AddModule(std::move(module), args);
    return raw;
  }
  template <class M>
  M* GetModule() const {
    for (const auto& [type, module] : m_ActiveModules)
      if (type == std::type_index(typeid(M))) return static_cast<M*>(module.get());
    return nullptr;
  }

  // Each loaded module's PostLoad, one after another in load order.
  virtual engine::Routine PostLoad();
  // What a scene switch hands the next controller; by default one end-of-frame wait.
  virtual engine::Routine OnSceneLoad(std::vector<std::any> data);

  // Engine hooks.
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  // Debug drawing: each loaded module's OnGUI.
  virtual void OnGUI();

  // The view stack.
  virtual void PushUI(UIView* view);
  virtual void PopUI();
  void SwitchUI(UIView* view);
  void PushUI(const std::string& viewName);
  UIView* GetView(const std::string& name) const;
  size_t StackSize() const { return m_UIStack.size(); }

  bool HasStartFinished() const { return m_HasStartFinished; }
  std::vector<UIView*> Views() const;
  UIView* TopView() const;

  static inline const engine::EndOfFrame END_OF_FRAME{};

 protected:
  // The start routine the engine's start hook runs.
  virtual engine::Routine RunStart();

  std::vector<engine::Ref<UIView>> m_Views;
  std::vector<std::pair<std::type_index, std::unique_ptr<Module>>> m_ActiveModules;
  std::vector<engine::Ref<UIView>> m_UIStack;  // back is the top
  bool m_HasStartFinished = false;

 private:
  void AddModule(std::unique_ptr<Module> module, const std::vector<std::any>& args);
  void Push(UIView* view, bool replaceTop);
  std::vector<Module*> ModuleSnapshot() const;
};

// The controller of the active scene.
class MainController : public Controller {};
// The controller of a scene loaded on top of the active one.
class AddativeController : public Controller {};

}  // namespace Pelleron::Core
