/*
 * Checks how VFXManager looks effects and sounds up by name, hands out pooled instances and takes
 * them back. The fixture fills the manager's tables under an inactive root, and Manager() wakes
 * it, so a test that needs other templates or settings changes them before that call. From there
 * an effect goes from its template to an instance in the pool of its location, and back when it
 * completes or is freed. Pool counts, instance names, audio plays and log lines show what
 * happened. The last tests use no fixture: they cover how the manager is created on demand, and
 * the Statistics sums.
 */
#include "ingame/vfx_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/settings_keys.h"
#include "app/sfx_manager.h"
#include "framework/bundle_manager.h"
#include "framework/crc32.h"
#include "framework/game_storage.h"
#include "ingame/statistics.h"
#include "platform/asset_bundle.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"
#include "platform/time.h"

namespace Pelleron {
namespace {

namespace et = engine::testing;
using engine::SceneObject;

// A manager built the way its template builds it: effect templates as inactive children, the
// tables filled before the manager wakes.
class VfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bundle = engine::AssetBundle::LoadFromFile(et::TestBundlesFolder() + "/shared");
    ASSERT_TRUE(bundle);
    root = SceneObject::Create("Effects");
    root->SetActive(false);
    manager = root->AddComponent<VFXManager>();
    manager->m_WorldFX.Set("fx_hit", Effect<VFX>("fx_hit", SpaceLocation::World));
    manager->m_WorldFX.Set("fx_glow", Effect<VFX>("fx_glow", SpaceLocation::World));
    manager->m_UIFX.Set("ui_pop", Effect<VFX>("ui_pop", SpaceLocation::UI));
    // The sounds cover three clip cases: "blip" lasts 0.5 s, "silent" has length 0, and hit_medium
    // gets no clip at all.
    manager->m_SFX.Set("coins_small_1", Sound("coins_small_1", "blip", SFX::Type::OneShot));
    manager->m_SFX.Set("major_alert", Sound("major_alert", "blip", SFX::Type::Paced));
    manager->m_SFX.Set("alert_big", Sound("alert_big", "silent", SFX::Type::OneShot));
    manager->m_SFX.Set("hit_medium", Sound("hit_medium", "", SFX::Type::OneShot));
  }
  // Wakes the manager.
  VFXManager* Manager() {
    // Activating the root makes this manager the one Instance() returns. Table changes belong
    // before this point, since the templates are checked as the manager wakes.
    root->SetActive(true);
    EXPECT_EQ(VFXManager::Instance(), manager);
    return manager;
  }
  // Makes an inactive template with one T on it, under the root unless a parent is given. It does
  // not enter it in a table; the caller does that.
  template <class T>
  SceneObject* Effect(const std::string& name, SpaceLocation location, SceneObject* parent = nullptr) {
    SceneObject* t = SceneObject::Create(name, parent ? parent : root);
    t->SetActive(false);
    t->AddComponent<T>()->m_Location = location;
    return t;
  }
  SceneObject* Sound(const std::string& name, const std::string& clip, SFX::Type type) {
    SceneObject* t = Effect<SFX>(name, SpaceLocation::SFX);
    SFX* sfx = t->GetComponent<SFX>();
    // An empty clip name leaves the clip unset, which is a different case from a clip of length 0.
    if (!clip.empty()) sfx->m_Clip = bundle->LoadAsset<engine::AudioClip>(clip);
    sfx->m_SFXType = type;
    sfx->m_Source = SFXManager::Source::Sub_Alpha;
    return t;
  }
  // Counts pooled copies by the name the pool gives them: template name, "(Clone)_" and the CRC of
  // the template name. Inactive objects are included, so freed copies count too, while the
  // template itself has the bare name and does not.
  int Instances(const std::string& templateName) {
    int n = 0;
    const std::string name = templateName + "(Clone)_" + std::to_string(Core::Crc32::Crc(templateName));
    for (VFX* vfx : engine::Engine::FindObjectsOfType<VFX>(true))
      if (vfx->gameObject()->name() == name) ++n;
    return n;
  }
  // A running total since the harness started, not the number still sounding: a sound played twice
  // and finished counts 2.
  size_t Plays() const { return engine::AudioSource::AllPlays().size(); }

