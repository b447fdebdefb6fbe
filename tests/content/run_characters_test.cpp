// The run's character and bullet templates as the game ships them: every character and skin of
// the game's data loads from the packed bundle "animations", the run's module takes it, and it
// flies in and shoots a target; every bullet template shows each sprite its weapon levels name.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/settings_keys.h"
#include "content/content.h"
#include "content/run_layers.h"
#include "framework/bundle_manager.h"
#include "framework/enum_name.h"
#include "framework/game_storage.h"
#include "framework/text_format.h"
#include "framework/utilities.h"
#include "ingame/bullet.h"
#include "ingame/damage.h"
#include "ingame/game_director.h"
#include "ingame/game_module.h"
#include "ingame/module_driver.h"
#include "ingame/ig_world_handler.h"
#include "ingame/player_character.h"
#include "ingame/player_weapon.h"
#include "ingame/vfx_manager.h"
#include "ingame/world_info.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/skeleton.h"
#include "platform/templates.h"
#include "platform/testing/harness.h"
#include "support/bus_recorder.h"

namespace Pelleron {
namespace {

using engine::SceneObject;
using engine::Vector3;

// The character flies up from -8 to -4 and fires at a target at 0, all on x = 0, so a bullet going
// straight up has to hit.
constexpr Vector3 kStartAt{0, -4, 0};
constexpr Vector3 kLoadingAt{0, -8, 0};
constexpr Vector3 kTargetAt{0, 0, 0};
// Storage key for the id of the chosen skin. An empty string stands for the character's own look.
constexpr const char* kSelectedSkinKey = "character.second";

// A run state that does nothing: the fly-in ends by pushing "Wave", and no formation comes.
class QuietState : public Core::ModuleState {
 public:
  using ModuleState::ModuleState;
};
class QuietModule : public GameModule {
 public:
  using GameModule::GameModule;

 protected:
  // Registers just this one name, without calling the base class, so none of the usual play states
  // exist. The name must stay the one pushed when the fly-in ends.
  void RegisterPlayStates() override { RegisterState("Wave", std::make_unique<QuietState>(this)); }
};

// An enemy stand-in: takes every hit and records it.
class Target : public engine::ComponentBase<Target>, public IAttackable {
 public:
  std::vector<Damage> hits;
  // Never dies, so hits keep coming for as long as the test runs.
  bool IsAlive() const override { return true; }
  SceneObject* targetObject() const override { return gameObject(); }
  void OnAttacked(const Damage& damage, DamageResult& result) override {
    hits.push_back(damage);
    result = DamageResult::Damaged;
  }
};

// One template to try, with the data that leads to it. An empty trail means there is nothing to
// check on the bullets.
struct RunCase {
  std::string character;
  std::string skin;  // "" for the character's own template
  std::string templateName;
  std::string trail;  // the trail the skin gives its bullets
};

// The game booted to the front end with its own data and bundles.
class RunCharacterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Content::RegisterAll();
    Boot();
  }
  // The module goes first, while the scene it works with still exists, and the director's shared
  // state is reset after it.
  void TearDown() override {
    Unload();
    GameDirector::Reset();
  }
  void Boot() {
    // Set before booting, since without it the first start goes into the tutorial run and not to
    // the front end.
    Core::GameStorage::PutBool(SettingsSaveKey::TutorialComplete, true);
    // Clears the skin a previous case selected, so it can't carry over into this boot.
    Core::GameStorage::PutString(kSelectedSkinKey, "");
    ASSERT_TRUE(h.Boot("bootloader"));
    testing::BusRecorder loaded(SceneLoadingState::Complete);
    ASSERT_TRUE(h.RunUntil([&] { return loaded.Count(SceneLoadingState::Complete) > 0; }, 60));
    ASSERT_TRUE(Core::BundleManager::LoadBundle("shared"));
    ASSERT_TRUE(Core::BundleManager::LoadBundle("animations"));
  }
  // Takes the driver's pointer away before the module is destroyed, so no later step can call into
  // freed memory. The driver itself belongs to the scene and is only forgotten here. Calling this
  // twice, or with nothing loaded, does nothing.
  void Unload() {
    if (driver) driver->module = nullptr;
    if (module) module->OnComponentDestroy();
    module.reset();
    driver = nullptr;
  }

  // Every character of the data and each of its skins.
  static std::vector<RunCase> Cases() {
    // The strings are copied out of the database, so the list stays valid after the app is
    // restarted between cases.
    std::vector<RunCase> cases;
    const GameDatabase& db = *App::Instance()->GameDB;
    for (const auto& [id, character] : db.characterData->characterData)
      cases.push_back({id, "", character->gamePrefab, ""});
    // A skin without a character gets an empty id, and Select then asserts that a record exists
    // for it.
    for (const auto& [id, skin] : db.skinData->skinData)
      cases.push_back({skin->character ? skin->character->ID : "", skin->skinID, skin->gamePrefab, skin->vfxOverride});
    return cases;
  }

