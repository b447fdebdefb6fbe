/*
 * Boots the game with its own bundles and data, then checks that the effects, texts, sounds,
 * collectables and level backgrounds a run asks for by name exist and behave over time. The
 * fixtures build on each other: the base one boots, the collectables one adds a world and a module
 * that records what the loot makes and gives back, and the magnet one adds a character that
 * collects. The levels fixture extends the base directly with a world manager. Tests advance game
 * time through the harness and then look at the resulting state, so many checks depend on the
 * seconds run just before them. The loot manager and the game director outlive a single test,
 * which is why teardown resets them.
 */
#include "content/run_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/settings_keys.h"
#include "app/sfx_manager.h"
#include "content/content.h"
#include "content/run_characters.h"
#include "content/run_layers.h"
#include "data/game_session.h"
#include "data/gameplay_data_model.h"
#include "framework/bundle_manager.h"
#include "framework/enum_name.h"
#include "framework/game_storage.h"
#include "framework/utilities.h"
#include "ingame/bounty.h"
#include "ingame/game_director.h"
#include "ingame/game_module.h"
#include "ingame/ig_world_handler.h"
#include "ingame/loot_manager.h"
#include "ingame/particle_vfx.h"
#include "ingame/player_character.h"
#include "ingame/player_weapon.h"
#include "ingame/run_module.h"
#include "ingame/scene_object_pool.h"
#include "ingame/stat_calculator.h"
#include "ingame/text_vfx.h"
#include "ingame/vfx_manager.h"
#include "ingame/wave_module_state.h"
#include "ingame/world_info.h"
#include "ingame/world_manager.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "platform/renderer.h"
#include "platform/testing/harness.h"
#include "platform/text.h"
#include "ui/ui_localise_label.h"
#include "support/bus_recorder.h"

namespace Pelleron {
namespace {

using engine::SceneObject;
using engine::Vector3;

// The game booted from "bootloader" with its own data and bundles, "shared" loaded. It boots into
// the front end: the tutorial run would pause the world for its tap prompt.
class RunContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Content registration and the stored tutorial flag have to be in place before the boot, which
    // decides from them what comes up.
    Content::RegisterAll();
    Core::GameStorage::PutBool(SettingsSaveKey::TutorialComplete, true);
    ASSERT_TRUE(h.Boot("bootloader"));
    // The recorder has to exist before the frames run, or a completion raised during them would go
    // uncounted.
    testing::BusRecorder loaded(SceneLoadingState::Complete);
    ASSERT_TRUE(h.RunUntil([&] { return loaded.Count(SceneLoadingState::Complete) > 0; }, 60));
    ASSERT_TRUE(Core::BundleManager::LoadBundle("shared"));
    // Tests that expect zero errors count from here on, so anything logged while booting and
    // loading is left out of their totals.
    h.log().Clear();
  }
  // Runs before the fixture's members are destroyed. Derived fixtures give the loot manager a
  // pointer to their own module and add director handlers that capture the fixture, so both must
  // let go while those objects still exist.
  void TearDown() override {
    LootManager::instance().Shutdown();
    GameDirector::Reset();
  }

  // A null field turns into a readable string, so a missing text shows up as a failed comparison
  // instead of a crash.
  static std::string Shown(engine::SdfText* text) { return text ? text->text() : "<no field>"; }

  engine::testing::Harness h;
};

// ---- The effects manager's tables ----

using RunEffectsTest = RunContentTest;

