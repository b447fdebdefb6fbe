/*
 * Drives the weapon preview through weapon-change events and direct ShootSecondary calls, then
 * checks the sprite, atlas and texture that come out. The fixture boots the front end, builds a
 * small scene by hand and wires the preview's fields before the first frame reaches it. Tests make
 * requests first and step frames afterwards, because drawing is observed frame by frame. The
 * camera's enabled flag and the last drawn frame of the two textures show when a render begins and
 * ends.
 */
#include <memory>
#include <string>
#include <vector>

#include "app/settings_keys.h"
#include "framework/atlas.h"
#include "framework/enum_name.h"
#include "framework/game_storage.h"
#include "frontend/frontend_controller.h"
#include "frontend/vfx_camera.h"
#include "frontend_fixture.h"
#include "platform/camera.h"
#include "platform/renderer.h"
#include "platform/time.h"

namespace frontend_test {
namespace {

// The front end booted with the tutorial done, and a preview: a camera (off), the bullet with
// its atlas sprite, two render textures.
class VFXCameraTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    // Saved before the restart so that the app booted below already finds the tutorial done.
    Core::GameStorage::PutBool(Pelleron::SettingsSaveKey::TutorialComplete, true);
    h.Restart();
    ASSERT_TRUE(h.Boot("bootloader"));
    Pelleron::testing::BusRecorder loaded(SceneLoadingState::Complete);
    ASSERT_TRUE(h.RunUntil([&] { return loaded.Count(SceneLoadingState::Complete) > 0; }, 60));
    ASSERT_NE(FrontendController::Instance(), nullptr);

    engine::SceneObject* root = engine::SceneObject::Create("Preview");
    camera = engine::SceneObject::Create("Camera", root)->AddComponent<engine::Camera>();
    camera->SetEnabled(false);
    engine::SceneObject* bullet = engine::SceneObject::Create("Bullet", root);
    // Deliberately off the origin, so the start-up test can tell a reset position from one that
    // was never touched.
    bullet->transform().SetLocalPosition({3, 4, 0});
    bullet->AddComponent<engine::SpriteRenderer>();
    preview = root->AddComponent<VFXCamera>();
    preview->m_Camera = camera;
    preview->m_AtlasSprite = bullet->AddComponent<Core::AtlasSprite>();
    preview->m_Bullet = bullet->AddComponent<BulletBase>();
    preview->m_RenderTexture1 = first.get();
    preview->m_RenderTexture2 = second.get();
    // Runs a frame only after all the fields are assigned; the preview's start-up work needs them,
    // and the tests expect it to be done.
    h.Step();
    character = App::Instance()->GameDB->characterData->characterData.EntryAt(0).first;
    h.log().Clear();
  }
  static void ChangeWeapon(const Core::EventArgs& args) { App::Instance()->DispatchEvent(UIEvent::OnChangeWeapon, args); }
  // For each of the next frames: which texture the camera drew into ("" for none).
  std::vector<std::string> DrawnFor(int frames) {
    std::vector<std::string> drawn;
    for (int i = 0; i < frames; ++i) {
      h.Step();
      // Read after the step, so it matches the frame just drawn. If both textures were drawn in
      // one frame, "first" would be reported.
      const int64_t frame = engine::Time::frameCount();
      drawn.push_back(first->lastDrawnFrame() == frame ? "first" : second->lastDrawnFrame() == frame ? "second" : "");
    }
    return drawn;
  }

  // The fixture owns both textures and the preview gets raw pointers, so they must stay alive
  // while it can still draw.
  std::unique_ptr<engine::RenderTexture> first = std::make_unique<engine::RenderTexture>(128, 128);
  std::unique_ptr<engine::RenderTexture> second = std::make_unique<engine::RenderTexture>(128, 128);
  engine::Camera* camera = nullptr;
  VFXCamera* preview = nullptr;
  std::string character;
};

TEST_F(VFXCameraTest, TheBulletIsSetUpForThePreviewAtStart) {
  EXPECT_EQ(preview->m_Bullet->transform().localPosition(), engine::Vector3(0, 0, 0));
}

TEST_F(VFXCameraTest, TheSpriteOfAWeaponLevelIsOnePerTwoLevelsInItsCharactersAtlas) {
  const AtlasName atlas = App::Instance()->GameDB->GetCharacterData(character)->weaponAtlas;
  // The number is half the level rounded up, in two digits: level 3 gives (3 + 1) / 2 = 2, so
  // "02".
  const std::vector<std::pair<int, std::string>> cases = {{0, "00"}, {1, "01"}, {2, "01"}, {3, "02"}, {4, "02"}};
  for (const auto& [level, sprite] : cases) {
    SCOPED_TRACE(level);
    ChangeWeapon({character, std::string("0"), level});
    // Two frames for the render and one idle, so the next level starts with nothing pending.
    DrawnFor(3);
    EXPECT_EQ(preview->m_AtlasSprite->spriteName(), sprite);
    EXPECT_EQ(preview->currentAtlas(), atlas);
    EXPECT_EQ(preview->m_AtlasSprite->spriteAtlas(), FrontendController::Instance()->GetAtlas(atlas));
    ASSERT_NE(preview->m_AtlasSprite->sprite(), nullptr);
  }
}

