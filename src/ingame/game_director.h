#pragma once
// The run's static event hub: pause and resume, the fatal hit and the end of the death sequence,
// kills, combos, the level change, formations, collected bounties, weapon changes and rampages,
// plus the shared rampage flag. The run's controller empties it when it is destroyed, so no
// listener of one run survives into the next.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace Pelleron {

class GenericEnemy;
class Bounty;
class IG_PlayerWeapon;
// The weapon's firing patterns (one, two or three bullets a volley); the weapon's
// `WeaponBehaviour::Types`.
enum class WeaponBehaviourTypes : int { Single = 0, DoubleTake = 1, TripleTake = 2 };

enum class DeathReason { Punch = 0, Metallic = 1, UnderWater = 2, Water = 3 };

// Names one added listener, so exactly that one can be removed again.
struct HubListener {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

namespace detail {
// One count for every event, so a handle can never name another event's listener.
inline uint64_t NextHubListenerId() {
  static uint64_t s_next = 0;
  return ++s_next;
}
}  // namespace detail

template <class... Args>
class HubEvent {
 public:
  using Callback = std::function<void(Args...)>;

  // With an owner (a component or scene object) the listener is skipped once the owner is
  // destroyed: entities never unsubscribe before the hub is emptied. Without one it lives until
  // removed or until the hub is emptied.
  HubListener Add(const engine::Object* owner, Callback callback) {
    Entry entry;
    entry.id = detail::NextHubListenerId();
    entry.owned = owner != nullptr;
    if (owner) entry.ownerLife = owner->life();
    entry.callback = std::make_shared<Callback>(std::move(callback));
    m_entries.push_back(std::move(entry));
    return {m_entries.back().id};
  }
  HubListener Add(Callback callback) { return Add(nullptr, std::move(callback)); }

  void Remove(HubListener listener) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
      if (it->id == listener.id) {
        m_entries.erase(it);
        return;
      }
  }

  // Calls the listeners as they stood when the raise began, in the order added.
  void Raise(Args... args) const {
    if (m_entries.empty()) return;
    std::vector<Entry> snapshot = m_entries;
    for (const Entry& entry : snapshot) {
      if (entry.owned && !(entry.ownerLife && entry.ownerLife->alive)) continue;
      if (*entry.callback) (*entry.callback)(args...);
    }
  }

  void Clear() { m_entries.clear(); }
  size_t listenerCount() const { return m_entries.size(); }

 private:
  struct Entry {
    uint64_t id = 0;
    bool owned = false;
    std::shared_ptr<engine::ObjectLife> ownerLife;
    std::shared_ptr<Callback> callback;
  };
  std::vector<Entry> m_entries;
};

class GameDirector {
 public:
  static inline HubEvent<> GamePaused;
  static inline HubEvent<> GameResumed;
  static inline HubEvent<DeathReason> GameFatalAttack;
  static inline HubEvent<> GameFataFinished;
  static inline HubEvent<> OnGameStart;
  static inline HubEvent<> OnGameOver;
  static inline HubEvent<> OnGameRestart;
  static inline HubEvent<GenericEnemy*> OnEnemyKilled;
  static inline HubEvent<int, int> OnCombo;  // previous, current
  static inline HubEvent<float> OnNextLevel;  // duration of the transition
  static inline HubEvent<> OnWaveStarted;
  static inline HubEvent<bool, GenericEnemy*> OnWaveComplete;  // destroyed by the player, last enemy
  static inline HubEvent<Bounty*> GameCollectBounty;
  static inline HubEvent<IG_PlayerWeapon*, WeaponBehaviourTypes, WeaponBehaviourTypes>
      PlayerBehaviourChanged;  // weapon, previous, current
  static inline HubEvent<bool, float> OnSpecialRampage;  // on, duration
  static inline bool IsRampaging = false;

  // Empties every event and clears the rampage flag.
  static void Reset();
};

}  // namespace Pelleron