// The world and UI effects the run plays by name, with the component each player takes.
enum class EffectKind { Particle, ColouredParticle, Text, Combo };
// One row of the tables below. The name is the lookup key, the kind decides which component class
// the test demands, and the loop flag decides whether the effect must have ended by itself after
// two seconds.
struct NamedEffect {
  std::string name;
  EffectKind kind;
  bool loops;  // ends only when its owner stops or frees it
};
// The four one-shot rows must be back in their pool within two seconds of play; the two looping
// rows must still be active then and end after a stop.
const std::vector<NamedEffect> kRunWorldEffects = {
    {"death_smoke", EffectKind::Particle, false},  // an enemy's and the player's death
    {"death_smoke_bullet", EffectKind::Particle, false},
    {GameModule::kCollectEffect, EffectKind::Particle, false},
    {"stars_sparkle", EffectKind::ColouredParticle, false},
    {"magnet", EffectKind::ColouredParticle, true},  // takes the character's colour for its skill
    {"shield", EffectKind::ColouredParticle, true},
};
// The combo counter is the one row expected to stay on screen, and the one that must be a
// ComboText and not just a TextVFX.
const std::vector<NamedEffect> kRunUIEffects = {
    {"small_text", EffectKind::Text, false},
    {WaveModuleState::kPraiseEffect, EffectKind::Text, false},
    {"magnet_powerup", EffectKind::Text, false},
    {"doubletake_powerup", EffectKind::Text, false},
    {"rampage_powerup", EffectKind::Text, false},
    {"combo_persist", EffectKind::Combo, true},
};

TEST_F(RunEffectsTest, TheManagerIsMadeFromItsTemplateWithoutComplaint) {
  VFXManager* manager = VFXManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->gameObject()->name(), "VFX_Manager(Clone)");
  // The count starts at the log clear in SetUp, so complaints made while the manager is created
  // are included.
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u) << "a table entry returning to another location's pool";
}

TEST_F(RunEffectsTest, EveryWorldEffectPlaysAndReturnsToItsPoolWhenItsParticlesEnd) {
  VFXManager* manager = VFXManager::Instance();
  ASSERT_NE(manager, nullptr);
  for (const NamedEffect& named : kRunWorldEffects) {
    SCOPED_TRACE(named.name);
    // Asking for the base class accepts plain and coloured effects alike; the cast below then
    // checks the exact kind in both directions, so a plain effect that turns out coloured fails
    // too.
    ParticleVFX* effect = manager->PlayVFX<ParticleVFX>(named.name);
    ASSERT_NE(effect, nullptr) << "not in the World table, or not a particle effect";
    EXPECT_EQ(dynamic_cast<ColoredParticleVFX*>(effect) != nullptr, named.kind == EffectKind::ColouredParticle);
    EXPECT_EQ(effect->m_Location, SpaceLocation::World);
    ASSERT_NE(effect->particles(), nullptr);
    h.RunFor(2.0f);
    if (named.loops) {
      EXPECT_TRUE(effect->gameObject()->activeSelf()) << "a running magnet or shield stops only when told";
      // Stopping does not have to free the effect at once: its remaining particles get another two
      // seconds to die out before the pool is checked.
      effect->Stop();
      h.RunFor(2.0f);
    }
    EXPECT_TRUE(effect->returned());
    EXPECT_FALSE(effect->gameObject()->activeSelf());
    // The next play takes the freed instance again.
    EXPECT_EQ(manager->PlayVFX<ParticleVFX>(named.name), effect);
    // The replay was made just to compare the instance, so it is stopped before the next row is
    // tried.
    effect->Stop();
  }
}

TEST_F(RunEffectsTest, TheLitEffectsFadeTheirLightOut) {
  VFXManager* manager = VFXManager::Instance();
  ParticleVFX* smoke = manager->PlayVFX<ParticleVFX>("death_smoke");
  ASSERT_NE(smoke, nullptr);
  ASSERT_NE(smoke->light(), nullptr);
  // Read before any frame runs, so this is the starting brightness, and the check that it is above
  // zero keeps the later comparison with zero meaningful.
  const float lit = smoke->light()->intensity;
  EXPECT_GT(lit, 0);
  h.RunFor(0.5f);
  EXPECT_EQ(smoke->light()->intensity, 0) << "out after its light's lifetime";
}

