/*
 * Simulates an advert SDK: loading and showing draw their outcome from a seeded random source and
 * schedule reports that call the handlers later. Schedule sends a report either to a worker thread
 * on wall-clock time or to a queue that is emptied in a frame's input step. The three advert
 * classes are thin wrappers around AdCore, which keeps status and handlers under its own mutex.
 * Handlers are called with no lock held, so they may call back into the advert or the SDK. Reset
 * empties both queues and restores the defaults.
 */
#include "platform/ads_sdk.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <queue>
#include <random>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/read_file.h"
#include "platform/time.h"

namespace engine {
namespace ads_detail {

using Clock = std::chrono::steady_clock;

// A report whose handler throws is logged; the next one still comes.
void Deliver(const std::function<void()>& report) {
  // An exception that left the worker thread's function would end the whole process, so even
  // unknown types are caught here.
  try {
    report();
  } catch (const std::exception& e) {
    Log::Exception(std::string("Ads SDK: a report handler failed: ") + e.what());
  } catch (...) {
    Log::Exception("Ads SDK: a report handler failed");
  }
}

// The SDK's own thread: reports run there in the order they fall due (equal times in the order
// they were scheduled), one at a time.
class Scheduler {
 public:
  ~Scheduler() { Stop(); }

  void At(Clock::time_point due, std::function<void()> report) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push(Entry{due, m_nextSeq++, std::move(report)});
    // The worker starts with the first report and again with the first one after a Stop, which
    // leaves m_thread empty. It waits at the mutex until this call has finished.
    if (!m_thread.joinable()) m_thread = std::thread([this, generation = m_generation] { Run(generation); });
    m_wake.notify_one();
  }

  bool WaitUntilIdle(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // An empty queue is not enough, since a report is taken out before it runs. Calling this from
    // a report on the worker thread waits out the whole limit and returns false, because that
    // report itself counts as running.
    return m_idle.wait_for(lock, limit, [this] { return m_queue.empty() && !m_running; });
  }

  size_t Pending() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size() + (m_running ? 1 : 0);
  }

  void Stop() {
    // Queued reports are dropped and the thread is moved out under the lock, but joined outside
    // it: the worker needs the mutex to see the new generation and leave.
    std::thread worker;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_generation;
      m_queue = {};
      worker = std::move(m_thread);
      m_wake.notify_all();
    }
    if (!worker.joinable()) return;
    // A report that resets the SDK cannot wait for itself.
    if (worker.get_id() == std::this_thread::get_id())
      worker.detach();
    else
      worker.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    // A worker stopped in the middle of a report leaves without clearing this flag, so it is
    // cleared here and waiting callers are woken.
    m_running = false;
    m_idle.notify_all();
  }

 private:
  struct Entry {
    Clock::time_point due;
    uint64_t seq;
    std::function<void()> report;
    // With std::greater the queue keeps the smallest entry on top: the earliest due time, and for
    // equal times the lower sequence number.
    bool operator>(const Entry& other) const { return due != other.due ? due > other.due : seq > other.seq; }
  };

  // A worker stopped from its own report may still be finishing it when the next one starts; the
  // generation tells it to leave.
  void Run(uint64_t generation) {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (generation == m_generation) {
      if (m_queue.empty()) {
        m_idle.notify_all();
        // At and Stop both wake this wait; the loop then checks the generation and the queue
        // afresh.
        m_wake.wait(lock);
        continue;
      }
      // The due time is copied because a push during the wait can move the queue's entries. An
      // earlier report wakes the wait and becomes the new top.
      Clock::time_point due = m_queue.top().due;
      if (Clock::now() < due) {
        m_wake.wait_until(lock, due);
        continue;
      }
      // top() gives only const access, hence the cast. The move empties just the function; due and
      // seq, which order the queue, stay intact for pop.
      std::function<void()> report = std::move(const_cast<Entry&>(m_queue.top()).report);
      m_queue.pop();
      // Set under the same lock as the pop, so WaitUntilIdle cannot see an empty queue while this
      // report is still to run.
      m_running = true;
      lock.unlock();
      Deliver(report);
      report = nullptr;  // captured objects go on this thread, outside the lock
      lock.lock();
      // After a Stop the flag may already belong to a newer worker, so this one leaves without
      // touching it.
      if (generation != m_generation) break;
      m_running = false;
      if (m_queue.empty()) m_idle.notify_all();
    }
  }

  // Guards all the fields below it; both condition variables wait on it.
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> m_queue;
  uint64_t m_nextSeq = 0;
  bool m_running = false;
  uint64_t m_generation = 0;
  std::thread m_thread;
};

