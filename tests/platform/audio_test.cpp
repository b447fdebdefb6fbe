/*
 * Checks how long audio sources play, and how pausing, volume, disabling and released audio data
 * affect them. The fixture takes a 12.5 s clip from the shared test bundle and gives it to one
 * source. The tests start it and advance the harness clock, then compare the source's state with
 * arithmetic on that length.
 */
#include <gtest/gtest.h>

#include "platform/asset_bundle.h"
#include "platform/audio.h"
#include "platform/testing/harness.h"
#include "platform/testing/test_bundles.h"
#include "platform/time.h"

using namespace engine;
namespace et = engine::testing;

namespace {

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bundle = AssetBundle::LoadFromFile(et::TestBundlesFolder() + "/shared");
    ASSERT_TRUE(bundle);
    theme = bundle->LoadAsset<AudioClip>("theme");  // 12.5 s
    ASSERT_NE(theme, nullptr);
    source = SceneObject::Create("speaker")->AddComponent<AudioSource>();
    source->SetClip(theme);
  }
  et::Harness harness{et::WithTestBundles()};
  std::shared_ptr<AssetBundle> bundle;
  AudioClip* theme = nullptr;
  AudioSource* source = nullptr;
};

}  // namespace

TEST_F(AudioTest, AClipPlaysForItsLengthInRealTimeOrScaledTimeWhenAsked) {
  struct Case {
    bool scaled;
    float timeScale;
    float secondsUntilEnd;  // real seconds
  };
  // Unscaled playback ignores the time scale and lasts 12.5 s. Scaled playback divides by it: 12.5
  // / 0.5 = 25 s and 12.5 / 2 = 6.25 s.
  for (const Case& c : {Case{false, 0.5f, 12.5f}, Case{true, 0.5f, 25.0f}, Case{true, 2.0f, 6.25f}}) {
    SCOPED_TRACE(::testing::Message() << "scaled " << c.scaled << " scale " << c.timeScale);
    Time::SetTimeScale(c.timeScale);
    source->SetScaledTime(c.scaled);
    source->Play();
    // The checks sit 0.1 s before and 0.1 s after the expected end, so the exact frame in which
    // the clip stops does not matter.
    harness.RunFor(c.secondsUntilEnd - 0.1f);
    EXPECT_TRUE(source->isPlaying());
    harness.RunFor(0.2f);
    EXPECT_FALSE(source->isPlaying());
  }
}

TEST_F(AudioTest, ALoopingClipKeepsPlayingAndWrapsItsPosition) {
  harness.SetFrameTime(0.5f);
  source->SetLoop(true);
  source->Play();
  harness.Step(26);  // 13 s
  EXPECT_TRUE(source->isPlaying());
  // 26 steps of 0.5 s make 13 s, and 13 - 12.5 leaves 0.5 s into the second pass.
  EXPECT_NEAR(source->time(), 0.5f, 1e-4);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, OneShotsOverlapAndEachLastsItsClip) {
  source->PlayOneShot(theme, 0.5f);
  harness.RunFor(5.0f);
  source->PlayOneShot(theme);
  EXPECT_EQ(source->oneShotsPlaying(), 2);
  EXPECT_FALSE(source->isPlaying()) << "one-shots are not the source's own clip";
  // At 13 s the first one-shot has ended, at 12.5 s, while the second, started at 5 s, runs until
  // 17.5 s. The last check comes at 18 s.
  harness.RunFor(8.0f);
  EXPECT_EQ(source->oneShotsPlaying(), 1);
  harness.RunFor(5.0f);
  EXPECT_EQ(source->oneShotsPlaying(), 0);
  // plays() is a record of what was started, so both entries remain after the sounds have ended.
  ASSERT_EQ(source->plays().size(), 2u);
  EXPECT_TRUE(source->plays()[0].oneShot);
  EXPECT_FLOAT_EQ(source->plays()[0].volume, 0.5f);
  EXPECT_EQ(source->plays()[0].clip, "theme");
}

TEST_F(AudioTest, ThePausedListenerHoldsEverySourceWhereItIs) {
  source->Play();
  harness.RunFor(2.0f);
  AudioListener::SetPause(true);
  float at = source->time();
  harness.RunFor(20.0f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), at);
  AudioListener::SetPause(false);
  // 2 s were played before the pause, so 10.5 s remain and 11 s are enough. The 20 s spent paused
  // do not count.
  harness.RunFor(11.0f);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, VolumesAreClamped) {
  // Both the source and the listener keep volumes within 0 to 1: 1.5 becomes 1, -0.2 becomes 0,
  // and 0.3 stays.
  for (auto [set, expected] : {std::pair{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}}) {
    source->SetVolume(set);
    EXPECT_FLOAT_EQ(source->volume(), expected);
    AudioListener::SetVolume(set);
    EXPECT_FLOAT_EQ(AudioListener::volume(), expected);
  }
}

TEST_F(AudioTest, ADisabledSourcePlaysNothing) {
  source->gameObject()->SetActive(false);
  source->Play();
  source->PlayOneShot(theme);
  EXPECT_FALSE(source->isPlaying());
  // A refused play leaves no record either, only the warning.
  EXPECT_TRUE(AudioSource::AllPlays().empty());
  EXPECT_TRUE(harness.log().Contains(LogLevel::Warning, "Can not play a disabled audio source"));
}

TEST_F(AudioTest, DisablingStopsTheSource) {
  source->Play();
  source->PlayOneShot(theme);
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->oneShotsPlaying(), 0);
}

TEST_F(AudioTest, ReleasedAudioDataComesBackWhenTheClipPlays) {
  EXPECT_TRUE(IsAudioDataLoaded(theme));
  UnloadAudioData(theme);
  EXPECT_FALSE(IsAudioDataLoaded(theme));
  // Play brings released data back by itself, so callers need not load it first.
  source->Play();
  EXPECT_TRUE(IsAudioDataLoaded(theme));
}
