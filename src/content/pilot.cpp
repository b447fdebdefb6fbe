#include "content/pilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "app/app.h"
#include "framework/swiper_input.h"
#include "frontend/frontend_controller.h"
#include "frontend/results_screen.h"
#include "ingame/bounty.h"
#include "ingame/bullet.h"
#include "ingame/generic_enemy.h"
#include "ingame/hud_controller.h"
#include "ingame/in_game_controller.h"
#include "ingame/meteor.h"
#include "ingame/player_character.h"
#include "ingame/simple_wave.h"
#include "ingame/world_info.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/event_system.h"
#include "platform/graphic.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/pointer_events.h"
#include "platform/screen.h"
#include "platform/testing/ui_driver.h"
#include "platform/time.h"

namespace Pelleron::Content {
namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// The front end's play button, as a finger finds it.
constexpr const char* kPlayButton = "FrontendController/Canvas/UIFrontEndMain/Start";

// Candidate places for the character, this far apart across the world.
constexpr float kCellWidth = 0.1f;
// Threats further ahead than this (seconds) are not weighed.
constexpr float kHorizon = 2.2f;
// A threat this close in time (seconds) is a wall: the finger does not cross it.
constexpr float kImminent = 0.3f;
// Room kept between the character's box and a threat's.
constexpr float kMargin = 0.2f;
// A fall speed assumed for a thing seen for the first time (world units a second).
constexpr float kAssumedFall = 4;
// The character is not following the finger when it stays this far from where the finger asked
// for, this many frames in a row.
constexpr float kFollowTolerance = 0.05f;
constexpr int kUnfollowedFrames = 10;
// A position that jumped further than this in one frame was a pooled object taken again.
constexpr float kJump = 2;

// Costs of a place: a threat in its way, the distance from here, the distance from the aim, a
// drop in reach (a gain).
constexpr float kThreatCost = 100;
constexpr float kDistanceCost = 0.4f;
constexpr float kAimCost = 1.5f;
constexpr float kDropGain = 6;

bool Live(const SceneObject* o) { return o && o->activeInHierarchy(); }

// Something that may hit the character: a box moving at a speed.
struct Threat {
  Vector2 at;
  Vector2 half;
  Vector2 velocity;
};

// Where a threat crosses the character's line: the span of x it covers (widened by both boxes)
// and when it gets there; false when it never does within the horizon.
bool Crossing(const Threat& t, Vector2 player, Vector2 playerHalf, float* minX, float* maxX, float* when) {
  const float gapTop = (t.at.y - t.half.y) - (player.y + playerHalf.y);    // above the character
  const float gapBottom = (t.at.y + t.half.y) - (player.y - playerHalf.y);  // below once past
  if (gapBottom < 0) return false;                                          // already past
  float enter = 0;
  float leave = kHorizon;
  if (gapTop > 0) {
    if (t.velocity.y >= -1e-3f) return false;  // not coming down
    enter = gapTop / -t.velocity.y;
    if (enter > kHorizon) return false;
  }
  if (t.velocity.y < -1e-3f) leave = std::min(kHorizon, gapBottom / -t.velocity.y);
  const float x0 = t.at.x + t.velocity.x * enter;
  const float x1 = t.at.x + t.velocity.x * leave;
  const float reach = t.half.x + playerHalf.x + kMargin;
  *minX = std::min(x0, x1) - reach;
  *maxX = std::max(x0, x1) + reach;
  *when = enter;
  return true;
}

Vector2 BoxHalf(const SceneObject* o, Vector2 fallback) {
  if (const auto* box = o->GetComponent<engine::BoxCollider2D>()) {
    const Vector3 scale = o->transform().lossyScale();
    return {std::abs(box->size().x * scale.x) * 0.5f, std::abs(box->size().y * scale.y) * 0.5f};
  }
  return fallback;
}

// A touch of the pilot's finger in the coming frame.
void Inject(engine::TouchPhase phase, Vector2 at, Vector2 delta = {}) {
  engine::Touch t;
  t.fingerId = Pilot::kFinger;
  t.position = at;
  t.deltaPosition = delta;
  t.phase = phase;
  engine::Input::InjectTouch(t);
}

}  // namespace