// Reports in step with the frames: due at engine real-time seconds, run on the main thread at the
// input step of the first frame that reaches them (equal times in the order scheduled).
class FrameScheduler {
 public:
  void At(double due, std::function<void()> report) {
    // No wake-up is needed, because RunDue looks at the queue once per frame.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push(Entry{due, m_nextSeq++, std::move(report)});
  }

  // Reports scheduled by the reports of this frame wait for the next one, even with no delay.
  void RunDue() {
    uint64_t generation;
    uint64_t lastSeq;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      generation = m_generation;
      // Marks the end of this frame's batch: with sequence numbers 0 to 2 queued the mark is 3,
      // and a report added by one of them gets 3 or more and is left for the next frame.
      lastSeq = m_nextSeq;
    }
    // The small margin lets a due time count as reached when floating-point rounding has put it
    // just past the frame's time.
    const double now = Time::realtimeSinceStartup() + 1e-6;
    for (;;) {
      std::function<void()> report;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A changed generation means that a report called Clear, which ends the pass even if new
        // reports were queued since.
        if (generation != m_generation || m_queue.empty() || m_queue.top().due > now || m_queue.top().seq >= lastSeq)
          return;
        report = std::move(const_cast<Entry&>(m_queue.top()).report);
        m_queue.pop();
        ++m_running;
      }
      Deliver(report);
      report = nullptr;
      std::lock_guard<std::mutex> lock(m_mutex);
      --m_running;
    }
  }

  size_t Pending() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A report being run has left the queue, so it is counted separately.
    return m_queue.size() + m_running;
  }

  void Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_running is left alone: a report that resets the SDK is still running, and RunDue subtracts
    // it afterwards.
    ++m_generation;
    m_queue = {};
  }

 private:
  struct Entry {
    double due;
    uint64_t seq;
    std::function<void()> report;
    bool operator>(const Entry& other) const { return due != other.due ? due > other.due : seq > other.seq; }
  };
  std::mutex m_mutex;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> m_queue;
  uint64_t m_nextSeq = 0;
  uint64_t m_generation = 0;
  size_t m_running = 0;
};

struct Settings {
  // Guards behaviour, random and configuration; the atomic flags are read and written without it.
  std::mutex mutex;
  std::atomic<bool> inStep{false};
  AdsSdk::Behaviour behaviour;
  std::mt19937_64 random{AdsSdk::Behaviour{}.seed};
  AdRequestConfiguration configuration;
  std::atomic<bool> initialized{false};
  std::atomic<bool> muted{false};
  std::atomic<bool> pauseOnBackground{false};
};

// One object, so the thread stops before the settings its reports touch go away at exit.
struct Sdk {
  Sdk() {
    // Registered once, since Get builds the only object on first use. Until then no frame step and
    // no reset hook exist.
    Engine::AddResetHook(ResetStep::AdsSdk, [] { AdsSdk::Reset(); });
    Engine::AddSystem(FrameStep::Input, "ads-sdk", [this] { frames.RunDue(); });
  }
  // Members are destroyed in reverse order, the frame queue first, so the thread is stopped before
  // any of them goes.
  ~Sdk() { scheduler.Stop(); }
  Settings settings;
  Scheduler scheduler;
  FrameScheduler frames;
};

