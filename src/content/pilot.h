#pragma once
// The autoplay pilot: it reads the run and the screens to decide, and acts only through touches
// it injects before each frame, as a finger would. In a run it answers the tap prompt, steers
// under the nearest formation's cleared gap or weakest column, takes falling drops when nothing
// threatens that spot, and steps out of meteor warnings, meteors, boss volleys and enemies about
// to reach it. At the results it presses Retry (the loot prompt in the tutorial), declines the
// free-gold offer, and on the front end starts the next run with the play button.
//
// Its choices depend only on the game's state, so a seeded run repeats.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/component_list.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene_object.h"

namespace engine {
class Camera;
}
namespace Pelleron {
class Bounty;
class BulletBase;
class FallingComit;
class GenericEnemy;
class HUDController;
class IG_PlayableCharacter;
class Meteor;
class UIResultsScreen;
class UIRewardScreen;
}

namespace Pelleron::Content {

class Pilot {
 public:
  // The finger's speed across the screen, in world units a second.
  static constexpr float kFingerSpeed = 14;
  // A tapped control acts after its press has played, so the same control is not tapped again
  // sooner than this (seconds of real time).
  static constexpr double kRetapSeconds = 3.0;
  // The finger that steers and taps; far from the ones tests and the UI driver use.
  static constexpr int kFinger = 3;

  // What it has done, for the log and the tests.
  struct Counters {
    int taps = 0;          // controls and prompts tapped
    int dodges = 0;        // moves out of a threat's path
    int dropsChased = 0;   // drops it steered under
    int runsStarted = 0;   // play-button taps on the front end
  };

  // Looks at the game and injects the touches of the coming frame.
  void BeforeFrame();
  // Lifts the finger (the next frame sees it leave).
  void Release();

  const Counters& counters() const { return m_counters; }
  // The x the character is steered to, in world units, while a run is played.
  float targetX() const { return m_targetX; }
  bool steering() const { return m_steering; }

 private:
  // What is on the screen this frame, found in one pass over the watched components (active ones
  // only).
  struct View {
    std::vector<IG_PlayableCharacter*> players;
    std::vector<GenericEnemy*> enemies;
    std::vector<FallingComit*> warnings;
    std::vector<Meteor*> meteors;
    std::vector<BulletBase*> bullets;
    std::vector<Bounty*> drops;
    std::vector<HUDController*> huds;
    std::vector<UIRewardScreen*> offers;
    std::vector<UIResultsScreen*> results;
  };
  void Look();
  enum class Kind { None, Bullet, Enemy, Drop, Meteor, Warning, Player, Hud, Results, Offer };
  static int KindOf(engine::SceneComponent* c);
  // The components of the kinds above, taken in as they are made.
  engine::ComponentList m_watched{KindOf};
  // The first control or prompt that wants a tap, if any, with a name for the log.
  engine::SceneObject* ControlToTap(std::string* what);
  bool TapControl(engine::SceneObject* control, const std::string& what);
  void Steer(IG_PlayableCharacter& player);
  void Put(engine::Vector2 screen, bool began);

  Counters m_counters;
  // A tap's finger went down this frame; it lifts in the next.
  bool m_tapDown = false;
  engine::Vector2 m_tapAt;
  engine::Ref<engine::SceneObject> m_lastTapped;
  double m_lastTapAt = -1e9;
  // The steering finger is on the screen.
  bool m_steering = false;
  engine::Vector2 m_fingerAt;
  // Where the finger last asked the character to be, and for how many frames it has not been.
  float m_askedX = 0;
  int m_unfollowed = 0;
  float m_targetX = 0;
  // Whether the last choice stepped away from a threat (a dodge is counted once as it starts).
  bool m_dodging = false;
  engine::Ref<engine::SceneObject> m_chasedDrop;
  // Where each moving thing was last frame, to tell its speed.
  struct Seen {
    engine::Vector3 at;
    int64_t frame = 0;
  };
  std::unordered_map<const engine::SceneObject*, Seen> m_seen;
  std::unordered_map<const engine::SceneObject*, engine::Vector2> m_velocity;
  View m_view;
  // The camera the finger is read through, found again when the finger goes down.
  engine::Ref<engine::Camera> m_camera;
};

}  // namespace Pelleron::Content