TEST_F(RunEffectsTest, EveryUIEffectShowsItsTextAndFreesItselfUnlessPersistent) {
  VFXManager* manager = VFXManager::Instance();
  ASSERT_NE(manager, nullptr);
  for (const NamedEffect& named : kRunUIEffects) {
    SCOPED_TRACE(named.name);
    TextVFX* effect = nullptr;
    // The assignment sits inside the macro so that a throw is reported under this effect's name,
    // while the pointer stays usable afterwards.
    ASSERT_NO_THROW(effect = manager->PlayUIFX<TextVFX>(named.name, Vector3{1, 2, 0}));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(dynamic_cast<ComboText*>(effect) != nullptr, named.kind == EffectKind::Combo);
    EXPECT_EQ(effect->m_Location, SpaceLocation::UI);
    // Taking a UI effect and starting it are separate steps, which gives the caller room to set
    // its text in between.
    effect->Play();
    h.RunFor(2.0f);
    EXPECT_EQ(effect->returned(), !named.loops);
    EXPECT_EQ(effect->gameObject()->activeSelf(), named.loops);
    if (named.loops) continue;
    // Back at its start in the pool; taken again, it rises and frees itself once more.
    engine::Transform& rising = effect->gameObject()->Find("Tweens")->transform();
    // This is a local position, measured within the effect's own object. A reused effect must
    // start from zero, or each replay would begin where the last one ended.
    EXPECT_EQ(rising.localPosition(), Vector3(0, 0, 0));
    ASSERT_EQ(manager->PlayUIFX<TextVFX>(named.name), effect);
    effect->Play();
    // After 0.3 seconds the text must be part of the way up; the further two seconds are ample for
    // it to finish and free itself again.
    h.RunFor(0.3f);
    EXPECT_GT(rising.localPosition().y, 0);
    h.RunFor(2.0f);
    EXPECT_TRUE(effect->returned());
  }
}

// What each text shows as its player sets it: the points as a number, the praise by its key, the
// power-ups' own texts, the combo's count.
TEST_F(RunEffectsTest, TheTextEffectsShowWhatTheirPlayersGiveThem) {
  VFXManager* manager = VFXManager::Instance();
  struct Case {
    std::string effect;
    std::string field;
    // Runs between taking the effect and playing it, as a real player would do. The power-ups pass
    // an empty function because their text must already be in the template.
    std::function<void(TextVFX*)> set;
    std::string shows;
  };
  const Case cases[] = {
      {"small_text", "text", [](TextVFX* t) { t->SetText("text", 120); }, "120"},
      {WaveModuleState::kPraiseEffect, "text", [](TextVFX* t) { t->SetText("text", std::string("well_done")); },
       Localise::GetString("well_done")},
      {"magnet_powerup", "text", [](TextVFX*) {}, "Magnet!"},
      {"doubletake_powerup", "text", [](TextVFX*) {}, "Double shot!"},
      {"rampage_powerup", "text", [](TextVFX*) {}, "Rampage!"},
      {"combo_persist", "number", [](TextVFX* t) { t->SetText("number", 7); }, "7"},
  };
  // Guards the praise case above. If the lookup merely gave the key back, the expected and the
  // shown text would both be "well_done" and the comparison would pass without any translation.
  ASSERT_NE(Localise::GetString("well_done"), "well_done") << "the praise keys are in the language table";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    auto* effect = manager->PlayUIFX<TextVFX>(c.effect);
    ASSERT_NE(effect, nullptr);
    c.set(effect);
    effect->Play();
    h.Step(1);
    EXPECT_EQ(Shown(effect->Text(c.field)), c.shows);
  }
}

