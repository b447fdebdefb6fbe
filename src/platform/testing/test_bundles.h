#pragma once
// The packed test bundles: the build packs tests/fixtures/bundles/<name>/ like the game's own
// bundles, into a streaming-assets folder of its own. Hand it to a harness:
//   engine::testing::Harness h(engine::testing::WithTestBundles());
// Bundles: "localisation" (the language table "localisation"), "settings" (two text assets, one
// in a sub-folder), "shared" (templates "pf_fixture", "VFX_Manager", "level_forest" and
// "level_sea", sprites "logo_00" and "logo_01", atlases "ui_atlas" and "skin_atlas", audio clips "theme" (12.5 s),
// "blip" (0.5 s) and "silent" (0 s), text "default_save"), "fonts" (on "shared": SDF fonts
// "Title SDF" and "Plain SDF", legacy font "Body", four "Title SDF ..." materials) and "levels"
// (on "shared": scene "fixture_level") and "animations" (templates "pf_anim_fixture",
// "PF_TestCharacter" and the collectables of the loot: the four coins, "pf_coin_2", "pf_coin_3",
// "pf_magnet", "pf_doubleTake", "pf_tripleTake", "pf_rampage", the formation "pf_simple_wave")
// and "mode_original" (scene "mode_original").
#include <string>

#include "platform/testing/harness.h"

namespace engine::testing {

// The options with the test bundles as the streaming-assets folder.
HarnessOptions WithTestBundles(HarnessOptions options = {});

// The streaming-assets folder of the packed test bundles.
std::string TestBundlesPath();
// The folder holding the bundle files and "Android.json".
std::string TestBundlesFolder();

}  // namespace engine::testing
