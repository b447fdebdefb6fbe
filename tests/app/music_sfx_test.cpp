/*
 * Exercises the music and sound effect managers inside a test harness, checking what sounds as
 * well as what is kept in storage. The music tests pack a small bundle, play tracks through a
 * helper that waits for the load callback, then compare the callback's clip, the audio source and
 * the manager's own fields. The effect tests count the plays recorded by the audio sources.
 * Managers are fetched through `Instance()` while a harness is alive, and a stored setting is
 * written before the call that should obey it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/music_manager.h"
#include "app/settings_keys.h"
#include "app/sfx_manager.h"
#include "framework/bundle_manager.h"
#include "framework/bundle_manifest.h"
#include "framework/game_storage.h"
#include "platform/assets.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"

using namespace Pelleron;
using Core::BundleManager;
using Core::GameStorage;
namespace et = engine::testing;

namespace {

class MusicTest : public ::testing::Test {
 protected:
  // A "music" bundle of three tracks, packed for the test and registered by hand.
  void SetUp() override {
    namespace fs = std::filesystem;
    // Everything is packed under the harness's persistent path: `source/music` holds the manifest
    // and `out` receives the built bundle.
    fs::path root = fs::path(harness.persistentPath()) / "music-pack";
    fs::create_directories(root / "source" / "music");
    std::ofstream(root / "source" / "music" / "bundle.json")
        << R"({"audioClips": {"quenbrook_1": {"length": 30}, "quenbrook_2": {"length": 40}, "fate": {"length": 50}}})";
    std::string error;
    ASSERT_TRUE(Core::BundleManifest::Build((root / "source").string(), (root / "out").string(), "1.0.0",
                                            "Android.json", &error))
        << error;
    Core::Bundle music;
    music.name = "music";
    // The built file takes the name of its source folder, so `source/music` is found at
    // `out/music`.
    music.fileName = (root / "out" / "music").string();
    BundleManager::RegisterBundle(music);
    ASSERT_TRUE(BundleManager::LoadBundle("music"));
  }
  // Each call registers one more listener, so a change raised after a second call can be recorded
  // more than once. The tests read `changed` while only the first track change has happened.
  MusicManager* Music() {
    MusicManager* music = MusicManager::Instance();
    music->OnMusicChanged.AddListener([this](MusicFile f) { changed.push_back(f); });
    return music;
  }
  // Plays and lets the loader finish; the callback's clip name, "<none>", or "<not called>".
  std::string Play(MusicFile file) {
    // The callback writes into this local, so the load has to finish within the three steps below.
    // The initial text survives when the manager refuses the request, which tells a refusal apart
    // from a callback that got a null clip.
    std::string got = "<not called>";
    Music()->PlayMusic(file, [&got](engine::AudioClip* clip) { got = clip ? clip->name() : "<none>"; });
    harness.Step(3);
    return got;
  }
  std::string Sounding() {
    MusicManager* music = MusicManager::Instance();
    // The clip is looked at only while something is playing, so a silent source never has its clip
    // dereferenced.
    return music->IsPlaying() ? music->m_AudioSourceMusic->clip()->name() : "<silent>";
  }
  et::Harness harness{et::WithTestBundles()};
  std::vector<MusicFile> changed;
};

}  // namespace

TEST_F(MusicTest, ATrackStreamsFromTheMusicBundleLoopingAndIsStored) {
  EXPECT_EQ(Play(MusicFile::quenbrook_1), "quenbrook_1");
  EXPECT_EQ(Sounding(), "quenbrook_1");
  MusicManager* music = MusicManager::Instance();
  EXPECT_TRUE(music->m_AudioSourceMusic->loop());
  EXPECT_EQ(music->CurrentMusic, MusicFile::quenbrook_1);
  EXPECT_EQ(music->MusicPlaying, MusicFile::quenbrook_1);
  EXPECT_EQ(GameStorage::GetString("game.music", ""), "quenbrook_1");
  EXPECT_EQ(changed, std::vector<MusicFile>{MusicFile::quenbrook_1});
  // 45 seconds is longer than the 30 second length in the manifest, so a track that did not loop
  // would have ended by now.
  harness.RunFor(45.0f);
  EXPECT_EQ(Sounding(), "quenbrook_1") << "a 30 s track loops";

  // Taken before the next track starts, because afterwards the source points at the new clip and
  // the old one could no longer be asked about its data.
  engine::AudioClip* first = music->m_AudioSourceMusic->clip();
  EXPECT_EQ(Play(MusicFile::fate), "fate");
  EXPECT_EQ(Sounding(), "fate");
  EXPECT_FALSE(engine::IsAudioDataLoaded(first)) << "the replaced clip's data is released";
}

TEST_F(MusicTest, PlayingTheTrackLastStartedDoesNothing) {
  Play(MusicFile::quenbrook_1);
  EXPECT_EQ(Play(MusicFile::quenbrook_1), "<not called>");
  EXPECT_EQ(changed.size(), 1u);

  // Asking for `none` stops the sound but leaves both fields at `quenbrook_1`. The following
  // request for that track therefore still counts as a repeat and is refused; playing
  // `quenbrook_2` replaces the remembered track, after which `quenbrook_1` starts again.
  EXPECT_EQ(Play(MusicFile::none), "<none>");
  EXPECT_EQ(Sounding(), "<silent>");
  EXPECT_EQ(MusicManager::Instance()->MusicPlaying, MusicFile::quenbrook_1);
  EXPECT_EQ(MusicManager::Instance()->CurrentMusic, MusicFile::quenbrook_1);
  EXPECT_EQ(Play(MusicFile::quenbrook_1), "<not called>") << "not restarted until another track played";
  EXPECT_EQ(Sounding(), "<silent>");
  EXPECT_EQ(Play(MusicFile::quenbrook_2), "quenbrook_2");
  EXPECT_EQ(Play(MusicFile::quenbrook_1), "quenbrook_1");
}

// Separates the two fields: `CurrentMusic` and the stored name follow the request, while
// `MusicPlaying` stays `none` because nothing was started.
TEST_F(MusicTest, WithTheMusicFlagClearANewTrackIsStoredButNotPlayed) {
  GameStorage::SetBool(SettingsSaveKey::MusicState, false);
  EXPECT_EQ(Play(MusicFile::fate), "<not called>");
  EXPECT_EQ(Sounding(), "<silent>");
  EXPECT_EQ(GameStorage::GetString("game.music", ""), "fate");
  EXPECT_EQ(MusicManager::Instance()->CurrentMusic, MusicFile::fate);
  EXPECT_EQ(MusicManager::Instance()->MusicPlaying, MusicFile::none);
}

TEST_F(MusicTest, AtVolumeZeroTheTrackCountsAsStartedButNothingSounds) {
  Music()->SetVolume(0);
  // Unlike the cleared flag, zero volume does run the callback, with a null clip, and the track is
  // remembered as started. Raising the volume to 0.5 does not start it, and a repeated request is
  // refused.
  EXPECT_EQ(Play(MusicFile::fate), "<none>");
  EXPECT_EQ(Sounding(), "<silent>");
  Music()->SetVolume(0.5f);
  EXPECT_EQ(Play(MusicFile::fate), "<not called>") << "the track never became audible, yet it is the one playing";
  EXPECT_EQ(Sounding(), "<silent>");
}

TEST(MusicManager, VolumeComesFromStorageAndIsClamped) {
  struct Case {
    float stored;
    float applied;
  };
  // Each case gets its own harness and checks the clamp twice, on reading the stored value and on
  // setting it: 1.5 becomes 1.0, -0.2 becomes 0.0 and 0.4 is kept.
  for (const Case& c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.4f, 0.4f}}) {
    et::Harness h;
    GameStorage::SetFloat("game.volume", c.stored);
    EXPECT_FLOAT_EQ(MusicManager::Instance()->Volume(), c.applied);
    MusicManager::Instance()->SetVolume(c.stored);
    EXPECT_FLOAT_EQ(MusicManager::Instance()->m_AudioSourceMusic->volume(), c.applied);
  }
  et::Harness h;
  EXPECT_FLOAT_EQ(MusicManager::Instance()->Volume(), 0.7f) << "the default";
}

TEST_F(MusicTest, WithoutTheMusicBundleNothingPlaysAndTheGameGoesOn) {
  BundleManager::UnloadBundle("music", true);
  // A missing bundle still completes the request: the callback runs with a null clip and a warning
  // is logged.
  EXPECT_EQ(Play(MusicFile::fate), "<none>");
  EXPECT_EQ(Sounding(), "<silent>");
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Warning, "bundle \"music\" is not loaded"));
}

TEST_F(MusicTest, AStoredTrackThatNamesNoTrackReadsAsNoneAndIsOverwritten) {
  GameStorage::SetString("game.music", "quenbrook_9");
  EXPECT_EQ(MusicManager::StoredMusic(), MusicFile::none);
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Warning, "quenbrook_9"));
  // Reading an unknown name also writes `none` back, so the bad value does not stay in storage.
  EXPECT_EQ(GameStorage::GetString("game.music", ""), "none");
  GameStorage::SetString("game.music", "fate");
  EXPECT_EQ(MusicManager::StoredMusic(), MusicFile::fate);
  GameStorage::SetString("game.music", "");
  EXPECT_EQ(MusicManager::StoredMusic(MusicFile::quenbrook_2), MusicFile::quenbrook_2);
}

namespace {

class SfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bundle = engine::AssetBundle::LoadFromFile(et::TestBundlesFolder() + "/shared");
    ASSERT_TRUE(bundle);
    clip = bundle->LoadAsset<engine::AudioClip>("theme");
  }
  size_t Plays() const { return engine::AudioSource::AllPlays().size(); }
  et::Harness harness{et::WithTestBundles()};
  // Declared after the harness, so this reference to the bundle is dropped before the harness is
  // destroyed.
  std::shared_ptr<engine::AssetBundle> bundle;
  engine::AudioClip* clip = nullptr;
};

}  // namespace

TEST(SFXManager, EffectsPlayOnTheAskedOutputOnlyWithSoundOnAndVolumeAboveZero) {
  using Source = SFXManager::Source;
  struct Case {
    bool soundState;
    float volume;
    bool plays;
  };
  // One case allows sound, one clears the flag and one sets the volume to zero. Three calls go to
  // three outputs, so the total is 3 or 0, and the per-output counts show that none landed on the
  // wrong source.
  for (const Case& c : {Case{true, 0.7f, true}, Case{false, 0.7f, false}, Case{true, 0.0f, false}}) {
    et::Harness h{et::WithTestBundles()};
    auto bundle = engine::AssetBundle::LoadFromFile(et::TestBundlesFolder() + "/shared");
    ASSERT_TRUE(bundle);
    engine::AudioClip* clip = bundle->LoadAsset<engine::AudioClip>("theme");
    GameStorage::SetBool(SettingsSaveKey::SoundState, c.soundState);
    SFXManager* sfx = SFXManager::Instance();
    sfx->SetVolume(c.volume);
    sfx->PlayOneShot(clip, Source::Master);
    sfx->Play(clip, Source::Sub_Alpha);
    sfx->PlayOneShot(clip, Source::Sub_Beta);
    EXPECT_EQ(engine::AudioSource::AllPlays().size(), c.plays ? 3u : 0u) << "sound " << c.soundState << " volume " << c.volume;
    if (c.plays) {
      EXPECT_EQ(sfx->m_MasterSFX->plays().size(), 1u);
      EXPECT_EQ(sfx->m_Sub_Alpha->plays().size(), 1u);
      EXPECT_EQ(sfx->m_Sub_Beta->plays().size(), 1u);
    }
  }
}

TEST_F(SfxTest, TheStoredVolumeIsClampedAndAppliedToTheMasterOutputOnly) {
  // Stored before the manager is fetched, so 1.5 has to be clamped to 1.0 on reading. Setting -0.2
  // then gives 0.0, while both sub outputs stay at 1.0.
  GameStorage::SetFloat("game.sfx", 1.5f);
  SFXManager* sfx = SFXManager::Instance();
  EXPECT_FLOAT_EQ(sfx->Volume(), 1.0f);
  sfx->SetVolume(-0.2f);
  EXPECT_FLOAT_EQ(sfx->Volume(), 0.0f);
  EXPECT_FLOAT_EQ(sfx->m_Sub_Alpha->volume(), 1.0f);
  EXPECT_FLOAT_EQ(sfx->m_Sub_Beta->volume(), 1.0f);
}