Sdk& Get() {
  static Sdk sdk;
  return sdk;
}
Settings& AdsConfig() { return Get().settings; }
Scheduler& Sched() { return Get().scheduler; }

// A chance in [0, 1) from the seeded source, the same on every standard library.
double Draw() {
  // The caller must hold the settings mutex. The shift leaves 53 bits, the precision of a double,
  // so the result is at most 1 - 2^-53: a rate of 1 always succeeds and a rate of 0 never does.
  return static_cast<double>(AdsConfig().random() >> 11) * 0x1.0p-53;
}

// When a report falls due: a wall-clock time for the SDK's thread, or engine seconds in step with
// the frames.
struct Due {
  Clock::time_point wall;
  double frame = 0;
};

Due After(double seconds) {
  // Both clocks are filled in, so the choice between thread and frames can wait until Schedule.
  return {Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)),
          Time::realtimeSinceStartup() + seconds};
}

Due Later(const Due& from, double seconds) {
  // Counts from an earlier due time instead of from now, so the gap between two reports is exactly
  // the given seconds.
  return {from.wall + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)),
          from.frame + seconds};
}

void Schedule(const Due& due, std::function<void()> report) {
  // The mode is read when a report is scheduled. Reports queued before a switch stay in the queue
  // they were put in.
  if (AdsConfig().inStep)
    Get().frames.At(due.frame, std::move(report));
  else
    Sched().At(due.wall, std::move(report));
}

// A load goes from New through Loading to Loaded, or back to New without a fill, and showing leads
// to Shown. Destroyed is final: loads, shows and new handlers are ignored from then on.
enum class AdStatus { New, Loading, Loaded, Shown, Destroyed };

// One slot per event, so setting a handler again replaces the earlier one.
struct Handlers {
  std::function<void()> loaded, opening, closed;
  std::function<void(const AdError&)> failedToLoad, failedToShow;
  std::function<void(const AdReward&)> reward;
  std::function<void(const AdValue&)> paid;
};

// What the three kinds of advert share: their handlers and where they are in their life.
struct AdCore : std::enable_shared_from_this<AdCore> {
  enum class Kind { Interstitial, Rewarded, RewardedInterstitial };
  explicit AdCore(Kind k) : kind(k) {}

  // Only the two rewarded kinds can give a reward in Show.
  const Kind kind;
  mutable std::mutex mutex;
  AdStatus status = AdStatus::New;
  Handlers handlers;

  // The member argument is a pointer to a field of Handlers, such as &Handlers::loaded, so one
  // function serves all the events.
  template <class Member, class F>
  void Set(Member member, F handler) {
    std::lock_guard<std::mutex> lock(mutex);
    if (status != AdStatus::Destroyed) handlers.*member = std::move(handler);
  }
  AdStatus Status() const {
    std::lock_guard<std::mutex> lock(mutex);
    return status;
  }
  // Copies the handler under the lock and calls it outside, unless the advert was destroyed.
  template <class Member, class... Args>
  void Fire(Member member, const Args&... args) {
    // Working on a copy lets a handler replace itself or destroy the advert while it runs, without
    // freeing the function being called.
    std::remove_reference_t<decltype(handlers.*member)> handler;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (status == AdStatus::Destroyed) return;
      handler = handlers.*member;
    }
    if (handler) handler(args...);
  }

  // Schedules the load report. Without answers of its own the report goes to the handlers.
  void Load(std::function<void()> onFilled = nullptr, std::function<void(const AdError&)> onEmpty = nullptr);
  // Marks the advert shown and schedules the show's reports.
  void Show(std::function<void(const AdReward&)> showReward);
};

