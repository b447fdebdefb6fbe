#pragma once
// Plain-object service modules run by an event loop.
namespace Pelleron::Core {

class EventLoop;

class Module {
 public:
  virtual ~Module() = default;
  virtual void OnAwake() {}
  virtual void OnStart() {}
  virtual void OnUpdate(float /*delta*/) {}
  virtual void OnLateUpdate(float /*delta*/) {}
  // Called once at quit.
  virtual void OnDestroy() {}

  EventLoop* eventLoop = nullptr;
};

}  // namespace Pelleron::Core
