#pragma once
// Fills a game database from the data files of an asset bundle (the game's is "settings") and
// links it. The bundle must be registered; its text assets are read without loading it for good.
#include <string>

#include "data/game_database.h"

namespace Pelleron {

// False when a file was refused (each refusal is logged); the models that did load stay.
bool LoadSettingsBundle(GameDatabase& db, const std::string& bundle = "settings");

}  // namespace Pelleron
