/*
 * Records lifecycle calls of several views as one flat list of strings, so that a test can compare
 * their order across views. The fixture owns the list and gives its address to each view it
 * creates. Stepping the harness then adds entries such as "Menu.OnUpdate".
 */
#pragma once
// A scene with a controller and views that write what happens to them into one trace.
#include <string>
#include <vector>

#include "framework/controller.h"
#include "framework/ui_view.h"
#include "platform/scene_object.h"
#include "platform/testing/harness.h"

namespace ViewTests {

class TracedView : public Pelleron::Core::UIView {
 public:
  explicit TracedView(std::vector<std::string>* trace) : m_trace(trace) {}
  std::string Tag() const { return gameObject()->parent() ? gameObject()->name() : "root"; }
  void Note(const std::string& what) { m_trace->push_back(Tag() + "." + what); }

  void OnEnter() override { Note("OnEnter"); }
  void OnExit() override { Note("OnExit"); }
  // The note comes before the base call, so whatever that call sets off is traced after it.
  void Show() override {
    Note("Show");
    UIView::Show();
  }
  void Hide() override {
    Note("Hide");
    UIView::Hide();
  }
  void OnAwake() override {
    Note("OnAwake");
    UIView::OnAwake();
  }
  engine::Routine OnStart() override {
    Note("OnStart begin");
    co_await engine::EndOfFrame{};
    Note("OnStart end");
  }
  void OnUpdate(float) override { Note("OnUpdate"); }
  void OnLateUpdate(float) override { Note("OnLateUpdate"); }

 private:
  // Not owned; it has to outlive the view.
  std::vector<std::string>* m_trace;
};

class SceneFixture {
 public:
  SceneFixture() {
    root = engine::SceneObject::Create("Scene");
    controller = root->AddComponent<Pelleron::Core::MainController>();
  }

  TracedView* View(const std::string& name, engine::SceneObject* parent = nullptr, bool main = false,
                   bool showOnLoad = false, bool active = true) {
    engine::SceneObject* object = engine::SceneObject::Create(name, parent ? parent : root);
    // Switched off before the component is added, so the view never sits on an active object.
    if (!active) object->SetActive(false);
    TracedView* view = object->AddComponent<TracedView>(&trace);
    view->m_IsMainUI = main;
    view->m_ShowOnLoad = showOnLoad;
    return view;
  }

  // Frames until the controller's start routine has ended.
  void Start() {
    // Gives up quietly after 20 frames.
    for (int i = 0; i < 20 && !controller->HasStartFinished(); ++i) harness.Step();
  }

  // Declared before the harness, so it is destroyed after it.
  std::vector<std::string> trace;
  engine::testing::Harness harness;
  engine::SceneObject* root = nullptr;
  Pelleron::Core::MainController* controller = nullptr;
};

}  // namespace ViewTests