TEST_F(VFXCameraTest, EachCharactersRenderTakesThatCharactersAtlas) {
  const auto& characters = App::Instance()->GameDB->characterData->characterData;
  ASSERT_GE(characters.size(), 2u);
  const std::string other = characters.EntryAt(1).first;
  // Going back to the first character shows that the atlas is chosen anew for each request, not
  // just once.
  for (const std::string& key : {character, other, character}) {
    SCOPED_TRACE(key);
    const AtlasName atlas = App::Instance()->GameDB->GetCharacterData(key)->weaponAtlas;
    ChangeWeapon({key, std::string("0"), 1});
    DrawnFor(3);
    EXPECT_EQ(preview->currentAtlas(), atlas);
    ASSERT_NE(FrontendController::Instance()->GetAtlas(atlas), nullptr);
    EXPECT_EQ(preview->m_AtlasSprite->spriteAtlas(), FrontendController::Instance()->GetAtlas(atlas));
  }
  // If both characters shared an atlas, the loop above would pass even with the key ignored.
  EXPECT_NE(FrontendController::Instance()->GetAtlas(App::Instance()->GameDB->GetCharacterData(other)->weaponAtlas),
            FrontendController::Instance()->GetAtlas(App::Instance()->GameDB->GetCharacterData(character)->weaponAtlas));
}

TEST_F(VFXCameraTest, TheCameraDrawsForExactlyTwoFramesAndRendersRunOneAfterAnother) {
  ChangeWeapon({character, std::string("0"), 2});
  EXPECT_EQ(DrawnFor(4), (std::vector<std::string>{"first", "first", "", ""}));
  EXPECT_FALSE(camera->enabled());

  ChangeWeapon({character, std::string("0"), 3});
  // Requested before any frame has run, so it has to wait: the event takes frames 1 and 2 in the
  // first texture, this call frames 3 and 4 in the second. Level 5 comes last and leaves "03" on
  // the sprite.
  preview->ShootSecondary(character, "0", 5);
  EXPECT_EQ(DrawnFor(6), (std::vector<std::string>{"first", "first", "second", "second", "", ""}));
  EXPECT_FALSE(camera->enabled());
  EXPECT_EQ(preview->m_AtlasSprite->spriteName(), "03");
}

TEST_F(VFXCameraTest, ArgumentsOfAnotherKindOrAnUnknownCharacterRenderNothing) {
  const std::vector<std::pair<const char*, Core::EventArgs>> cases = {
      {"none", {}},
      {"a number for the key", {7, std::string("0"), 2}},
      {"a text for the level", {character, std::string("0"), std::string("2")}},
      {"unknown character", {std::string("no_such_character"), std::string("0"), 2}},
  };
  for (const auto& [name, args] : cases) {
    SCOPED_TRACE(name);
    // Cleared per case, so the single error counted below belongs to this case alone.
    h.log().Clear();
    ChangeWeapon(args);
    EXPECT_EQ(DrawnFor(3), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 1u);
  }
  ChangeWeapon({character, std::string("0"), 0});
  EXPECT_EQ(DrawnFor(2), (std::vector<std::string>{"first", "first"})) << "a good render after the bad ones";
}

TEST_F(VFXCameraTest, AStoppedPreviewDropsItsRendersAndStopsListening) {
  ChangeWeapon({character, std::string("0"), 1});
  preview->ShootSecondary(character, "0", 1);
  // One frame leaves the first render half done and the second still waiting, so switching off has
  // to drop both kinds.
  h.Step();
  preview->gameObject()->SetActive(false);
  preview->gameObject()->SetActive(true);
  EXPECT_FALSE(camera->enabled());
  // Also shows that the preview listens again once reactivated; a leftover render would shift or
  // lengthen the expected sequence.
  ChangeWeapon({character, std::string("0"), 4});
  EXPECT_EQ(DrawnFor(3), (std::vector<std::string>{"first", "first", ""})) << "not stuck behind the dropped ones";
  engine::Engine::Destroy(preview->gameObject());
  h.Step();
  // Nothing is asserted here: the event must simply not reach the destroyed preview. The camera
  // went with its parent object, so neither pointer may be used from here on.
  ChangeWeapon({character, std::string("0"), 4});
  h.Step();
}

}  // namespace
}  // namespace frontend_test
