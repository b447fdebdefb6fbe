/*
 * Checks how asset bundles are opened, listed, searched and unloaded, using prepared bundles from
 * the test folder. Each test opens the bundles it needs, by the fixture's blocking Load or by an
 * asynchronous request, and asks them for assets by name and type. Asynchronous requests finish
 * when the harness steps a frame, so those tests look at the request both before and after a step.
 * The last test follows assets beyond the life of their bundle, through references that turn false
 * once the asset is destroyed.
 */
#include <gtest/gtest.h>

#include "platform/asset_bundle.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"

using namespace engine;
namespace et = engine::testing;

namespace {

class AssetBundleTest : public ::testing::Test {
 protected:
  // Callers check the result before using it, since a bundle that can't be opened comes back as
  // null.
  std::shared_ptr<AssetBundle> Load(const std::string& name) {
    return AssetBundle::LoadFromFile(et::TestBundlesFolder() + "/" + name);
  }
  et::Harness harness{et::WithTestBundles()};
};

TEST_F(AssetBundleTest, ListsEveryAssetByLowerCasePathAndLeavesScenesOut) {
  auto settings = Load("settings");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->name(), "settings");
  // The whole path is lower-cased, folders included, and subfolders stay part of it. The asset's
  // own name() keeps its case, as the next test shows.
  EXPECT_EQ(settings->GetAllAssetNames(), (std::vector<std::string>{"assets/bundles/settings/alphadatamodel.txt",
                                                                     "assets/bundles/settings/nested/betadatamodel.txt"}));
  auto shared = Load("shared");
  ASSERT_TRUE(shared);
  // The vectors are compared in order, so an asset added to the shared bundle needs an entry here
  // at the right position. Assets that are declared rather than stored as files are listed too,
  // with an extension for their kind, such as .sprite or .template.
  EXPECT_EQ(shared->GetAllAssetNames(),
            (std::vector<std::string>{"assets/bundles/shared/default_save.txt", "assets/bundles/shared/logo_00.sprite",
                                      "assets/bundles/shared/logo_01.sprite",
                                      "assets/bundles/shared/ui_atlas.spriteatlas",
                                      "assets/bundles/shared/skin_atlas.spriteatlas",
                                      "assets/bundles/shared/bullet_atlas.spriteatlas",
                                      "assets/bundles/shared/theme.audioclip", "assets/bundles/shared/blip.audioclip",
                                      "assets/bundles/shared/silent.audioclip", "assets/bundles/shared/pf_fixture.template",
                                      "assets/bundles/shared/vfx_manager.template",
                                      "assets/bundles/shared/level_forest.template",
                                      "assets/bundles/shared/level_sea.template",
                                      "assets/bundles/shared/pf_bullet_03.template",
                                      "assets/bundles/shared/pf_testcharacter.template",
                                      "assets/bundles/shared/cartoonfiretorchintenseblue.template",
                                      "assets/bundles/shared/magicmissileblue.template",
                                      "assets/bundles/shared/magicmissilesoftblue.template",
                                      "assets/bundles/shared/pf_uioverlay_enemy.template",
                                      "assets/bundles/shared/pf_uioverlay_boss.template",
                                      "assets/bundles/shared/pf_uioverlay_nested.template",
                                      "assets/bundles/shared/pf_uioverlay_plain.template",
                                      "assets/bundles/shared/pf_enemy_bullet_1.template",
                                      "assets/bundles/shared/pf_enemy_bullet_4.template",
                                      "assets/bundles/shared/meteor_spawner.template",
                                      "assets/bundles/shared/pf_simple_wave.template",
                                      "assets/bundles/shared/pf_queenboss.template"}));
  auto levels = Load("levels");
  ASSERT_TRUE(levels);
  // A bundle can hold nothing but scenes: they are reported by their own calls and do not count as
  // assets.
  EXPECT_TRUE(levels->GetAllAssetNames().empty());
  EXPECT_EQ(levels->GetAllScenePaths(), std::vector<std::string>{"fixture_level"});
  EXPECT_TRUE(levels->HasScene("fixture_level"));
}