TEST_F(RunEffectsTest, APowerUpTextSoundsAndTheComboCounterBumpsAndIsFreedByHand) {
  VFXManager* manager = VFXManager::Instance();
  std::vector<SFXFile> sounds;
  // Takes the place of the effect player, so that each sound requested during the test is recorded
  // in order.
  SFXManager::SetEffectPlayer([&](SFXFile file) { sounds.push_back(file); });
  for (const char* powerUp : {"magnet_powerup", "doubletake_powerup", "rampage_powerup"})
    manager->PlayUIFX<TextVFX>(powerUp)->Play();
  EXPECT_EQ(sounds.size(), 3u);
  // The enumerator's name is the key into the manager's sound table, so each recorded sound must
  // also resolve to an entry there.
  for (SFXFile sound : sounds) EXPECT_NE(manager->GetSFX(Core::EnumName(sound)), nullptr);

  auto* combo = manager->PlayUIFX<ComboText>("combo_persist");
  ASSERT_NE(combo, nullptr);
  combo->Play();
  SceneObject* fx = combo->gameObject()->Find("FX");
  ASSERT_NE(fx, nullptr);
  // Lets the counter settle first, so that a scale other than one a few frames later can be put
  // down to the bump.
  h.RunFor(1.0f);
  combo->Bump();
  // Three frames land in the middle of the punch; a second later the scale must be back to exactly
  // one, or repeated bumps would add up.
  h.Step(3);
  EXPECT_NE(fx->transform().localScale(), Vector3(1, 1, 1)) << "the bump punches the number";
  h.RunFor(1.0f);
  EXPECT_EQ(fx->transform().localScale(), Vector3(1, 1, 1));
  // No frame runs between this call and the checks, so freeing by hand must take effect
  // immediately.
  EXPECT_NO_THROW(combo->Free());
  EXPECT_TRUE(combo->returned());
  EXPECT_FALSE(combo->gameObject()->activeSelf());
}

TEST_F(RunEffectsTest, EverySoundTheGamePlaysByNameHasItsClipAndLastsItsLength) {
  VFXManager* manager = VFXManager::Instance();
  // Walks the enum itself, so a newly added enumerator is tested without touching this code and
  // fails until its clip is in the bundle. The value none stands for no sound and is skipped.
  for (const auto& entry : EnumEntries(SFXFile{})) {
    if (entry.value == SFXFile::none) continue;
    const std::string name(entry.name);
    SCOPED_TRACE(name);
    SFX* sound = manager->PlaySFX(name);
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->m_Clip.get(), nullptr) << "a sound without its clip in bundle \"shared\"";
    // Needed beside the equality below, which would also hold if the duration and the clip length
    // were both zero.
    EXPECT_GT(sound->duration(), 0);
    EXPECT_EQ(sound->duration(), sound->m_Clip->length());
    // The margin of 0.1 seconds covers the frame on which the sound ends: a clip of 1.5 seconds is
    // checked after 1.6.
    h.RunFor(sound->duration() + 0.1f);
    EXPECT_TRUE(sound->returned());
  }
}

// ---- Collectables ----

// The run module's side of the loot over the bundle the run loads its templates from.
class BundleRunModule : public IRunModule {
 public:
  // Gives null when the bundle has no such template; CreateObject passes that null on to its
  // caller.
  SceneObject* GetOrLoadTemplate(const std::string& name) override {
    auto* asset = Core::BundleManager::LoadAsset<engine::Template>("shared", name);
    return asset ? asset->gameObject() : nullptr;
  }
  // A name is recorded after its template was found, so a non-empty list proves that the loot
  // asked for something the bundle really holds.
  SceneObject* CreateObject(const std::string& name) override {
    SceneObject* t = GetOrLoadTemplate(name);
    if (!t) return nullptr;
    created.push_back(name);
    return world.Spawn(t);
  }
  // Notes the template name and then gives the object to the same world handler that spawned it,
  // so that it can be reused.
  void ReturnFromPool(const std::string& name, SceneObject* obj) override {
    returned.push_back(name);
    world.ReturnFromPool(name, obj);
  }
  IG_WorldHandler world;
  std::vector<std::string> created;
  std::vector<std::string> returned;
};