void Pilot::Put(Vector2 screen, bool began) {
  const Vector2 delta = began ? Vector2{} : screen - m_fingerAt;
  const bool still = delta.x == 0 && delta.y == 0;
  Inject(began ? engine::TouchPhase::Began : still ? engine::TouchPhase::Stationary : engine::TouchPhase::Moved, screen,
         delta);
  m_fingerAt = screen;
}

void Pilot::Release() {
  if (!m_steering && !m_tapDown) return;
  Inject(engine::TouchPhase::Ended, m_tapDown ? m_tapAt : m_fingerAt);
  m_steering = false;
  m_tapDown = false;
}

int Pilot::KindOf(engine::SceneComponent* c) {
  // First match wins, in the order of the view's lists.
  const Kind kind = engine::ComponentCast<BulletBase>(c)             ? Kind::Bullet
                    : engine::ComponentCast<GenericEnemy>(c)         ? Kind::Enemy
                    : engine::ComponentCast<Bounty>(c)               ? Kind::Drop
                    : engine::ComponentCast<Meteor>(c)               ? Kind::Meteor
                    : engine::ComponentCast<FallingComit>(c)         ? Kind::Warning
                    : engine::ComponentCast<IG_PlayableCharacter>(c) ? Kind::Player
                    : engine::ComponentCast<HUDController>(c)        ? Kind::Hud
                    : engine::ComponentCast<UIResultsScreen>(c)      ? Kind::Results
                    : engine::ComponentCast<UIRewardScreen>(c)       ? Kind::Offer
                                                                     : Kind::None;
  return static_cast<int>(kind);
}

void Pilot::Look() {
  m_view = {};
  for (const engine::ComponentList::Entry& entry : m_watched.Active()) {
    engine::SceneComponent* c = entry.component;
    auto keep = [c](auto& list) {
      using T = std::remove_pointer_t<typename std::remove_reference_t<decltype(list)>::value_type>;
      list.push_back(engine::ComponentCast<T>(c));
    };
    switch (static_cast<Kind>(entry.kind)) {
      case Kind::Bullet: keep(m_view.bullets); break;
      case Kind::Enemy: keep(m_view.enemies); break;
      case Kind::Drop: keep(m_view.drops); break;
      case Kind::Meteor: keep(m_view.meteors); break;
      case Kind::Warning: keep(m_view.warnings); break;
      case Kind::Player: keep(m_view.players); break;
      case Kind::Hud: keep(m_view.huds); break;
      case Kind::Results: keep(m_view.results); break;
      case Kind::Offer: keep(m_view.offers); break;
      case Kind::None: break;
    }
  }
}

SceneObject* Pilot::ControlToTap(std::string* what) {
  // The run's "tap to start" prompt.
  for (HUDController* hud : m_view.huds) {
    SceneObject* prompt = hud->m_OnboardingTapToStart.get();
    if (Live(prompt)) {
      *what = "the tap prompt";
      return prompt;
    }
  }
  // The free-gold offer is declined.
  for (UIRewardScreen* offer : m_view.offers) {
    if (!Live(offer->gameObject()) || !offer->IsShown() || !Live(offer->m_ChoiceGroup.get())) continue;
    if (SceneObject* cancel = offer->m_ChoiceGroup->Find("Cancel"); Live(cancel)) {
      *what = "Cancel on the free-gold offer";
      return cancel;
    }
  }
  for (UIResultsScreen* results : m_view.results) {
    if (!Live(results->gameObject()) || !results->IsShown() || results->requesting()) continue;
    // In the tutorial the loot prompt is the way out.
    if (SceneObject* loot = results->m_LootOnboarding.get(); Live(loot)) {
      *what = "the loot prompt";
      for (SceneObject* o = loot; o;) {
        if (engine::EventSystem::HandlerOf<engine::IPointerClickHandler>(o)) return o;
        SceneObject* next = nullptr;
        for (SceneObject* child : o->children())
          if (Live(child)) {
            next = child;
            break;
          }
        o = next;
      }
      return loot;
    }
    if (SceneObject* retry = results->m_RetryButton.get(); Live(retry)) {
      *what = "Retry";
      return retry;
    }
  }
  const FrontendController* frontend = FrontendController::Instance();
  if (frontend && frontend->HasStartFinished() && frontend->canRaid() && !frontend->startingGame() &&
      frontend->popupCount() == 0 && frontend->StackSize() == 1) {
    if (SceneObject* play = engine::Engine::Find(kPlayButton)) {
      *what = "Start on the front end";
      return play;
    }
  }
  return nullptr;
}

