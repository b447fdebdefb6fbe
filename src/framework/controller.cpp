/*
 * Sets up a scene's views, drives its modules and keeps a stack whose top is the view in use. The
 * start hook runs RunStart as a routine, which collects the child views, takes them through their
 * first hooks and opens a main view if there is one. Each frame goes first to the modules, in load
 * order, then to the open views. Pushing, switching and popping close the leaving view before they
 * open the entering one.
 */
#include "framework/controller.h"

#include <stdexcept>

#include "platform/log.h"
#include "platform/time.h"

namespace Pelleron::Core {
namespace {
const char* const kStackEmpty = "Stack empty.";
}

Controller::~Controller() = default;

// The key is the object's run-time class, so GetModule finds a module only under its exact class,
// not under a base. On the duplicate throw the new module is destroyed and the earlier one stays.
void Controller::AddModule(std::unique_ptr<Module> module, const std::vector<std::any>& args) {
  if (!module) throw std::invalid_argument("LoadModule: no module given");
  module->Load(args);
  module->OnAwake();
  const std::type_index type(typeid(*module));
  for (const auto& entry : m_ActiveModules)
    if (entry.first == type)
      throw std::invalid_argument("An item with the same key has already been added. Key: " + DottedTypeName(typeid(*module)));
  m_ActiveModules.emplace_back(type, std::move(module));
}

// The hooks run over this copy of the pointers, so loading a module from within a hook does not
// upset the running loop; the new module gets its first call on the next pass.
std::vector<Controller::Module*> Controller::ModuleSnapshot() const {
  std::vector<Module*> out;
  out.reserve(m_ActiveModules.size());
  for (const auto& entry : m_ActiveModules) out.push_back(entry.second.get());
  return out;
}

engine::Routine Controller::PostLoad() {
  for (Module* module : ModuleSnapshot()) co_await module->PostLoad();
}

engine::Routine Controller::OnSceneLoad(std::vector<std::any> /*data*/) { co_await END_OF_FRAME; }

void Controller::Start() { StartRoutine(RunStart()); }

engine::Routine Controller::RunStart() {
  // Reversed hierarchy order: where two views share a name or are both main, the later one wins.
  std::vector<UIView*> found = gameObject()->GetComponentsInChildren<UIView>(true);
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    (*it)->SetController(this);
    m_Views.emplace_back(*it);
  }
  // All views are shown before the first is hidden, and the OnAwake calls wait until both passes
  // are done.
  const std::vector<UIView*> views = Views();
  for (UIView* view : views) view->Show();
  for (UIView* view : views) {
    view->Hide();
    view->SetInit();
  }
  std::vector<engine::Ref<UIView>> mainViews;
  for (UIView* view : views) {
    view->OnAwake();
    if (view->IsMainUI()) mainViews.emplace_back(view);
  }
  // An OnStart may take several frames, in which views can be destroyed; hence the checked
  // references here and in mainViews.
  for (const engine::Ref<UIView>& view : m_Views) {
    if (view) co_await view->OnStart();
  }
  if (!mainViews.empty() && mainViews.front()) SwitchUI(mainViews.front().get());
  co_await END_OF_FRAME;
  m_HasStartFinished = true;
}

void Controller::Update() {
  const float delta = engine::Time::deltaTime();
  for (Module* module : ModuleSnapshot()) module->OnUpdate(delta);
  for (UIView* view : Views())
    if (view->IsOpen()) view->OnUpdate(delta);
}

void Controller::LateUpdate() {
  const float delta = engine::Time::deltaTime();
  for (Module* module : ModuleSnapshot()) module->OnLateUpdate(delta);
  for (UIView* view : Views())
    if (view->IsOpen()) view->OnLateUpdate(delta);
}

void Controller::OnDestroy() {
  for (Module* module : ModuleSnapshot()) module->OnComponentDestroy();
}

void Controller::OnGUI() {
  for (Module* module : ModuleSnapshot()) module->OnGUI();
}

std::vector<UIView*> Controller::Views() const {
  std::vector<UIView*> out;
  out.reserve(m_Views.size());
  for (const auto& view : m_Views)
    if (view) out.push_back(view.get());
  return out;
}

UIView* Controller::TopView() const { return m_UIStack.empty() ? nullptr : m_UIStack.back().get(); }

// With A and B on the stack, pushing C gives A, B, C and switching to C gives A, C. The new entry
// is added after OnEnter and Open, so within those hooks TopView does not yet return it.
void Controller::Push(UIView* view, bool replaceTop) {
  if (!view) {
    // Nothing can be pushed; the stack stays as it is.
    engine::Log::Warning("Pushing NULL popup");
    return;
  }
  UIView* top = TopView();
  if (top == view)
    throw std::logic_error("PushUI [" + view->gameObject()->name() + "] - Already top of the stack, ignoring...");
  // TopView is null for a destroyed view as well as for an empty stack, so emptiness is tested by
  // itself; a switch then still removes the dead entry.
  if (!m_UIStack.empty()) {
    if (top) {
      top->OnExit();
      top->Close();
    }
    if (replaceTop) m_UIStack.pop_back();
  }
  view->OnEnter();
  view->Open();
  m_UIStack.emplace_back(view);
}

void Controller::PushUI(UIView* view) { Push(view, false); }
void Controller::SwitchUI(UIView* view) { Push(view, true); }

void Controller::PopUI() {
  if (m_UIStack.empty()) throw std::out_of_range(kStackEmpty);
  engine::Ref<UIView> popped = m_UIStack.back();
  m_UIStack.pop_back();
  if (popped) {
    popped->OnExit();
    popped->Close();
  }
  if (m_UIStack.empty()) throw std::out_of_range(kStackEmpty);
  if (UIView* top = TopView()) {
    top->OnEnter();
    top->Open();
  }
}

void Controller::PushUI(const std::string& viewName) {
  if (UIView* view = GetView(viewName)) PushUI(view);
  else engine::Log::Error("Could not Find UI " + viewName);
}

UIView* Controller::GetView(const std::string& name) const {
  for (UIView* view : Views())
    if (view->gameObject()->name() == name) return view;
  return nullptr;
}

}  // namespace Pelleron::Core