constexpr float kRunWorldWidth = 7.2f;
constexpr float kRunWorldHeight = 12.8f;

class RunCollectablesTest : public RunContentTest {
 protected:
  void SetUp() override {
    RunContentTest::SetUp();
    WorldInfo::Init(SceneObject::Create("World"), kRunWorldWidth, kRunWorldHeight);
    LootManager::instance().Init(&module);
    ASSERT_NE(VFXManager::Instance(), nullptr);
  }

  // One drop of the handler, always passing.
  void Drop(const std::string& handler, int quantity, Vector3 at) {
    LootData table;
    table.drops.push_back({handler, 100, quantity, quantity});
    LootManager::instance().DropLoot(&table, at, &stats);
  }
  // Collectables back in their pool are inactive and therefore left out.
  static std::vector<Bounty*> Live() {
    std::vector<Bounty*> out;
    for (Bounty* b : engine::Engine::FindObjectsOfType<Bounty>(false))
      if (b->gameObject()->activeInHierarchy()) out.push_back(b);
    return out;
  }

  BundleRunModule module;
  // Shared by the drops and the directly generated collectables. With these values a coin pays its
  // plain amount, which the gold totals below rely on.
  PlayerStatCalculator stats{"angel", CharacterSkill::Unknown, WeaponsDataModel::WeaponLevel{}};
};

// Every template the loot handlers name, of the kind the handler generates.
TEST_F(RunCollectablesTest, EveryLootHandlerThrowsItsCollectableFromTheBundle) {
  struct Case {
    std::string handler;
    int quantity;
    std::function<bool(Bounty*)> isKind;
  };
  const Case cases[] = {
      {"gold", 3, [](Bounty* b) { return dynamic_cast<SpawnableCoin*>(b) != nullptr; }},
      {"gold_many", 50, [](Bounty* b) { return dynamic_cast<SpawnableCoin*>(b) != nullptr; }},
      {"magnet", 1, [](Bounty* b) { return dynamic_cast<MagnetBounty*>(b) != nullptr; }},
      {"doubleShot", 1, [](Bounty* b) { return dynamic_cast<DoubleTakeBounty*>(b) != nullptr; }},
      {"tripleShot", 1, [](Bounty* b) { return dynamic_cast<TripleTakeBounty*>(b) != nullptr; }},
      {"rampage", 1, [](Bounty* b) { return dynamic_cast<RampageBounty*>(b) != nullptr; }},
      {"randomSkill", 1,
       [](Bounty* b) { return dynamic_cast<MagnetBounty*>(b) != nullptr || dynamic_cast<DoubleTakeBounty*>(b) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handler);
    module.created.clear();
    // No frame runs between the cases, so collectables of earlier ones are still live. The new
    // ones are taken to follow them in the list: if 3 coins exist before a drop, checking starts
    // at index 3.
    const size_t before = Live().size();
    Drop(c.handler, c.quantity, {0, 2, 0});
    ASSERT_FALSE(module.created.empty());
    std::vector<Bounty*> live = Live();
    ASSERT_GT(live.size(), before);
    for (size_t i = before; i < live.size(); ++i) EXPECT_TRUE(c.isKind(live[i])) << live[i]->gameObject()->name();
  }
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u);
}

