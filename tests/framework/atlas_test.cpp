/*
 * Checks the components that show a sprite picked by name from a sprite atlas: one feeds an image,
 * one a sprite renderer, and an older one draws its own mesh. The fixture takes its atlases from
 * the shared test bundle and builds the image's object inactive, so that the values are in place
 * when it wakes. The first two show a sprite as soon as its name changes, while the old one waits
 * for its rebuild, which is why its test steps the harness before looking.
 */
#include <gtest/gtest.h>

#include "framework/atlas.h"
#include "platform/asset_bundle.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"

namespace et = engine::testing;
using Pelleron::Core::AtlasImage;
using Pelleron::Core::AtlasSprite;
using Pelleron::Core::OLDAtlasImage;

namespace {

class AtlasTest : public ::testing::Test {
 protected:
  engine::SpriteAtlas* Atlas(const std::string& name) { return shared->LoadAsset<engine::SpriteAtlas>(name); }
  AtlasImage* MakeAtlasImage(const std::string& spriteName) {
    auto* object = engine::SceneObject::Create("icon");
    image = object->AddComponent<engine::Image>();
    object->SetActive(false);  // set up like a scene: values first, then the creation hook
    auto* atlasImage = object->AddComponent<AtlasImage>();
    atlasImage->m_SpriteName = spriteName;
    atlasImage->m_SpriteAtlas = Atlas("ui_atlas");
    object->SetActive(true);
    return atlasImage;
  }

  // Must stay above the bundle: members are built in this order and destroyed in reverse, so the
  // harness exists for as long as the bundle is held.
  et::Harness harness{et::WithTestBundles()};
  std::shared_ptr<engine::AssetBundle> shared = engine::AssetBundle::LoadFromFile(et::TestBundlesFolder() + "/shared");
  // Set by MakeAtlasImage and not owned; null until a test has called it.
  engine::Image* image = nullptr;
};

TEST_F(AtlasTest, CreationTakesTheSceneNameWithoutChangingTheShownSprite) {
  AtlasImage* icon = MakeAtlasImage("icon_gold");
  EXPECT_EQ(icon->spriteName(), "icon_gold");
  EXPECT_EQ(image->sprite(), nullptr);
  EXPECT_TRUE(image->preserveAspect());
}

TEST_F(AtlasTest, ChangingTheNameShowsThatSpriteOfTheAtlasOrNone) {
  AtlasImage* icon = MakeAtlasImage("icon_gold");
  icon->ChangeSprite("icon_pearl");
  ASSERT_NE(image->sprite(), nullptr);
  // The atlas hands out a copy of its sprite, and the copy's name carries the clone mark.
  EXPECT_EQ(image->sprite()->name(), "icon_pearl(Clone)");
  icon->SetNativeSize();
  EXPECT_EQ(image->transform().sizeDelta(), engine::Vector2(32, 32));

  icon->ChangeSprite("no_such_sprite");
  // An unknown name clears the picture instead of keeping the old one, yet the name itself is
  // kept.
  EXPECT_EQ(image->sprite(), nullptr);
  EXPECT_EQ(icon->spriteName(), "no_such_sprite");
}

TEST_F(AtlasTest, ANewAtlasShowsOnlyAtTheNextChangeOfName) {
  AtlasImage* icon = MakeAtlasImage("icon_gold");
  // Creation leaves the image without a sprite, so one is asked for before the atlases are
  // swapped.
  icon->ChangeSprite("icon_gold");
  engine::Sprite* gold = image->sprite();
  icon->SetSpriteAtlas(Atlas("skin_atlas"));
  EXPECT_EQ(image->sprite(), gold);
  icon->SetSpriteName("icon_gold");  // the same name: nothing happens
  EXPECT_EQ(image->sprite(), gold);
  // A different name makes the component look again, now in the new atlas.
  icon->SetSpriteName("skin_0");
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_EQ(image->sprite()->name(), "skin_0(Clone)");
}

TEST_F(AtlasTest, TheSpriteVariantDrivesTheRenderer) {
  auto* object = engine::SceneObject::Create("bullet");
  auto* renderer = object->AddComponent<engine::SpriteRenderer>();
  auto* sprite = object->AddComponent<AtlasSprite>();
  sprite->SetSpriteAtlas(Atlas("skin_atlas"));
  sprite->ChangeSprite("skin_0");
  ASSERT_NE(renderer->sprite(), nullptr);
  EXPECT_EQ(renderer->sprite()->size(), engine::Vector2(100, 200));
  EXPECT_EQ(sprite->sprite(), renderer->sprite());
}

TEST_F(AtlasTest, TheOldImageDrawsNothingWithoutASpriteAndPicksItsSpriteAtTheRebuild) {
  auto* old = engine::SceneObject::Create("old")->AddComponent<OLDAtlasImage>();
  // One frame lets the rebuild run; without a sprite it must leave the mesh empty.
  harness.Step();
  EXPECT_EQ(old->sprite(), nullptr);
  EXPECT_TRUE(old->mesh().empty());

  old->SetSpriteAtlas(Atlas("ui_atlas"));
  old->SetSpriteName("icon_gold");
  EXPECT_EQ(old->sprite(), nullptr);  // until the rebuild
  harness.Step();
  ASSERT_NE(old->sprite(), nullptr);
  EXPECT_EQ(old->sprite()->name(), "icon_gold(Clone)");
  EXPECT_FALSE(old->mesh().empty());

  // A sprite given directly: the name follows it, without the clone mark.
  old->SetSprite(Atlas("ui_atlas")->GetSprite("icon_pearl"));
  harness.Step();
  EXPECT_EQ(old->spriteName(), "icon_pearl");
  EXPECT_EQ(old->sprite()->name(), "icon_pearl(Clone)");
}

}  // namespace