void AdCore::Load(std::function<void()> onFilled, std::function<void(const AdError&)> onEmpty) {
  double delay;
  bool filled;
  {
    // The result is decided now, not when the report runs: with a fillRate of 0.8 a draw of 0.35
    // fills and 0.9 does not. This lock is released before the advert's own is taken, so the two
    // are never nested.
    std::lock_guard<std::mutex> lock(AdsConfig().mutex);
    delay = AdsConfig().behaviour.loadDelay;
    filled = Draw() < AdsConfig().behaviour.fillRate;
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (status == AdStatus::Destroyed) return;
    // Loading again while an advert is ready makes it not ready until the new report arrives.
    status = AdStatus::Loading;
  }
  // Every report holds the advert's core, so it may be dropped by its owner meanwhile.
  auto self = shared_from_this();
  Schedule(After(delay), [self, filled, onFilled = std::move(onFilled), onEmpty = std::move(onEmpty)] {
    {
      std::lock_guard<std::mutex> lock(self->mutex);
      // When two loads overlap, the first report moves the status on and the second is dropped
      // here, as is a report for a destroyed advert.
      if (self->status != AdStatus::Loading) return;
      self->status = filled ? AdStatus::Loaded : AdStatus::New;
    }
    const AdError noFill{kAdErrorNoFill, "No fill."};
    if (filled)
      onFilled ? onFilled() : self->Fire(&Handlers::loaded);
    else
      onEmpty ? onEmpty(noFill) : self->Fire(&Handlers::failedToLoad, noFill);
  });
}

void AdCore::Show(std::function<void(const AdReward&)> showReward) {
  bool wasLoaded;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (status == AdStatus::Destroyed) return;
    // Test and change happen under one lock, so a load can be shown once; a second Show gets the
    // not-ready error.
    wasLoaded = status == AdStatus::Loaded;
    if (wasLoaded) status = AdStatus::Shown;
  }
  AdsSdk::Behaviour b;
  bool fails = false;
  {
    std::lock_guard<std::mutex> lock(AdsConfig().mutex);
    b = AdsConfig().behaviour;
    // Nothing is drawn for an advert that is not ready, so such a call does not shift the seeded
    // sequence for later ones.
    if (wasLoaded) fails = Draw() < b.showFailureRate;
  }
  const Due opened = After(b.showDelay);
  // Failures are reported after the same showDelay as an opening. A ready advert whose show fails
  // keeps the status Shown and has to be loaded again.
  if (!wasLoaded || fails) {
    AdError error = wasLoaded ? AdError{kAdErrorShowFailed, "The advert could not be shown."}
                              : AdError{kAdErrorNotReady, "The advert is not ready to be shown."};
    Schedule(opened, [self = shared_from_this(), error] { self->Fire(&Handlers::failedToShow, error); });
    return;
  }
  auto self = shared_from_this();
  // Opening and payment share one report, so no other report is delivered between them.
  Schedule(opened, [self] {
    self->Fire(&Handlers::opening);
    self->Fire(&Handlers::paid, AdValue{1500, "USD"});
  });
  // With a showDelay of 1 and a watchTime of 5 the advert opens after 1 s and closes after 6 s.
  const Due closed = Later(opened, b.watchTime);
  const bool rewarded = kind != Kind::Interstitial && b.viewerFinishes;
  const AdReward reward{"Reward", 1};
  // A callback given to Show takes the reward in place of the handler.
  auto giveReward = [self, showReward, reward] {
    if (showReward)
      showReward(reward);
    else
      self->Fire(&Handlers::reward, reward);
  };
  // Reward and close fall due at the same moment, so their order comes from the sequence numbers,
  // that is, from the order of these calls.
  if (rewarded && !b.rewardAfterClose) Schedule(closed, giveReward);
  Schedule(closed, [self] { self->Fire(&Handlers::closed); });
  if (rewarded && b.rewardAfterClose) Schedule(closed, giveReward);
}

}  // namespace ads_detail

using ads_detail::AdCore;
using ads_detail::AdStatus;
using ads_detail::Handlers;

// ---- AdsSdk ----

void AdsSdk::SetBehaviour(const Behaviour& behaviour) {
  std::lock_guard<std::mutex> lock(ads_detail::AdsConfig().mutex);
  ads_detail::AdsConfig().behaviour = behaviour;
  // Reseeding restarts the random sequence, even when the behaviour is the same as before.
  ads_detail::AdsConfig().random.seed(behaviour.seed);
}