TEST_F(AssetBundleTest, FindsAnAssetByPathFileNameOrNameWhateverTheCaseAndOnlyOfTheAskedType) {
  auto settings = Load("settings");
  ASSERT_TRUE(settings);
  // The same asset is found by bare name, by file name with extension and by full path, in mixed,
  // lower or upper case.
  for (const char* name : {"BetaDataModel", "betadatamodel", "betadatamodel.txt",
                           "assets/bundles/settings/nested/betadatamodel.txt", "ASSETS/BUNDLES/SETTINGS/NESTED/BETADATAMODEL.TXT"}) {
    TextAsset* text = settings->LoadAsset<TextAsset>(name);
    ASSERT_NE(text, nullptr) << name;
    EXPECT_EQ(text->name(), "BetaDataModel");
    EXPECT_EQ(text->text(), "{\"beta\": 2}\n");
  }
  // Near misses must fail: an empty name, a folder, the start of a name, and a partial path. A
  // path matches when it is complete, not when it is merely the tail of one.
  for (const char* name : {"", "nested", "Beta", "nested/betadatamodel"}) EXPECT_EQ(settings->LoadAsset<TextAsset>(name), nullptr) << name;
  // The type filters the match: the wrong type gives null even though the name exists, while the
  // base type Asset accepts it. The AssetKind overload follows the same rule.
  EXPECT_EQ(settings->LoadAsset<Sprite>("BetaDataModel"), nullptr);
  EXPECT_NE(settings->LoadAsset<Asset>("BetaDataModel"), nullptr);
  EXPECT_NE(settings->LoadAsset("BetaDataModel", AssetKind::Text), nullptr);
  EXPECT_EQ(settings->LoadAsset("BetaDataModel", AssetKind::Font), nullptr);
}

TEST_F(AssetBundleTest, TypedAssetsCarryTheirDeclaredProperties) {
  auto shared = Load("shared");
  auto fonts = Load("fonts");
  ASSERT_TRUE(shared && fonts);
  EXPECT_EQ(shared->LoadAllAssets<SpriteAtlas>().size(), 3u);
  EXPECT_EQ(shared->LoadAsset<Sprite>("logo_00")->size(), Vector2(256, 128));
  EXPECT_FLOAT_EQ(shared->LoadAsset<AudioClip>("theme")->length(), 12.5f);
  EXPECT_EQ(shared->LoadAsset<Template>("pf_fixture")->name(), "pf_fixture");

  SpriteAtlas* atlas = shared->LoadAsset<SpriteAtlas>("ui_atlas");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->spriteCount(), 2);
  Sprite* gold = atlas->GetSprite("icon_gold");
  ASSERT_NE(gold, nullptr);
  // The atlas hands out a copy, marked by the "(Clone)" suffix, and gives the same copy when asked
  // again, so the pointers below are equal.
  EXPECT_EQ(gold->name(), "icon_gold(Clone)");
  EXPECT_EQ(gold->size(), Vector2(64, 48));
  EXPECT_EQ(atlas->GetSprite("icon_gold"), gold);
  EXPECT_EQ(atlas->GetSprite("missing"), nullptr);

  auto* title = fonts->LoadAsset<SdfFont>("Title SDF");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(title->material(), nullptr);
  // The font points at the very object a load by name returns, so a change to one is seen through
  // the other.
  EXPECT_EQ(title->material(), fonts->LoadAsset<Material>("Title SDF Regular"));
  auto* plain = fonts->LoadAsset<SdfFont>("Plain SDF");
  ASSERT_NE(plain->material(), nullptr);
  // This font's material takes its name from the font, with " Material" appended.
  EXPECT_EQ(plain->material()->name(), "Plain SDF Material");
  EXPECT_EQ(fonts->LoadAsset<SdfFont>("Body"), nullptr);
  EXPECT_NE(fonts->LoadAsset<LegacyFont>("Body"), nullptr);
  // Body is a legacy font and the other two are SDF fonts; asking for the base type Font finds all
  // three.
  EXPECT_EQ(fonts->LoadAllAssets<Font>().size(), 3u);
  Material* bold = fonts->LoadAsset<Material>("Title SDF Bold");
  EXPECT_FLOAT_EQ(bold->GetFloat("_FaceDilate"), 0.3f);
  EXPECT_EQ(bold->GetColor("_FaceColor"), Color(1, 0.8f, 0.2f, 1));
  // A property the bundle does not declare is reported as absent, not as present with a default
  // value.
  EXPECT_FALSE(bold->HasProperty("_OutlineWidth"));
}