  // Declared first so that it exists before the bundle is loaded and is destroyed after the bundle
  // reference, as members go in reverse order.
  et::Harness harness{et::WithTestBundles()};
  std::shared_ptr<engine::AssetBundle> bundle;
  SceneObject* root = nullptr;
  VFXManager* manager = nullptr;
};

TEST_F(VfxTest, EachLocationHasItsOwnPoolsUnderItsContainer) {
  VFXManager* m = Manager();
  SceneObject* worldBox = SceneObject::Create("WorldFX");
  SceneObject* uiBox = SceneObject::Create("UIFX");
  // A scaled container shows that an effect keeps its local scale of 1 when parented, and is not
  // shrunk to 0.5 to hold its world size.
  worldBox->transform().SetLocalScale({2, 2, 2});
  m->SetPoolContainer(SpaceLocation::World, worldBox);
  m->SetPoolContainer(SpaceLocation::UI, uiBox);

  VFX* hit = m->PlayVFX("fx_hit");
  VFX* pop = m->PlayUIFX<VFX>("ui_pop", {1, 2, 0});
  SFX* coins = m->PlaySFX("coins_small_1");
  ASSERT_TRUE(hit && pop && coins);
  EXPECT_EQ(hit->gameObject()->parent(), worldBox);
  EXPECT_EQ(hit->transform().localScale(), engine::Vector3(1, 1, 1));
  EXPECT_EQ(pop->gameObject()->parent(), uiBox);
  EXPECT_EQ(pop->transform().position(), engine::Vector3(1, 2, 0));
  EXPECT_EQ(hit->TemplateName(), "fx_hit");
  EXPECT_EQ(hit->crc(), Core::Crc32::Crc("fx_hit"));

  // The same CRC is looked up in two locations: the World pool knows it and the UI pool does not,
  // so a CRC identifies a pool only together with its location.
  const uint32_t hitCrc = Core::Crc32::Crc("fx_hit");
  EXPECT_NE(m->Pool(SpaceLocation::World).PoolOf(hitCrc), nullptr);
  EXPECT_EQ(m->Pool(SpaceLocation::UI).PoolOf(hitCrc), nullptr);
  EXPECT_NE(m->Pool(SpaceLocation::UI).PoolOf(Core::Crc32::Crc("ui_pop")), nullptr);
  EXPECT_NE(m->Pool(SpaceLocation::SFX).PoolOf(Core::Crc32::Crc("coins_small_1")), nullptr);

  SceneObject* target = SceneObject::Create("target");
  target->transform().SetPosition({3, -1, 0});
  // With a target the effect becomes its child and sits at its position, instead of going under
  // the World container.
  VFX* follow = m->PlayVFX<VFX>("fx_glow", target);
  EXPECT_EQ(follow->gameObject()->parent(), target);
  EXPECT_EQ(follow->transform().position(), engine::Vector3(3, -1, 0));
  follow->FreeObject();
  EXPECT_EQ(follow->gameObject()->parent(), worldBox) << "a freed effect goes back under its container";
}

TEST_F(VfxTest, TwoAtOnceUseTwoInstancesAndTheLastFreedComesBackFirst) {
  VFXManager* m = Manager();
  VFX* a = m->PlayVFX("fx_hit");
  VFX* b = m->PlayVFX("fx_hit");
  ASSERT_NE(a, b);
  // Completing a non-persistent effect frees it. The order a, then b, matters: the pool works as a
  // stack, so b comes out first below.
  a->OnComplete();
  b->OnComplete();
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_EQ(m->PlayVFX("fx_hit"), b);
  EXPECT_EQ(m->PlayVFX("fx_hit"), a);
  EXPECT_EQ(Instances("fx_hit"), 2);
}

TEST_F(VfxTest, AnEffectIsFreedOncePerActivation) {
  VFXManager* m = Manager();
  VFX* a = m->PlayVFX("fx_hit");
  // Count is the number of free instances waiting in the pool, not of those made: 0 while the
  // effect is out, 1 once it is back.
  const SceneObjectPool* pool = m->Pool(SpaceLocation::World).PoolOf(a->crc());
  a->FreeObject();
  a->Return();
  a->OnComplete();
  EXPECT_EQ(pool->Count(), 1) << "a second free would hand the same instance out twice";
  // Playing it again makes it freeable once more, so the next FreeObject must count.
  EXPECT_EQ(m->PlayVFX("fx_hit"), a);
  a->FreeObject();
  EXPECT_EQ(pool->Count(), 1);
}