// Each of the ten: on the magnet's layer, pushed out, falling, and back to its pool below the world.
TEST_F(RunCollectablesTest, EveryCollectableIsThrownUpFallsAndGoesBackToItsPoolBelowTheWorld) {
  const int bountyLayer = engine::LayerMask::NameToLayer(Content::kBountyLayer.name);
  ASSERT_GE(bountyLayer, 0);
  const std::vector<std::string> names = {"pf_coin", "pf_coin_star", "pf_coin_death", "pf_coin_clover", "pf_coin_2",
                                          "pf_coin_3", "pf_magnet", "pf_doubleTake", "pf_tripleTake", "pf_rampage"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    SceneObject* obj = module.CreateObject(name);
    ASSERT_NE(obj, nullptr);
    auto* bounty = obj->GetComponent<Bounty>();
    ASSERT_NE(bounty, nullptr);
    EXPECT_EQ(obj->layer(), bountyLayer);
    for (SceneObject* child : obj->children()) EXPECT_EQ(child->layer(), bountyLayer);
    bounty->Generate({0, 2, 0}, 5, &stats);
    h.Step(3);
    EXPECT_GT(obj->transform().position().y, 2.0f) << "thrown upwards first";
    // Emptied just before the wait, so the first entry afterwards belongs to this collectable and
    // can be compared with its template name.
    module.returned.clear();
    ASSERT_TRUE(h.RunUntil([&] { return !module.returned.empty(); }, 10.0f)) << "never left the world";
    EXPECT_EQ(module.returned.front(), name);
    EXPECT_FALSE(obj->activeSelf());
  }
}

// The run's character of "angel" placed low on the screen.
class RunMagnetTest : public RunCollectablesTest {
 protected:
  void SetUp() override {
    RunCollectablesTest::SetUp();
    // The character's template comes from this second bundle, which the base fixture does not
    // load.
    ASSERT_TRUE(Core::BundleManager::LoadBundle("animations"));
    auto* asset = Core::BundleManager::LoadAsset<engine::Template>("animations", Content::RunCharacterTemplate("angel"));
    ASSERT_NE(asset, nullptr);
    SceneObject* player = asset->Instantiate();
    player->transform().SetPosition(kPlayerAt);
    character = player->GetComponent<IG_PlayableCharacter>();
    ASSERT_NE(character, nullptr);
    // What the run's module does with a collectable that touched the collector.
    GameDirector::GameCollectBounty.Add(player, [this](Bounty* bounty) {
      // The bounty pays into the session and the character first, and its name is read while it is
      // still out; returning it to the pool comes last, because from then on the object may be
      // handed out again.
      bounty->Collect(session, character);
      collected.push_back(SceneObjectPool::TemplateNameOf(bounty->gameObject()->name()));
      module.ReturnFromPool(collected.back(), bounty->gameObject());
    });
    // One frame lets the new character start, so that errors from its start-up are counted by the
    // check below.
    h.Step(1);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u);
  }

  static constexpr Vector3 kPlayerAt{0, -4, 0};
  IG_PlayableCharacter* character = nullptr;
  // Fresh for each test, so the gold expected below is a total and not a difference.
  GameSession session;
  std::vector<std::string> collected;
};

TEST_F(RunMagnetTest, AMagnetPullsCoinsInFromItsRadiusAndTheyPay) {
  character->Attractor(10);
  // Coins at rest within the pull radius, to the sides and above.
  std::vector<Bounty*> coins;
  // The distances to the character at (0, -4) are about 2.7, 2.5 and 3.0, so all three are too far
  // away to be touched without the pull.
  for (Vector3 at : {Vector3{-2.5f, -3, 0}, Vector3{2.5f, -3.5f, 0}, Vector3{0.5f, -1, 0}}) {
    SceneObject* obj = module.CreateObject("pf_coin");
    ASSERT_NE(obj, nullptr);
    obj->transform().SetPosition(at);
    coins.push_back(obj->GetComponent<Bounty>());
    static_cast<SpawnableCoin*>(coins.back())->Generate(at, 10, &stats);
  }
  ASSERT_TRUE(h.RunUntil([&] { return collected.size() == coins.size(); }, 3.0f))
      << collected.size() << " of " << coins.size() << " collected";
  // Three coins of 10 each. Fewer would mean a coin was taken without paying, more that one paid
  // twice.
  EXPECT_EQ(session.gold, 30);
  // The collecting handler returns each coin once, so an equal count shows that none also went
  // back by falling out of the world.
  EXPECT_TRUE(module.returned.size() == coins.size());
}

