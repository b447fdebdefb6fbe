#pragma once
// The run's tags and physics layers, and which layers make contacts. Templates put their objects
// on these layers (Core::SceneObjectExtension::SetLayer with the index); the pair filter keeps a
// busy run's contacts to the pairs that mean something (a bullet and what it can hit, the player
// and what can kill or pay it).
namespace Pelleron::Content {

// Tags read by the run's contact handlers.
inline constexpr const char* kAttackableTag = "Attackable";    // enemies and bosses take hits
inline constexpr const char* kPlayerTag = "Player";            // the character's hit box
inline constexpr const char* kSceneAreaTag = "Scene";          // bullets leaving it are freed
inline constexpr const char* kCollectorTag = "PlayerCollector";  // collectables touching it are taken
inline constexpr const char* kHudTag = "HUD";                  // the root of the HUD scene

// Physics layers, by name and number. "Default" (0) holds the world's area, walls and everything
// not placed on one of these.
struct RunLayer {
  const char* name;
  int index;
};
inline constexpr RunLayer kCharacterLayer{"Character", 8};        // the player's hit box and collector
inline constexpr RunLayer kBountyLayer{"BountyEntity", 9};        // collectables (the magnet pulls them)
inline constexpr RunLayer kVfxLayer{"VFX", 10};                   // previews drawn in the front end
inline constexpr RunLayer kEnemyLayer{"Enemy", 11};               // formation enemies and bosses
inline constexpr RunLayer kPlayerBulletLayer{"PlayerBullet", 12};  // the player's bullets
inline constexpr RunLayer kEnemyBulletLayer{"EnemyBullet", 13};    // the bosses' bullets
inline constexpr RunLayer kMeteorLayer{"Meteor", 14};             // falling meteors
inline constexpr RunLayer kRunLayers[] = {kCharacterLayer, kBountyLayer,       kVfxLayer,   kEnemyLayer,
                                          kPlayerBulletLayer, kEnemyBulletLayer, kMeteorLayer};
// The sorting layers in drawing order.
inline constexpr const char* kSortingLayers[] = {"Default", "VFX"};

// Names the layers and sorting layers (definitions that stay for the process).
void NameRunLayers();
// The pair filter of the physics world; the world's settings start afresh at every engine reset,
// so this runs before each boot's first scene (RegisterRunLayers adds it as a start-up hook).
void ApplyRunLayerPairs();
// Whether colliders on these two layers make contacts in a run.
bool RunLayersTouch(int layerA, int layerB);
// Once per process: the names, and the pair filter as a start-up hook.
void RegisterRunLayers();

}  // namespace Pelleron::Content