TEST_F(VfxTest, APersistentEffectOutlivesItsEnd) {
  // Set on the template before the manager wakes, so that the copy made from it carries the flag.
  manager->m_WorldFX.at("fx_glow")->GetComponent<VFX>()->m_IsPersistent = true;
  VFXManager* m = Manager();
  VFX* glow = m->PlayVFX("fx_glow");
  glow->OnComplete();
  EXPECT_TRUE(glow->gameObject()->activeSelf());
  // Persistence holds off OnComplete only; an explicit FreeObject still returns the effect to its
  // pool.
  glow->FreeObject();
  EXPECT_FALSE(glow->gameObject()->activeSelf());
  EXPECT_EQ(m->Pool(SpaceLocation::World).PoolOf(glow->crc())->Count(), 1);
}

TEST_F(VfxTest, NamesTheTablesLackGiveNoneExceptForUIEffects) {
  VFXManager* m = Manager();
  EXPECT_EQ(m->PlayVFX("fx_none"), nullptr);
  EXPECT_EQ(m->PlayVFX<VFX>("fx_none", root), nullptr);
  EXPECT_EQ(m->PlaySFX("beast_raw"), nullptr);
  EXPECT_EQ(m->GetVFX("ui_pop"), nullptr) << "each table answers for its own location";
  EXPECT_EQ(m->GetSFX("fx_hit"), nullptr);
  EXPECT_EQ(m->GetUIFx<VFX>("ui_pop"), m->m_UIFX.at("ui_pop")->GetComponent<VFX>());
  // The name exists in the World table but not in the UI table. Both calls throw the same text,
  // which names GetUIFx even when PlayUIFX was called.
  for (auto call : std::vector<std::function<void()>>{[m] { m->GetUIFx("fx_hit"); },
                                                       [m] { m->PlayUIFX<VFX>("fx_hit"); }}) {
    try {
      call();
      ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "GetUIFx Could not find UIFX named fx_hit");
    }
  }
  EXPECT_EQ(Plays(), 0u);
}

TEST_F(VfxTest, ATemplateWithoutAVFXGivesAnErrorNamingItAndNone) {
  SceneObject* bare = SceneObject::Create("fx_bare", root);
  bare->SetActive(false);
  manager->m_WorldFX.Set("fx_bare", bare);
  VFXManager* m = Manager();
  EXPECT_EQ(m->PlayVFX("fx_bare"), nullptr);
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "fx_bare"));
  // Allocating directly from the bare template gives null as well, so callers have to check the
  // result.
  EXPECT_EQ(m->Allocate(bare, SpaceLocation::World), nullptr);
}

TEST_F(VfxTest, ASoundIsOutOfItsPoolForItsClipLengthInScaledTimeAndAgainWhenReused) {
  VFXManager* m = Manager();
  harness.SetFrameTime(0.1f);
  engine::Time::SetTimeScale(0.5f);  // 0.05 s of scaled time a frame: the 0.5 s clip lasts 10 frames
  SFX* coins = m->PlaySFX("coins_small_1");
  ASSERT_NE(coins, nullptr);
  const SceneObjectPool* pool = m->Pool(SpaceLocation::SFX).PoolOf(coins->crc());
  // The second round shows that the lifetime starts afresh on reuse: after 9 frames (0.45 s) the
  // sound is still out, and the tenth reaches 0.5 s and frees it.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first play" : "reused");
    harness.Step(9);
    EXPECT_TRUE(coins->active());
    EXPECT_EQ(pool->Count(), 0);
    harness.Step(1);
    EXPECT_FALSE(coins->active());
    EXPECT_FALSE(coins->gameObject()->activeSelf());
    EXPECT_EQ(pool->Count(), 1);
    if (round == 0) {
      // Played again only after the first round, and it must be the same instance, or the second
      // round would not test reuse.
      ASSERT_EQ(m->PlaySFX("coins_small_1"), coins);
    }
  }
  ASSERT_EQ(Plays(), 2u);
  EXPECT_EQ(engine::AudioSource::AllPlays()[0].clip, "blip");
  EXPECT_TRUE(engine::AudioSource::AllPlays()[0].oneShot);
  EXPECT_EQ(engine::AudioSource::AllPlays()[0].source, SFXManager::Instance()->m_Sub_Alpha.get());
}