bool Pilot::TapControl(SceneObject* control, const std::string& what) {
  const double now = engine::Time::realtimeSinceStartup();
  if (m_lastTapped.get() == control && now - m_lastTapAt < kRetapSeconds) return false;
  if (!engine::testing::UiDriver::CanTap(control)) return false;
  Release();
  m_tapAt = engine::EventSystem::ScreenRect(control->transform()).center();
  Inject(engine::TouchPhase::Began, m_tapAt);
  m_tapDown = true;
  m_lastTapped = control;
  m_lastTapAt = now;
  ++m_counters.taps;
  if (what == "Start on the front end") ++m_counters.runsStarted;
  engine::Log::Info("Autoplay: tapped " + what);
  return true;
}

void Pilot::BeforeFrame() {
  if (m_tapDown) {  // the tap's finger lifts where it went down
    Release();
    return;
  }
  Look();
  std::string what;
  if (SceneObject* control = ControlToTap(&what)) {
    if (TapControl(control, what)) return;
  }
  IG_PlayableCharacter* player = nullptr;
  for (IG_PlayableCharacter* c : m_view.players)
    if (Live(c->gameObject()) && c->IsAlive()) {
      player = c;
      break;
    }
  if (player && (!m_steering || !m_camera || !m_camera->isActiveAndEnabled())) m_camera = engine::Camera::main();
  // A finger already down when the run's input comes on is never seen to go down: it stays lifted
  // until then, and the steering starts with a fresh touch.
  App* app = App::getInstance();
  const auto* run = app ? dynamic_cast<const InGameController*>(app->GetController()) : nullptr;
  const bool inputOff = run && run->Input() && !run->Input()->IsEnabled();
  if (!player || !m_camera || engine::Time::timeScale() == 0 || inputOff) {
    Release();
    m_seen.clear();
    m_velocity.clear();
    return;
  }
  Steer(*player);
}