AdsSdk::Behaviour AdsSdk::behaviour() {
  std::lock_guard<std::mutex> lock(ads_detail::AdsConfig().mutex);
  return ads_detail::AdsConfig().behaviour;
}

bool AdsSdk::LoadBehaviourFile(const std::string& path) {
  const std::string prefix = "Ads simulation settings " + path + ": ";
  std::string text;
  const FileRead read = ReadWholeFile(path, text);
  // The settings file is optional, so a missing one counts as success and changes nothing.
  if (read == FileRead::Missing) return true;
  if (read == FileRead::Failed) {
    Log::Error(prefix + "cannot be read");
    return false;
  }
  auto parsed = ReadJsonText<nlohmann::ordered_json>(text);
  if (!parsed.ok()) {
    Log::Error(prefix + "not JSON: " + parsed.Describe());
    return false;
  }
  const nlohmann::ordered_json& json = parsed.value;
  if (!json.is_object()) {
    Log::Error(prefix + "not a JSON object");
    return false;
  }
  // Values are collected in a copy and applied only at the end, so a file with one bad entry
  // changes nothing. Keys the file leaves out keep their current values.
  Behaviour b = behaviour();
  struct Number {
    const char* key;
    double* value;
    double max;
  };
  const Number numbers[] = {
      {"initDelay", &b.initDelay, 3600}, {"loadDelay", &b.loadDelay, 3600}, {"showDelay", &b.showDelay, 3600},
      {"watchTime", &b.watchTime, 3600}, {"fillRate", &b.fillRate, 1},     {"showFailureRate", &b.showFailureRate, 1},
  };
  for (const Number& n : numbers) {
    if (!json.contains(n.key)) continue;
    const auto& v = json[n.key];
    // Both ends of the range are allowed: a fillRate of 1 passes, while 1.5 or a negative number
    // rejects the whole file.
    if (!v.is_number() || !(v.get<double>() >= 0) || v.get<double>() > n.max) {
      Log::Error(prefix + "\"" + n.key + "\" must be a number from 0 to " + std::to_string(static_cast<int>(n.max)));
      return false;
    }
    *n.value = v.get<double>();
  }
  struct Flag {
    const char* key;
    bool* value;
  };
  const Flag flags[] = {{"viewerFinishes", &b.viewerFinishes}, {"rewardAfterClose", &b.rewardAfterClose}};
  for (const Flag& f : flags) {
    if (!json.contains(f.key)) continue;
    if (!json[f.key].is_boolean()) {
      Log::Error(prefix + "\"" + f.key + "\" must be true or false");
      return false;
    }
    *f.value = json[f.key].get<bool>();
  }
  if (json.contains("seed")) {
    // A negative number and one written with a fraction, such as 2.0, are both refused.
    if (!json["seed"].is_number_unsigned()) {
      Log::Error(prefix + "\"seed\" must be a whole number of 0 or more");
      return false;
    }
    b.seed = json["seed"].get<uint64_t>();
  }
  SetBehaviour(b);
  return true;
}

void AdsSdk::SetInStepWithFrames(bool inStep) {
  ads_detail::Get();  // the frame step is installed with the SDK
  ads_detail::AdsConfig().inStep = inStep;
}
bool AdsSdk::inStepWithFrames() { return ads_detail::AdsConfig().inStep; }

void AdsSdk::SetRequestConfiguration(const AdRequestConfiguration& configuration) {
  std::lock_guard<std::mutex> lock(ads_detail::AdsConfig().mutex);
  ads_detail::AdsConfig().configuration = configuration;
}

AdRequestConfiguration AdsSdk::requestConfiguration() {
  std::lock_guard<std::mutex> lock(ads_detail::AdsConfig().mutex);
  return ads_detail::AdsConfig().configuration;
}