  // The player owns the character (and wears the skin); its weapon at `level`.
  void Select(const RunCase& c, int level) {
    App* app = App::Instance();
    auto record = app->GameDB->GetCharacterData(c.character);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->weapon, nullptr);
    UserDataModel& user = *app->UserData;
    // Adds the character only when the player lacks it, so an existing entry keeps its other
    // values. The pointer is fetched after that, when the entry is sure to exist.
    if (!user.GetCharacter(c.character)) user.characters.Set(c.character, CharacterInfo{});
    CharacterInfo* info = user.GetCharacter(c.character);
    // The weapon's level is stored among the character's skills, under the weapon's own id.
    info->skills.Set(record->weapon->ID, level);
    if (!c.skin.empty()) info->SetSkin(c.skin);
    user.player.character = c.character;
    // The choice is kept in two places, the player's record and storage, and both have to agree.
    // For a character without a skin this writes the empty string.
    Core::GameStorage::PutString(kSelectedSkinKey, c.skin);
  }

  // The world as the run's controller sets it up: its area, the effects' containers, the hits.
  void SetUpWorld() {
    SceneObject* world = SceneObject::Create("World");
    WorldInfo::Init(world, 7.2f, 12.8f);
    SceneObject* area = SceneObject::Create("SceneArea");
    area->SetTag(Content::kSceneAreaTag);
    auto* box = area->AddComponent<engine::BoxCollider2D>();
    // The trigger area has the same 7.2 by 12.8 size as the world set up above, so the two must be
    // changed together.
    box->SetSize({7.2f, 12.8f});
    box->SetIsTrigger(true);
    VFXManager* effects = VFXManager::Instance();
    ASSERT_NE(effects, nullptr);
    // Effects are pooled under one container for each location, and these have to be in place
    // before anything is fired.
    effects->SetPoolContainer(SpaceLocation::World, SceneObject::Create("WorldFX"));
    effects->SetPoolContainer(SpaceLocation::UI, SceneObject::Create("UIFX"));
    effects->SetPoolContainer(SpaceLocation::SFX, SceneObject::Create("SFX"));
    DamageModule::Instance()->Init();
  }

  Target* MakeTarget() {
    SceneObject* object = SceneObject::Create("Enemy");
    // Tag, enemy layer and trigger box together make the object something a player's bullet can
    // hit.
    object->SetTag(Content::kAttackableTag);
    object->transform().SetPosition(kTargetAt);
    auto* box = object->AddComponent<engine::BoxCollider2D>();
    box->SetSize({1, 0.6f});
    box->SetIsTrigger(true);
    Core::SceneObjectExtension::SetLayer(object, Content::kEnemyLayer.index, true);
    return object->AddComponent<Target>();
  }

  GameModule* Load(const RunCase& c, SceneObject* characterTemplate) {
    auto record = App::Instance()->GameDB->GetCharacterData(c.character);
    SceneObject* formation = SceneObject::Create("Formation");
    // The module needs a formation object, but it stays inactive so that it plays no part in the
    // run.
    formation->SetActive(false);
    SceneObject* start = SceneObject::Create("Start");
    start->transform().SetPosition(kStartAt);
    SceneObject* loading = SceneObject::Create("Loading");
    loading->transform().SetPosition(kLoadingAt);
    // The module keeps to a world owned by the fixture. That field is declared before the module,
    // so it is destroyed after it.
    module = std::make_unique<QuietModule>(&world);
    module->Load({c.character, std::shared_ptr<const CharacterDataModel::Character>(record), characterTemplate,
                  formation, start, loading});
    driver = SceneObject::Create("Driver")->AddComponent<testing::ModuleDriver>();
    // Connected only after loading, so the driver never steps a module that is half set up.
    driver->module = module.get();
    return module.get();
  }

  engine::testing::Harness h;
  IG_WorldHandler world;
  std::unique_ptr<GameModule> module;
  testing::ModuleDriver* driver = nullptr;
};