TEST_F(AssetBundleTest, SubAssetsAreTheAtlasSpritesAndAFontsOwnMaterial) {
  auto shared = Load("shared");
  auto fonts = Load("fonts");
  // The main asset comes first and its sprites follow. Here they bear their plain names, unlike
  // the "(Clone)" copies from GetSprite.
  auto atlas = shared->LoadAssetWithSubAssets("ui_atlas");
  ASSERT_EQ(atlas.size(), 3u);
  EXPECT_EQ(atlas[0]->kind(), AssetKind::SpriteAtlas);
  EXPECT_EQ(atlas[1]->name(), "icon_gold");
  EXPECT_EQ(atlas[2]->name(), "icon_pearl");
  auto logo = shared->LoadAssetWithSubAssets("logo_00");
  ASSERT_EQ(logo.size(), 1u);
  EXPECT_EQ(logo[0]->kind(), AssetKind::Sprite);
  EXPECT_EQ(fonts->LoadAssetWithSubAssets("Plain SDF").size(), 2u);
  // An unknown name gives an empty list, not a list holding null.
  EXPECT_TRUE(shared->LoadAssetWithSubAssets("missing").empty());
}

TEST_F(AssetBundleTest, AsynchronousLoadsFinishInALaterFrame) {
  auto request = AssetBundle::LoadFromFileAsync(et::TestBundlesFolder() + "/shared");
  EXPECT_FALSE(request->isDone());
  // Reading the result early is allowed and gives null, so callers must check isDone to tell a
  // load still under way from a failed one.
  EXPECT_EQ(request->assetBundle(), nullptr);
  harness.Step();
  ASSERT_TRUE(request->isDone());
  EXPECT_FLOAT_EQ(request->progress(), 1.0f);
  std::shared_ptr<AssetBundle> shared = request->assetBundle();
  ASSERT_TRUE(shared);

  auto clip = shared->LoadAssetAsync<AudioClip>("theme");
  // A request for the wrong type still completes, with a null asset, so code that waits for it
  // does not hang.
  auto wrongType = shared->LoadAssetAsync("theme", AssetKind::Sprite);
  EXPECT_FALSE(clip->isDone());
  EXPECT_EQ(clip->asset(), nullptr);
  harness.Step();
  ASSERT_TRUE(clip->isDone());
  EXPECT_EQ(clip->asset(), shared->LoadAsset<AudioClip>("theme"));
  EXPECT_TRUE(wrongType->isDone());
  EXPECT_EQ(wrongType->asset(), nullptr);

  // A missing file also completes the request; the failure shows in the null bundle and in an
  // error log that names the file.
  auto missing = AssetBundle::LoadFromFileAsync(et::TestBundlesFolder() + "/absent");
  harness.Step();
  EXPECT_TRUE(missing->isDone());
  EXPECT_EQ(missing->assetBundle(), nullptr);
  EXPECT_TRUE(harness.log().Contains(LogLevel::Error, "absent"));
}

TEST_F(AssetBundleTest, UnloadingWithItsObjectsDestroysTheAssetsTakenFromIt) {
  auto withObjects = Load("shared");
  auto withoutObjects = Load("fonts");
  // These references turn false when their asset is destroyed, which lets the test look at them
  // after the unload, when a raw pointer would dangle.
  Ref<Sprite> logo = withObjects->LoadAsset<Sprite>("logo_00");
  Ref<Sprite> clone = withObjects->LoadAsset<SpriteAtlas>("ui_atlas")->GetSprite("icon_pearl");
  Ref<Font> body = withoutObjects->LoadAsset<Font>("Body");
  // Unload(true) destroys the assets taken from the bundle, including the sprite copy its atlas
  // made. Unload(false) closes the bundle and leaves the font alive.
  withObjects->Unload(true);
  withoutObjects->Unload(false);
  EXPECT_FALSE(logo);
  EXPECT_FALSE(clone);
  EXPECT_TRUE(body);
  EXPECT_TRUE(withObjects->isUnloaded());
  EXPECT_TRUE(withObjects->GetAllAssetNames().empty());
  // An unloaded bundle can still be called: it lists nothing and finds nothing.
  EXPECT_EQ(withObjects->LoadAsset<Sprite>("logo_00"), nullptr);
  // Even an asset that outlived its bundle ends with a restart.
  harness.Restart();
  EXPECT_FALSE(body);
}

}  // namespace