void AdsSdk::Initialize(std::function<void(const AdInitializationStatus&)> completion) {
  // A bad settings file is logged but does not stop the initialization, which goes on with the
  // values already in force.
  LoadBehaviourFile(Application::persistentDataPath() + "/" + kSettingsFileName);
  ads_detail::Schedule(ads_detail::After(behaviour().initDelay), [completion = std::move(completion)] {
    // Set before the completion runs, so code called from there already sees the SDK as
    // initialized.
    ads_detail::AdsConfig().initialized = true;
    if (completion) completion(AdInitializationStatus{true});
  });
}

bool AdsSdk::isInitialized() { return ads_detail::AdsConfig().initialized; }
void AdsSdk::SetApplicationMuted(bool muted) { ads_detail::AdsConfig().muted = muted; }
bool AdsSdk::applicationMuted() { return ads_detail::AdsConfig().muted; }
void AdsSdk::SetiOSAppPauseOnBackground(bool pause) { ads_detail::AdsConfig().pauseOnBackground = pause; }
bool AdsSdk::iOSAppPauseOnBackground() { return ads_detail::AdsConfig().pauseOnBackground; }

// Covers the worker thread only: reports waiting for a frame are not waited for, though
// pendingReports counts them.
bool AdsSdk::WaitUntilIdle(std::chrono::milliseconds limit) { return ads_detail::Sched().WaitUntilIdle(limit); }
size_t AdsSdk::pendingReports() { return ads_detail::Sched().Pending() + ads_detail::Get().frames.Pending(); }

void AdsSdk::Reset() {
  // The queues are emptied first, so an Initialize report still waiting cannot set the initialized
  // flag again after it is cleared below.
  ads_detail::Sched().Stop();
  ads_detail::Get().frames.Clear();
  ads_detail::AdsConfig().inStep = false;
  SetBehaviour(Behaviour{});
  SetRequestConfiguration(AdRequestConfiguration{});
  ads_detail::AdsConfig().initialized = false;
  ads_detail::AdsConfig().muted = false;
  ads_detail::AdsConfig().pauseOnBackground = false;
}

// ---- InterstitialAd ----

InterstitialAd::InterstitialAd(std::string adUnitId)
    : m_adUnitId(std::move(adUnitId)), m_core(std::make_shared<AdCore>(AdCore::Kind::Interstitial)) {}

std::shared_ptr<InterstitialAd> InterstitialAd::Create(const std::string& adUnitId) {
  return std::shared_ptr<InterstitialAd>(new InterstitialAd(adUnitId));
}

// The request is not used; the result comes through the loaded or failed-to-load handler.
void InterstitialAd::LoadAd(const AdRequest&) { m_core->Load(); }
bool InterstitialAd::IsLoaded() const { return m_core->Status() == AdStatus::Loaded; }
void InterstitialAd::Show() { m_core->Show(nullptr); }
void InterstitialAd::Destroy() {
  // Declared before the lock, so the old handlers are destroyed after the mutex is released.
  // Objects they captured may then call the advert from their destructors without a deadlock.
  Handlers dropped;
  std::lock_guard<std::mutex> lock(m_core->mutex);
  m_core->status = AdStatus::Destroyed;
  std::swap(dropped, m_core->handlers);
}
void InterstitialAd::OnAdLoaded(std::function<void()> h) { m_core->Set(&Handlers::loaded, std::move(h)); }
void InterstitialAd::OnAdFailedToLoad(std::function<void(const AdError&)> h) { m_core->Set(&Handlers::failedToLoad, std::move(h)); }
void InterstitialAd::OnAdOpening(std::function<void()> h) { m_core->Set(&Handlers::opening, std::move(h)); }
void InterstitialAd::OnAdFailedToShow(std::function<void(const AdError&)> h) { m_core->Set(&Handlers::failedToShow, std::move(h)); }
void InterstitialAd::OnAdClosed(std::function<void()> h) { m_core->Set(&Handlers::closed, std::move(h)); }
void InterstitialAd::OnPaidEvent(std::function<void(const AdValue&)> h) { m_core->Set(&Handlers::paid, std::move(h)); }