// Without a magnet the collector takes only what it touches: the pair filter lets the
// collectables' layer meet the character's.
TEST_F(RunMagnetTest, WithoutAMagnetOnlyACoinOnTheCollectorIsTaken) {
  SceneObject* onto = module.CreateObject("pf_coin");
  // A different template from the first coin, so the recorded name tells which of the two was
  // taken. It starts about 3.6 units from the character.
  SceneObject* aside = module.CreateObject("pf_coin_star");
  ASSERT_NE(onto, nullptr);
  ASSERT_NE(aside, nullptr);
  onto->GetComponent<SpawnableCoin>()->Generate(kPlayerAt, 4, &stats);
  aside->GetComponent<SpawnableCoin>()->Generate({3, -2, 0}, 4, &stats);
  h.RunFor(0.5f);
  EXPECT_EQ(collected, std::vector<std::string>{"pf_coin"});
  EXPECT_EQ(session.gold, 4);
}

TEST_F(RunMagnetTest, EachPowerUpCollectedTakesEffect) {
  struct Case {
    std::string name;
    std::function<bool()> inEffect;
  };
  bool rampage = false;
  // The rampage is observed through its event, whereas the other three cases read the character's
  // state.
  GameDirector::OnSpecialRampage.Add(character->gameObject(), [&](bool on, float) { rampage = on; });
  const Case cases[] = {
      {"pf_doubleTake", [&] { return character->Weapon()->currentBehaviour() == WeaponBehaviour::Types::DoubleTake; }},
      {"pf_tripleTake", [&] { return character->Weapon()->currentBehaviour() == WeaponBehaviour::Types::TripleTake; }},
      {"pf_magnet", [&] { return character->attractor() == AttractorType::Basic; }},
      {"pf_rampage", [&] { return rampage; }},
  };
  // The effects build up on one character, so each is checked right after its own pick-up: the
  // triple shot replaces the double shot set by the case before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* obj = module.CreateObject(c.name);
    ASSERT_NE(obj, nullptr);
    obj->GetComponent<Bounty>()->Generate(kPlayerAt, 1, &stats);
    // The names differ, so the last collected name cannot match because of an earlier case.
    ASSERT_TRUE(h.RunUntil([&] { return !collected.empty() && collected.back() == c.name; }, 3.0f));
    EXPECT_TRUE(c.inEffect());
  }
}

// ---- Levels ----

class RunLevelsTest : public RunContentTest {
 protected:
  void SetUp() override {
    RunContentTest::SetUp();
    SceneObject* world = SceneObject::Create("WorldManager");
    SceneObject* container = SceneObject::Create("Backgrounds", world);
    // Kept inactive while the component is added and its fields are filled, so that it finds its
    // container and clouds set when the object is activated.
    world->SetActive(false);
    manager = world->AddComponent<WorldManager>();
    manager->m_Container = container;
    manager->m_CloudAnimations = Content::BuildLevelClouds(*world);
    world->SetActive(true);
    for (const auto& level : App::Instance()->GameDB->gameplayData->levels) levels.push_back(level.scene);
    // A level change is recognised by the current level's name becoming different, which could not
    // happen with a single level.
    ASSERT_GE(levels.size(), 2u);
  }
  // The part of the screen's width the clouds hide: [0, 1].
  float CloudCover() const {
    // Sums the union of the clouds' horizontal spans, so overlapping clouds are not counted twice,
    // and divides it by the world's width.
    std::vector<std::pair<float, float>> spans;
    for (const auto& cloud : manager->m_CloudAnimations) {
      auto* sprite = cloud->GetComponent<engine::SpriteRenderer>();
      const engine::Bounds b = sprite->bounds();
      if (b.min().y > -kRunWorldHeight / 2 || b.max().y < kRunWorldHeight / 2) continue;  // not full height
      // Clipping to the screen can turn a span around: a cloud from 5 to 9 becomes 5 to 3.6, and
      // the length test below drops it.
      spans.emplace_back(std::max(b.min().x, -kRunWorldWidth / 2), std::min(b.max().x, kRunWorldWidth / 2));
    }
    // Ordering by left edge lets one pass with a single right-hand mark find the union.
    std::sort(spans.begin(), spans.end());
    float covered = 0, reached = -kRunWorldWidth / 2;
    for (auto [from, to] : spans) {
      // Cuts off what is already covered. Spans of -3.6 to 0 and -1 to 3.6 add 3.6 each, the
      // second starting from 0, which gives 7.2 and a cover of 1.
      from = std::max(from, reached);
      if (to > from) covered += to - from, reached = to;
    }
    return covered / kRunWorldWidth;
  }