TEST_F(VfxTest, PacedAndShortSoundsAndSoundsWithoutAClip) {
  VFXManager* m = Manager();
  SFX* paced = m->PlaySFX("major_alert");
  EXPECT_EQ(Plays(), 1u);
  SFX* silent = m->PlaySFX("alert_big");
  SFX* clipless = m->PlaySFX("hit_medium");
  EXPECT_EQ(Plays(), 2u) << "a sound without a clip plays nothing";
  EXPECT_TRUE(silent->active());
  // Nothing is freed inside PlaySFX: a sound with an empty clip or none stays active until this
  // frame, so the caller gets a live pointer back.
  harness.Step();
  EXPECT_FALSE(silent->active()) << "a clip of length 0 frees its sound at the next frame";
  EXPECT_FALSE(clipless->active());
  EXPECT_TRUE(paced->active());
  paced->FreeObject();
  paced->FreeObject();  // only while active
  EXPECT_EQ(m->Pool(SpaceLocation::SFX).PoolOf(paced->crc())->Count(), 1);
}

TEST_F(VfxTest, PlaySFXOfTheSoundManagerPlaysThroughTheEffectsManager) {
  // The root is still inactive here, so the request is dropped. It is not kept for later: the
  // count after the manager wakes is 1, not 2.
  SFXManager::PlaySFX(SFXFile::coins_small_1);
  EXPECT_EQ(Plays(), 0u) << "before any effects manager nothing plays";
  Manager();
  SFXManager::PlaySFX(SFXFile::coins_small_1);
  SFXManager::PlaySFX(SFXFile::beast_raw);  // not in the table: nothing
  ASSERT_EQ(Plays(), 1u);
  EXPECT_EQ(engine::AudioSource::AllPlays()[0].source, SFXManager::Instance()->m_Sub_Alpha.get());
  // Turned off with the manager already awake: the setting takes effect at the next call.
  Core::GameStorage::SetBool(SettingsSaveKey::SoundState, false);
  SFXManager::PlaySFX(SFXFile::coins_small_1);
  EXPECT_EQ(Plays(), 1u);
}

TEST_F(VfxTest, UnloadPoolsDestroysFreeInstancesOnlyAndForgetsEveryPool) {
  VFXManager* m = Manager();
  // Ref turns false once its object is destroyed, so it can be tested after the unload, where a
  // raw pointer would dangle.
  engine::Ref<VFX> freed = m->PlayVFX("fx_hit");
  engine::Ref<VFX> inUse = m->PlayVFX("fx_hit");
  engine::Ref<SFX> sound = m->PlaySFX("major_alert");
  freed->FreeObject();
  sound->FreeObject();
  m->UnloadPools();
  // A frame passes before the Refs are read, so that a destroy put off to the end of the frame has
  // happened too.
  harness.Step();
  EXPECT_FALSE(freed);
  EXPECT_FALSE(sound);
  ASSERT_TRUE(inUse);
  EXPECT_EQ(m->Pool(SpaceLocation::World).PoolOf(inUse->crc()), nullptr);

  // Freed after the unload: inactive where it is, and no pool takes it.
  inUse->FreeObject();
  EXPECT_FALSE(inUse->gameObject()->activeSelf());
  EXPECT_TRUE(inUse);
  // The old instance went into no pool, so the new pool for this name starts empty and has to make
  // another.
  VFX* fresh = m->PlayVFX("fx_hit");
  EXPECT_NE(fresh, inUse.get());
}

TEST_F(VfxTest, AfterWarmUpNoNewInstanceIsMade) {
  VFXManager* m = Manager();
  // Five are taken out before any is freed, which forces five instances. The 20 later bursts make
  // 100 more plays from those same five.
  auto burst = [m] {
    std::vector<VFX*> out;
    for (int i = 0; i < 5; ++i) out.push_back(m->PlayVFX("fx_hit"));
    for (VFX* v : out) v->OnComplete();
  };
  burst();
  EXPECT_EQ(Instances("fx_hit"), 5);
  for (int i = 0; i < 20; ++i) burst();
  EXPECT_EQ(Instances("fx_hit"), 5);
}