void Pilot::Steer(IG_PlayableCharacter& player) {
  const int64_t frame = engine::Time::frameCount();
  const float dt = std::max(engine::Time::deltaTime(), 1e-4f);
  // The speed of a thing from where it was last frame.
  std::unordered_map<const SceneObject*, Seen> seen;
  std::unordered_map<const SceneObject*, Vector2> velocities;
  auto velocityOf = [&](const SceneObject* o) {
    const Vector3 at = o->transform().position();
    seen[o] = {at, frame};
    // A body the physics moves says its speed.
    if (const auto* body = o->GetComponent<engine::Rigidbody2D>();
        body && body->bodyType() == engine::RigidbodyType2D::Dynamic) {
      const Vector2 v = body->velocity();
      if (v.x != 0 || v.y != 0) return velocities[o] = v;
    }
    auto it = m_seen.find(o);
    auto last = m_velocity.find(o);
    Vector2 v = last != m_velocity.end() ? last->second : Vector2{0, -kAssumedFall};
    // A frame without a physics step leaves things where they were: their speed is as before.
    if (it != m_seen.end() && it->second.frame == frame - 1) {
      const Vector3 moved = at - it->second.at;
      const bool still = moved.x == 0 && moved.y == 0;
      if (!still && std::abs(moved.x) < kJump && std::abs(moved.y) < kJump) v = {moved.x / dt, moved.y / dt};
    }
    velocities[o] = v;
    return v;
  };

  const Vector3 p3 = player.transform().position();
  const Vector2 playerAt{p3.x, p3.y};
  const Vector2 size = player.GetWorldSize();
  const Vector2 playerHalf{std::max(size.x * 0.5f, 0.25f), std::max(size.y * 0.5f, 0.25f)};
  const bool rampage = player.rampage();

  std::vector<Threat> threats;
  // Enemies not yet shot down, and the nearest formation coming: its cleared gap or its weakest
  // column is the aim.
  float aimX = std::numeric_limits<float>::quiet_NaN();
  float nearestRow = std::numeric_limits<float>::infinity();
  const std::vector<GenericEnemy*>& enemies = m_view.enemies;
  for (GenericEnemy* e : enemies) {
    SceneObject* o = e->gameObject();
    if (!Live(o) || !e->IsAlive()) continue;
    const Vector3 at = o->transform().position();
    const Vector2 half{std::max(e->HalfWidth(), 0.2f), std::max(e->HalfHeight(), 0.2f)};
    SceneObject* mover = e->formation() ? e->formation()->gameObject() : o;
    const Vector2 v = velocityOf(mover);
    if (!rampage) threats.push_back({{at.x, at.y}, half, v});
    const float above = at.y - half.y - (playerAt.y + playerHalf.y);
    if (above > 0 && above < nearestRow) nearestRow = above;
  }
  if (std::isfinite(nearestRow)) {
    // The row at that height: its enemies alive and its cleared columns.
    IG_SimpleWave* row = nullptr;
    GenericEnemy* single = nullptr;
    for (GenericEnemy* e : enemies) {
      if (!Live(e->gameObject()) || !e->IsAlive()) continue;
      const float above = e->transform().position().y - std::max(e->HalfHeight(), 0.2f) - (playerAt.y + playerHalf.y);
      if (std::abs(above - nearestRow) > 1e-4f) continue;
      row = e->formation();
      single = e;
      break;
    }
    if (row) {
      float bestGap = std::numeric_limits<float>::infinity();
      float weakestHealth = std::numeric_limits<float>::infinity();
      float weakestX = 0;
      for (const auto& ref : row->children()) {
        GenericEnemy* e = ref.get();
        if (!e) continue;
        const float x = e->transform().position().x;
        if (!e->IsAlive() || !Live(e->gameObject())) {
          if (std::abs(x - playerAt.x) < std::abs(bestGap - playerAt.x)) bestGap = x;
        } else if (e->health() < weakestHealth ||
                   (e->health() == weakestHealth && std::abs(x - playerAt.x) < std::abs(weakestX - playerAt.x))) {
          weakestHealth = e->health();
          weakestX = x;
        }
      }
      aimX = std::isfinite(bestGap) ? bestGap : weakestX;
    } else if (single) {
      aimX = single->transform().position().x;  // a lone enemy: the boss
    }
  }

  // Meteor warnings that have stopped following (the drop comes at their x), and meteors.
  for (FallingComit* w : m_view.warnings) {
    if (!Live(w->gameObject()) || !w->Running() || w->Following()) continue;
    Vector2 half{0.3f, 0.3f};
    if (SceneObject* meteor = w->m_MeteorTemplate.get())
      if (const Meteor* m = meteor->GetComponent<Meteor>()) {
        const Vector2 s = m->GetWorldSize();
        if (s.x > 0) half = {s.x * 0.5f, std::max(s.y * 0.5f, 0.2f)};
      }
    // Dropped from above the world, it covers the whole column soon after.
    threats.push_back({{w->transform().position().x, playerAt.y + playerHalf.y + half.y}, half, {0, -1}});
  }
  for (Meteor* m : m_view.meteors) {
    if (!Live(m->gameObject()) || !m->IsAlive()) continue;
    const Vector2 s = m->GetWorldSize();
    const Vector3 at = m->transform().position();
    threats.push_back({{at.x, at.y}, {std::max(s.x * 0.5f, 0.2f), std::max(s.y * 0.5f, 0.2f)}, velocityOf(m->gameObject())});
  }
  // Bullets flying down: the boss's volleys.
  for (BulletBase* b : m_view.bullets) {
    if (!Live(b->gameObject()) || !b->IsAliveAndEnabled() || b->velocity().y >= 0) continue;
    const Vector3 at = b->transform().position();
    threats.push_back({{at.x, at.y}, BoxHalf(b->gameObject(), {0.15f, 0.15f}), b->velocity()});
  }

  // Places across the world the character can stand at.
  const float left = WorldInfo::left + playerHalf.x;
  const float right = WorldInfo::right - playerHalf.x;
  const int cells = std::max(1, static_cast<int>(std::floor((right - left) / kCellWidth)) + 1);
  auto cellX = [&](int i) { return cells == 1 ? playerAt.x : left + (right - left) * static_cast<float>(i) / static_cast<float>(cells - 1); };
  std::vector<float> cost(static_cast<size_t>(cells), 0);
  std::vector<bool> wall(static_cast<size_t>(cells), false);
  for (const Threat& t : threats) {
    float minX = 0, maxX = 0, when = 0;
    if (!Crossing(t, playerAt, playerHalf, &minX, &maxX, &when)) continue;
    const float weight = kThreatCost * (1 - when / kHorizon);
    for (int i = 0; i < cells; ++i) {
      const float x = cellX(i);
      if (x < minX || x > maxX) continue;
      cost[static_cast<size_t>(i)] += weight;
      if (when < kImminent) wall[static_cast<size_t>(i)] = true;
    }
  }
  // Drops on their way down, in reach of a place.
  SceneObject* drop = nullptr;
  std::vector<SceneObject*> dropAt(static_cast<size_t>(cells), nullptr);
  for (Bounty* b : m_view.drops) {
    SceneObject* o = b->gameObject();
    if (!Live(o)) continue;
    const Vector3 at = o->transform().position();
    if (at.y < playerAt.y - playerHalf.y) continue;  // already past
    const float reach = std::max(b->HalfWidth(), 0.2f) + playerHalf.x * 0.5f;
    for (int i = 0; i < cells; ++i)
      if (std::abs(cellX(i) - at.x) <= reach && !dropAt[static_cast<size_t>(i)]) dropAt[static_cast<size_t>(i)] = o;
  }

  int here = 0;
  for (int i = 0; i < cells; ++i)
    if (std::abs(cellX(i) - playerAt.x) < std::abs(cellX(here) - playerAt.x)) here = i;
  // The finger does not cross a wall; standing in one, every place is open.
  int from = 0, to = cells - 1;
  if (!wall[static_cast<size_t>(here)]) {
    from = here;
    while (from > 0 && !wall[static_cast<size_t>(from - 1)]) --from;
    to = here;
    while (to < cells - 1 && !wall[static_cast<size_t>(to + 1)]) ++to;
  }
  int best = here;
  float bestCost = std::numeric_limits<float>::infinity();
  for (int i = from; i <= to; ++i) {
    const float x = cellX(i);
    float c = cost[static_cast<size_t>(i)] + kDistanceCost * std::abs(x - playerAt.x);
    if (std::isfinite(aimX)) c += kAimCost * std::abs(x - aimX);
    if (dropAt[static_cast<size_t>(i)] && cost[static_cast<size_t>(i)] == 0) c -= kDropGain;
    if (c < bestCost - 1e-4f) {
      bestCost = c;
      best = i;
    }
  }
  m_targetX = cellX(best);
  const bool dodging = cost[static_cast<size_t>(here)] > 0 && cost[static_cast<size_t>(best)] < cost[static_cast<size_t>(here)];
  if (dodging && !m_dodging) ++m_counters.dodges;
  m_dodging = dodging;
  drop = cost[static_cast<size_t>(best)] == 0 ? dropAt[static_cast<size_t>(best)] : nullptr;
  if (drop && drop != m_chasedDrop.get()) ++m_counters.dropsChased;
  m_chasedDrop = drop;
  m_seen = std::move(seen);
  m_velocity = std::move(velocities);

  // The finger moves towards the place at its speed, below the character, clear of the controls.
  engine::Camera* camera = m_camera.get();
  const float step = kFingerSpeed * dt;
  const float nextX = playerAt.x + std::clamp(m_targetX - playerAt.x, -step, step);
  const Vector3 screen = camera->WorldToScreenPoint({nextX, playerAt.y - playerHalf.y, 0});
  // A finger that went down while the run took no touches is not followed: it lifts and goes
  // down again.
  m_unfollowed = m_steering && std::abs(playerAt.x - m_askedX) > kFollowTolerance ? m_unfollowed + 1 : 0;
  if (m_unfollowed >= kUnfollowedFrames) {
    Release();
    m_unfollowed = 0;
    return;
  }
  m_askedX = nextX;
  const bool began = !m_steering;
  // Only where it goes down can the finger press a control; moved onto one, it presses nothing.
  Vector2 at{screen.x, began ? std::max(screen.y, 4.0f) : m_fingerAt.y};
  for (int tries = 0; began && tries < 8; ++tries) {
    engine::Graphic* hit = engine::EventSystem::RaycastTop(at);
    if (!hit || (!engine::EventSystem::HandlerOf<engine::IPointerDownHandler>(hit->gameObject()) &&
                 !engine::EventSystem::HandlerOf<engine::IPointerClickHandler>(hit->gameObject())))
      break;
    at.y += static_cast<float>(engine::Screen::height()) * 0.05f;
  }
  Put(at, began);
  m_steering = true;
}

}  // namespace Pelleron::Content