TEST_F(RunCharacterTest, EveryCharacterAndSkinLoadsFliesInAndShootsATarget) {
  // Collected once from the app booted in SetUp, before the loop restarts it.
  const std::vector<RunCase> cases = Cases();
  ASSERT_FALSE(cases.empty());
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.templateName);
    // Each case starts from a fresh boot so nothing leaks from the one before. The module is
    // dropped before the restart, while its scene is still there.
    Unload();
    GameDirector::Reset();
    h.Restart();
    Boot();
    // A failed assertion inside Boot leaves only Boot, so the test has to stop here by itself.
    if (HasFatalFailure()) return;
    Select(c, 1);
    SetUpWorld();
    // Drops what booting logged, so the checks below report messages from this character alone.
    h.log().Clear();

    auto* asset = Core::BundleManager::LoadAsset<engine::Template>("animations", c.templateName);
    ASSERT_NE(asset, nullptr) << "not in the packed bundle";
    GameModule* m = Load(c, asset->gameObject());
    EXPECT_EQ(m->LoadError(), "");
    IG_PlayableCharacter* character = m->PlayerCharacter.get();
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(h.log().Messages(engine::LogLevel::Error), std::vector<std::string>{}) << "while loading";
    EXPECT_EQ(h.log().Messages(engine::LogLevel::Warning), std::vector<std::string>{}) << "while loading";
    auto* skeleton = character->gameObject()->GetComponentInChildren<engine::SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    // A character's own template wears the skeleton's "default" skin, while a skin's template must
    // show the skin id itself.
    EXPECT_EQ(skeleton->skeleton().skinName(), c.skin.empty() ? "default" : c.skin);
    EXPECT_EQ(character->transform().position(), kLoadingAt);
    EXPECT_GT(character->GetWorldSize().x, 0);

    m->StartGame();
    // A tenth of a second beyond the fly-in, so the arrival has been handled when the position is
    // compared.
    h.RunFor(GameModule::kFlyInSeconds + 0.1f);
    EXPECT_TRUE(m->IsReady);
    EXPECT_EQ(character->transform().position(), kStartAt);

    // The target is made after the fly-in, so nothing can hit it before firing is switched on.
    Target* target = MakeTarget();
    character->Firing(true);
    h.RunFor(1);
    ASSERT_FALSE(target->hits.empty()) << "no bullet reached the target";
    // The cast makes both sides pointers to the same base class, so this compares the identity of
    // the attacker.
    for (const Damage& hit : target->hits) EXPECT_EQ(hit.Attacker(), static_cast<IAttackable*>(character));
    EXPECT_TRUE(character->IsAlive());
    // The id is padded to two digits, so a gameID of 3 gives "PF_Bullet_03".
    const std::string bullet = "PF_Bullet_" + Core::FormatValue(m->CharacterData()->gameID, "00");
    int bullets = 0;
    for (BulletBase* b : engine::Engine::FindObjectsOfType<BulletBase>(true)) {
      // Bullets made from other templates are passed over, and the count afterwards makes sure the
      // loop did not skip them all.
      if (b->TemplateName() != bullet) continue;
      ++bullets;
      EXPECT_EQ(b->gameObject()->layer(), Content::kPlayerBulletLayer.index);
      if (!c.trail.empty()) {
        EXPECT_EQ(b->currentSubFX(), c.trail) << "the skin's trail";
      }
    }
    EXPECT_GT(bullets, 0) << bullet;
    EXPECT_EQ(h.log().Messages(engine::LogLevel::Error), std::vector<std::string>{}) << "while flying";
    EXPECT_EQ(h.log().Messages(engine::LogLevel::Warning), std::vector<std::string>{}) << "while flying";
  }
}

// Each weapon level shows a sprite of the character's bullet atlas, and the bullet's collider takes
// its size.
TEST_F(RunCharacterTest, EveryBulletShowsTheSpriteOfEachWeaponLevel) {
  for (const auto& [id, character] : App::Instance()->GameDB->characterData->characterData) {
    ASSERT_NE(character->weapon, nullptr) << id;
    // Level 0 and the highest level are both included, so a maxLevel of 3 means four lookups.
    for (int level = 0; level <= character->weapon->maxLevel; ++level) {
      SCOPED_TRACE(id + " at weapon level " + std::to_string(level));
      // The level is passed to the lookup, so the sprite and collider are read right after it,
      // before the next level is asked for.
      SceneObject* bullet = IG_PlayerWeapon::GetBulletTemplate(character->gameID, level);
      ASSERT_NE(bullet, nullptr);
      auto* shown = bullet->GetComponent<BulletBase>()->m_AtlasSprite.get();
      ASSERT_NE(shown, nullptr);
      const std::string atlas(Core::EnumName(character->weaponAtlas));
      ASSERT_NE(shown->sprite(), nullptr) << "no sprite " << shown->spriteName() << " in " << atlas;
      // Only the start of the name has to match, so the atlas may add a suffix to the name the
      // level asks for.
      EXPECT_TRUE(shown->sprite()->name().starts_with(shown->spriteName())) << shown->sprite()->name();
      EXPECT_EQ(shown->spriteAtlas()->name(), atlas);
      const engine::Vector2 size = bullet->GetComponent<engine::BoxCollider2D>()->size();
      EXPECT_GT(size.x, 0);
      EXPECT_GT(size.y, 0);
    }
  }
  // Checked once after all levels. The log is not cleared in this test, so errors from booting
  // count as well.
  EXPECT_EQ(h.log().Messages(engine::LogLevel::Error), std::vector<std::string>{});
}

}  // namespace
}  // namespace Pelleron
