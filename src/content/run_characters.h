#pragma once
// The run's player side: a character template per character and skin (bundle "animations"), a
// bullet template per character number "PF_Bullet_NN" with the sprites of the character's bullet
// atlas, and the bullets' trail effects (bundle "shared").
#include <string>
#include <vector>

namespace Pelleron::Content {

struct RunCharacter {
  std::string character;  // the character's id in the data
  int gameID = 0;         // its number: the bullet template "PF_Bullet_NN"
  std::vector<std::string> skins;
};

// Every character with a run template, in the data's order.
const std::vector<RunCharacter>& RunCharacters();

// "pf_character_<id>" and, for a skin, "pf_character_<skin>" (the skin id starts with the
// character's).
std::string RunCharacterTemplate(const std::string& characterOrSkin);
// "PF_Bullet_NN", NN the character number in two digits.
std::string BulletTemplateName(int gameID);
// "bullet_<id>_atlas" of bundle "shared".
std::string BulletAtlasName(const std::string& character);
// The trail effects a weapon attaches to its bullets, by name.
const std::vector<std::string>& TrailTemplates();

// The sizes a run plays with, in world units of the 7.2 x 12.8 world.
inline constexpr float kCharacterHitWidth = 0.6f, kCharacterHitHeight = 0.7f;
inline constexpr float kCollectorWidth = 0.74f, kCollectorHeight = 2;

void RegisterRunCharacterTemplates();

}  // namespace Pelleron::Content