TEST_F(VfxTest, CreationLogsATemplateOfAnotherLocationAndNamesSharingACrc) {
  // 'A' and U+0141 have the same low byte, so "fx_A" and "fx_Ł" share a CRC-32.
  manager->m_UIFX.Set("fx_world_in_ui", Effect<VFX>("fx_world_in_ui", SpaceLocation::World));
  manager->m_WorldFX.Set("fx_A", Effect<VFX>("fx_A", SpaceLocation::World));
  manager->m_WorldFX.Set("fx_\xc5\x81", Effect<VFX>("fx_\xc5\x81", SpaceLocation::World));
  // Confirms the premise before relying on it: the bytes C5 81 are U+0141 in UTF-8, and 0x0141 cut
  // to its low byte is 0x41, the letter A.
  ASSERT_EQ(Core::Crc32::Crc("fx_A"), Core::Crc32::Crc("fx_\xc5\x81"));
  Manager();
  std::vector<std::string> errors = harness.log().Messages(engine::LogLevel::Error);
  // One error for the World template in the UI table, then one for the CRC clash, which names the
  // later of the two entries.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("fx_world_in_ui"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("fx_\xc5\x81"), std::string::npos) << errors[1];
}

// The counterpart to the test above: the fixture's own tables log no error, so the two errors
// there come from the entries it adds.
TEST_F(VfxTest, AWellFormedManagerLogsNothingAtCreation) {
  Manager();
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), 0u);
}

TEST(VfxManagerCreation, MadeOnceFromTheSharedTemplateAndKeptAcrossScenes) {
  et::Harness harness{et::WithTestBundles()};
  int built = 0;
  // Counts how often the template is built, which is how the test tells a kept manager from one
  // made again.
  engine::Templates::Register("VFX_Manager", [&built](SceneObject& root) {
    ++built;
    auto* m = root.AddComponent<VFXManager>();
    SceneObject* t = SceneObject::Create("fx_hit", &root);
    t->SetActive(false);
    t->AddComponent<VFX>();
    m->m_WorldFX.Set("fx_hit", t);
  });
  engine::Scenes::Register("run", [](engine::Scene&) {});
  ASSERT_TRUE(engine::SceneManager::LoadScene("run"));
  Core::BundleManager::RegisterLocalBundles();
  ASSERT_TRUE(Core::BundleManager::LoadBundle("shared"));

  // The first access builds the manager from its template, so the bundle is loaded beforehand.
  VFXManager* m = VFXManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(built, 1);
  EXPECT_NE(m->GetVFX("fx_hit"), nullptr);
  // Living in the persistent scene is what lets the manager survive the second LoadScene below.
  EXPECT_EQ(m->gameObject()->scene(), engine::SceneManager::persistentScene());
  ASSERT_TRUE(engine::SceneManager::LoadScene("run"));
  harness.Step();
  EXPECT_EQ(VFXManager::Instance(), m);
  EXPECT_EQ(built, 1);
}

TEST(VfxManagerCreation, WithoutTheTemplateAnEmptyManagerAndAnErrorLine) {
  // Neither bundles nor a template are set up, yet Instance() still gives a manager; with its
  // tables empty, playing an effect returns null.
  et::Harness harness;
  VFXManager* m = VFXManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error, "VFX_Manager"));
  EXPECT_EQ(m->PlayVFX("fx_hit"), nullptr);
}

TEST(Statistics, AddsUnderTextKeysAndEnemyTypeNames) {
  Statistics stats;
  stats.AddStat("kills", 2.5);
  stats.AddStat("kills", 1);
  stats.AddStat(EnemyType::Elite, 3);
  EXPECT_DOUBLE_EQ(stats.GetStat("kills"), 3.5);
  // An enemy type is stored under its name, so the text key "Elite" and EnemyType::Elite read the
  // same sum. A key never added to reads 0.
  EXPECT_DOUBLE_EQ(stats.GetStat("Elite"), 3);
  EXPECT_DOUBLE_EQ(stats.GetStat(EnemyType::Elite), 3);
  EXPECT_DOUBLE_EQ(stats.GetStat(EnemyType::Boss), 0);
}

}  // namespace
}  // namespace Pelleron
