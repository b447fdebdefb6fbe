#pragma once
// The mobile advertising SDK, simulated. Like a real one it starts with a completion, loads
// interstitial, rewarded and rewarded-interstitial adverts per advert unit, shows them, and
// reports every outcome later on a thread of its own (never on the caller's thread, never inside
// the call that caused it). Callers must bring those reports back to their own thread.
//
// What the simulated network does is its behaviour (AdsSdk::Behaviour): how long each step takes
// (real seconds, counted by the SDK's own clock, not the engine's), how often a load fills, how
// often a show fails, and whether the viewer watches a rewarded advert to its end. The default
// fills, shows and rewards every advert. Chances are drawn from a seeded source in the order of
// the calls that need them, so a given sequence of calls always has the same outcomes.
//
// For the program the behaviour can come from "ads_simulation.json" in the persistent folder
// (read when the SDK is initialised), e.g.
//   {"fillRate": 0.8, "showFailureRate": 0.1, "viewerFinishes": true, "loadDelay": 1.5, "seed": 7}
// Members left out keep their current values.
//
// In step with the frames (SetInStepWithFrames, for a repeatable run) the delays are seconds of the
// engine's real-time clock and the reports come on the main thread, at the input step of the first
// frame that reaches them: nothing then depends on the wall clock or on thread timing.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

struct AdError {
  int code = 0;
  std::string message;
};

struct AdReward {
  std::string type;
  double amount = 0;
};

// What an impression earned the publisher.
struct AdValue {
  int64_t valueMicros = 0;
  std::string currencyCode;
};

// A plain advert request: no keywords or targeting.
struct AdRequest {};

struct AdRequestConfiguration {
  bool sameAppKeyEnabled = false;
};

struct AdInitializationStatus {
  bool ready = true;
};

// The error codes the simulated network reports.
enum AdErrorCode {
  kAdErrorNoFill = 3,
  kAdErrorNotReady = 10,    // shown before it loaded, after it was shown, or after destroy
  kAdErrorShowFailed = 11,  // the network could not present a loaded advert
};

class AdsSdk {
 public:
  struct Behaviour {
    double initDelay = 0.1;    // initialise -> completion
    double loadDelay = 0.25;   // load -> loaded or failed to load
    double showDelay = 0.05;   // show -> opening or failed to show
    double watchTime = 0.5;    // opening -> (reward) -> closed
    double fillRate = 1.0;     // chance that a load fills
    double showFailureRate = 0.0;  // chance that a loaded advert fails to show
    bool viewerFinishes = true;    // a rewarded advert is watched to its end and earns its reward
    bool rewardAfterClose = false; // the reward report comes after the close report
    uint64_t seed = 1;
  };

  static constexpr const char* kSettingsFileName = "ads_simulation.json";

  // Applies to every load and show requested from now on; reseeds the chance source.
  static void SetBehaviour(const Behaviour& behaviour);
  static Behaviour behaviour();
  // Reads the members present in the settings file over the current behaviour. False (and an
  // error line) when the file is there but unreadable; true when it is absent or applied.
  static bool LoadBehaviourFile(const std::string& path);

  // Off by default and after a reset. Reports already due to the SDK's thread stay there.
  static void SetInStepWithFrames(bool inStep);
  static bool inStepWithFrames();

  static void SetRequestConfiguration(const AdRequestConfiguration& configuration);
  static AdRequestConfiguration requestConfiguration();
  // Starts the SDK (reading the settings file of the persistent folder first); the completion
  // comes on the SDK's thread.
  static void Initialize(std::function<void(const AdInitializationStatus&)> completion);
  static bool isInitialized();
  static void SetApplicationMuted(bool muted);
  static bool applicationMuted();
  static void SetiOSAppPauseOnBackground(bool pause);
  static bool iOSAppPauseOnBackground();

  // Tests: waits (at most `limit` of real time) until no report is due or being delivered.
  // Reports with a delay still ahead count as not idle. False when the limit passed first.
  // Reports in step with the frames come only with the frames, so they are not waited for.
  static bool WaitUntilIdle(std::chrono::milliseconds limit = std::chrono::milliseconds(2000));
  // Reports queued or being delivered (those in step with the frames among them).
  static size_t pendingReports();

  // Back to a fresh process: the SDK's thread stops (after the report it is delivering), queued
  // reports are dropped, behaviour and settings return to their defaults (free-running). The
  // engine's reset runs this.
  static void Reset();
};

namespace ads_detail {
class Scheduler;
struct AdCore;
}  // namespace ads_detail

// Handlers are set from any thread and called on the SDK's thread; one that throws is logged.
class InterstitialAd {
 public:
  static std::shared_ptr<InterstitialAd> Create(const std::string& adUnitId);

  const std::string& adUnitId() const { return m_adUnitId; }
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  void Show();
  // No report of this advert is delivered afterwards.
  void Destroy();

  void OnAdLoaded(std::function<void()> handler);
  void OnAdFailedToLoad(std::function<void(const AdError&)> handler);
  void OnAdOpening(std::function<void()> handler);
  void OnAdFailedToShow(std::function<void(const AdError&)> handler);
  void OnAdClosed(std::function<void()> handler);
  void OnPaidEvent(std::function<void(const AdValue&)> handler);

 private:
  explicit InterstitialAd(std::string adUnitId);
  std::string m_adUnitId;
  std::shared_ptr<ads_detail::AdCore> m_core;
};

class RewardedAd {
 public:
  static std::shared_ptr<RewardedAd> Create(const std::string& adUnitId);

  const std::string& adUnitId() const { return m_adUnitId; }
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  void Show();

  void OnAdLoaded(std::function<void()> handler);
  void OnAdFailedToLoad(std::function<void(const AdError&)> handler);
  void OnAdOpening(std::function<void()> handler);
  void OnAdFailedToShow(std::function<void(const AdError&)> handler);
  void OnUserEarnedReward(std::function<void(const AdReward&)> handler);
  void OnAdClosed(std::function<void()> handler);
  void OnPaidEvent(std::function<void(const AdValue&)> handler);

 private:
  explicit RewardedAd(std::string adUnitId);
  std::string m_adUnitId;
  std::shared_ptr<ads_detail::AdCore> m_core;
};

// Loaded through the SDK: the load answer hands over a loaded advert or an error.
class RewardedInterstitialAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, const AdError* error)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);

  const std::string& adUnitId() const { return m_adUnitId; }
  bool IsLoaded() const;
  // The reward callback is called on the SDK's thread when the viewer earns the reward.
  void Show(std::function<void(const AdReward&)> userRewardCallback);

  void OnAdPresented(std::function<void()> handler);
  void OnAdFailedToPresent(std::function<void(const AdError&)> handler);
  void OnAdDismissed(std::function<void()> handler);
  void OnPaidEvent(std::function<void(const AdValue&)> handler);

 private:
  explicit RewardedInterstitialAd(std::string adUnitId);
  std::string m_adUnitId;
  std::shared_ptr<ads_detail::AdCore> m_core;
};

}  // namespace engine
