#pragma once
// Routines: C++20 coroutines that resume on later frames. A routine runs on a host component and
// stops with it (host deactivated or destroyed) or through StopRoutine.
//
//   engine::Routine Blink(Ref<Image> image) {
//     co_await engine::WaitSeconds{0.5f};
//     co_await engine::EndOfFrame{};
//     co_await OtherRoutine();      // runs the other routine to its end
//   }
//   component->StartRoutine(Blink(image));
//
// A routine's frame outlives the call that made it: take arguments by value (or as Ref<>), never
// capture locals by reference in a lambda coroutine. WaitUntil and WaitWhile are awaited by name
// (see below).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class SceneComponent;

enum class WaitKind { None, NextFrame, EndOfFrame, ScaledSeconds, RealSeconds, Until, While };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;                 // ScaledSeconds / RealSeconds: the clock value to reach
  std::function<bool()> predicate;  // Until / While
  int64_t frame = 0;                // frame in which the wait began
  uint64_t tick = 0;                // engine step counter when the wait began
};

struct RoutineRoot;

class Routine {
 public:
  struct promise_type {
    RoutineRoot* root = nullptr;
    std::coroutine_handle<> continuation;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : m_handle(h) {}
  Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (m_handle) m_handle.destroy();
      m_handle = std::exchange(o.m_handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (m_handle) m_handle.destroy();
  }

  bool valid() const { return static_cast<bool>(m_handle); }
  Handle release() { return std::exchange(m_handle, {}); }

  // Awaiting a routine runs it as a child; the parent resumes when the child ends.
  bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
  void await_resume() const noexcept {}

 private:
  Handle m_handle;
};

// Identifies a started routine so it can be stopped; a default value names none.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
void SuspendOn(std::coroutine_handle<Routine::promise_type> h, WaitState wait);
}

// The awaitable waits.
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
struct NextFrame : WaitBase {
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
};
struct EndOfFrame : WaitBase {
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
};
struct WaitSeconds : WaitBase {  // scaled time
  float seconds = 0;
  explicit WaitSeconds(float s) : seconds(s) {}
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
};
struct WaitRealSeconds : WaitBase {  // unscaled time
  float seconds = 0;
  explicit WaitRealSeconds(float s) : seconds(s) {}
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
};
// GCC 12 destroys a lambda written inside a co_await expression twice, so these two waits can
// only be awaited by name:
//   auto ready = engine::WaitUntil([=] { return done; });
//   co_await ready;
// For the same reason, never pass a lambda straight into a routine call that is awaited.
struct WaitUntil : WaitBase {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  WaitUntil& operator co_await() & { return *this; }
  WaitUntil& operator co_await() && = delete;
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
};
struct WaitWhile : WaitBase {
  std::function<bool()> predicate;
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  WaitWhile& operator co_await() & { return *this; }
  WaitWhile& operator co_await() && = delete;
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
};

}  // namespace engine
