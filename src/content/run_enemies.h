#pragma once
// The run's dangers as templates: the formation "pf_simple_wave" (bundle "animations"), the boss
// "PF_QueenBoss" with its bullets, the health bars, and the meteor warning "meteor_spawner" with
// its meteor (bundle "shared").
#include <array>

#include "platform/math.h"

namespace Pelleron::Content {

inline constexpr const char* kFormationTemplate = "pf_simple_wave";
inline constexpr const char* kBossTemplate = "PF_QueenBoss";
inline constexpr const char* kMeteorWarningTemplate = "meteor_spawner";
inline constexpr const char* kMeteorTemplate = "pf_meteor";
inline constexpr const char* kEnemyBarTemplate = "PF_UIOverlay_Enemy";
inline constexpr const char* kBossBarTemplate = "PF_UIOverlay_Boss";
// Every bullet a boss skin fires, and the one of any other skin.
inline constexpr std::array<const char*, 4> kBossBulletTemplates = {"PF_Enemy_Bullet_1", "PF_Enemy_Bullet_3",
                                                                    "PF_Enemy_Bullet_4", "PF_Enemy_Bullet_6"};

// Five enemies abreast, each a hit box of kEnemySize, kEnemySpacing apart: the row fits the
// 7.2-wide world with room at both sides.
inline constexpr int kFormationSize = 5;
inline constexpr float kEnemySpacing = 1.4f;
inline constexpr engine::Vector2 kEnemySize{1.1f, 1.0f};
// The boss's hit box; its entrance ends 3.2 half heights below the top.
inline constexpr engine::Vector2 kBossSize{2.6f, 2.4f};
inline constexpr engine::Vector2 kMeteorSize{0.8f, 0.8f};
// The meteor falls under the world's gravity after the warning's push: with this mass the
// weakest push (15) adds 0.3 units per second over one 0.02 s step and the strongest (501) about
// 10, so harder meteors arrive visibly sooner.
inline constexpr float kMeteorMass = 1;
inline constexpr float kMeteorGravityScale = 1;

void RegisterRunEnemyTemplates();

}  // namespace Pelleron::Content