// ---- RewardedAd ----

RewardedAd::RewardedAd(std::string adUnitId)
    : m_adUnitId(std::move(adUnitId)), m_core(std::make_shared<AdCore>(AdCore::Kind::Rewarded)) {}

std::shared_ptr<RewardedAd> RewardedAd::Create(const std::string& adUnitId) {
  return std::shared_ptr<RewardedAd>(new RewardedAd(adUnitId));
}

void RewardedAd::LoadAd(const AdRequest&) { m_core->Load(); }
bool RewardedAd::IsLoaded() const { return m_core->Status() == AdStatus::Loaded; }
// Without a callback of its own the reward goes to the handler set by OnUserEarnedReward.
void RewardedAd::Show() { m_core->Show(nullptr); }
void RewardedAd::OnAdLoaded(std::function<void()> h) { m_core->Set(&Handlers::loaded, std::move(h)); }
void RewardedAd::OnAdFailedToLoad(std::function<void(const AdError&)> h) { m_core->Set(&Handlers::failedToLoad, std::move(h)); }
void RewardedAd::OnAdOpening(std::function<void()> h) { m_core->Set(&Handlers::opening, std::move(h)); }
void RewardedAd::OnAdFailedToShow(std::function<void(const AdError&)> h) { m_core->Set(&Handlers::failedToShow, std::move(h)); }
void RewardedAd::OnUserEarnedReward(std::function<void(const AdReward&)> h) { m_core->Set(&Handlers::reward, std::move(h)); }
void RewardedAd::OnAdClosed(std::function<void()> h) { m_core->Set(&Handlers::closed, std::move(h)); }
void RewardedAd::OnPaidEvent(std::function<void(const AdValue&)> h) { m_core->Set(&Handlers::paid, std::move(h)); }

// ---- RewardedInterstitialAd ----

RewardedInterstitialAd::RewardedInterstitialAd(std::string adUnitId)
    : m_adUnitId(std::move(adUnitId)), m_core(std::make_shared<AdCore>(AdCore::Kind::RewardedInterstitial)) {}

void RewardedInterstitialAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
  std::shared_ptr<RewardedInterstitialAd> ad(new RewardedInterstitialAd(adUnitId));
  // Both answers need the callback but only one will run, so they share it instead of each holding
  // a copy.
  auto shared = std::make_shared<LoadCallback>(std::move(callback));
  // The success answer captures the advert, which keeps it alive until the callback receives it.
  // On failure the callback gets no advert and a pointer to the error that is valid only during
  // the call.
  ad->m_core->Load(
      [ad, shared] {
        if (*shared) (*shared)(ad, nullptr);
      },
      [shared](const AdError& e) {
        if (*shared) (*shared)(nullptr, &e);
      });
}
bool RewardedInterstitialAd::IsLoaded() const { return m_core->Status() == AdStatus::Loaded; }
// The reward goes to this callback at the end of the show; with an empty one it falls back to the
// reward handler, which this class has no setter for here.
void RewardedInterstitialAd::Show(std::function<void(const AdReward&)> userRewardCallback) {
  m_core->Show(std::move(userRewardCallback));
}
// Presented and dismissed are this class's terms for the shared opening and closed events.
void RewardedInterstitialAd::OnAdPresented(std::function<void()> h) { m_core->Set(&Handlers::opening, std::move(h)); }
void RewardedInterstitialAd::OnAdFailedToPresent(std::function<void(const AdError&)> h) { m_core->Set(&Handlers::failedToShow, std::move(h)); }
void RewardedInterstitialAd::OnAdDismissed(std::function<void()> h) { m_core->Set(&Handlers::closed, std::move(h)); }
void RewardedInterstitialAd::OnPaidEvent(std::function<void(const AdValue&)> h) { m_core->Set(&Handlers::paid, std::move(h)); }

}  // namespace engine