  WorldManager* manager = nullptr;
  std::vector<std::string> levels;
};

TEST_F(RunLevelsTest, EveryLevelOfTheDataShowsItsScrollingBackground) {
  for (const std::string& level : levels) {
    SCOPED_TRACE(level);
    manager->Setup(level, kRunWorldHeight, 1.1f, 1, 1);
    ASSERT_EQ(manager->CurrentLevel, level);
    LevelBackground* background = manager->Shown();
    ASSERT_NE(background, nullptr) << "no template in bundle \"shared\"";
    EXPECT_NE(background->Sprite(), nullptr);
    ASSERT_FALSE(background->m_Groups.empty());
    auto renderers = background->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true);
    ASSERT_FALSE(renderers.empty());
    for (engine::SpriteRenderer* r : renderers) {
      EXPECT_NE(r->sprite(), nullptr) << r->gameObject()->name();
      EXPECT_EQ(r->sortingOrder, background->CurrentLayer);
    }
    std::vector<float> before;
    // Heights are taken per layer before time passes, so that a single layer standing still is
    // reported by its index.
    for (const auto& group : background->m_Groups) before.push_back(group.Parent->transform().position().y);
    h.RunFor(0.5f);
    for (size_t i = 0; i < before.size(); ++i)
      EXPECT_NE(background->m_Groups[i].Parent->transform().position().y, before[i]) << "layer " << i << " scrolls";
  }
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u);
}

// After a boss: the screen is clear until the clouds come at 4 s, hidden when the next level is set
// up at 5.5 s, and clear again by 7 s.
TEST_F(RunLevelsTest, ALevelChangeHappensBehindTheClouds) {
  manager->Setup(levels[0], kRunWorldHeight, 1.1f, 1, 1);
  // The index runs one past the end and wraps round, so with three levels the changes go to 1, 2
  // and back to 0. The return to the first level is tested too.
  for (size_t i = 1; i <= levels.size(); ++i) {
    const std::string& next = levels[i % levels.size()];
    SCOPED_TRACE(next);
    // Copied before the transition starts, as the wait below needs the old name to notice the
    // change.
    const std::string shown = manager->CurrentLevel;
    manager->Transition(next, kRunWorldHeight, 1.1f, 1, 1, 6);
    // Stops just short of the clouds' arrival at 4 seconds, the last moment at which the screen
    // must still be clear.
    h.RunFor(3.9f);
    EXPECT_EQ(CloudCover(), 0);
    // Stops on the very frame the level changes, so the cover measured next is the one hiding the
    // swap. The limit allows it until 5.9 seconds.
    ASSERT_TRUE(h.RunUntil([&] { return manager->CurrentLevel != shown; }, 2.0f));
    EXPECT_EQ(manager->CurrentLevel, next);
    EXPECT_FLOAT_EQ(CloudCover(), 1) << "the change is seen";
    // From the change at about 5.5 seconds this leads to roughly 7.05, just past the time by which
    // the clouds must be gone.
    h.RunFor(1.55f);
    EXPECT_EQ(CloudCover(), 0) << "still clouded at 7 s";
  }
}

}  // namespace
}  // namespace Pelleron
