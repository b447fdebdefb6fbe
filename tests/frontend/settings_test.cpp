// The settings and music views in the booted front end, opened from the main menu: languages and
// the timed change, volumes, the music switch, and the music entries with their playing mark.
#include <gtest/gtest.h>

#include "app/music_manager.h"
#include "app/sfx_manager.h"
#include "content/on_chain_view.h"
#include "content/settings_screens.h"
#include "content/ui_parts.h"
#include "framework/enum_name.h"
#include "framework/localisation_db.h"
#include "frontend/on_chain_achievements.h"
#include "frontend/popups.h"
#include "frontend/settings_views.h"
#include "frontend/toggle_button.h"
#include "menu_fixture.h"
#include "platform/audio.h"
#include "platform/time.h"
#include "platform/web_view.h"

namespace frontend_test {
namespace {

using Pelleron::testing::BusRecorder;

// Finds the settings and music views once the menu has started and offers short helpers for
// opening them and reading their state. Tests that need a view to wake with other stored values
// build a second one.
class SettingsTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // The views are looked up while they are still closed; the argument lets the search find
    // inactive objects as well.
    settings = engine::Engine::FindObjectOfType<UIFrontEndSettings>(true);
    musicView = engine::Engine::FindObjectOfType<UIFrontEndMusic>(true);
    ASSERT_TRUE(settings && musicView);
  }
  // Opens the view by pressing the menu's own button, so the way in is tested too. The assertions
  // leave only this helper, and the test goes on after a failure.
  void OpenSettings() {
    ASSERT_TRUE(Press(MenuButton("Settings"))) << UiDriver::Dump();
    ASSERT_TRUE(settings->IsOpen());
  }
  void OpenMusic() {
    ASSERT_TRUE(Press(MenuButton("Music"))) << UiDriver::Dump();
    ASSERT_TRUE(musicView->IsOpen());
  }
  // Language buttons are named after the enum value, so the name from EnumName finds the button.
  engine::SceneObject* LanguageButton(const char* name) const { return settings->m_LanguageButtons->Find(name); }
  // The mark is a child called "Pointer" that is switched on for the current language. Both
  // objects must exist.
  bool Marked(const char* name) const { return LanguageButton(name)->Find("Pointer")->activeSelf(); }
  static std::string Language() { return Core::EnumName(App::Instance()->Language); }
  MusicManager* Music() const { return MusicManager::Instance(); }
  // Returns null for an id without an entry and skips entries that no longer exist.
  UIFrontendMusicButton* Entry(const std::string& character) const {
    for (const auto& entry : musicView->entries())
      if (entry && entry->characterId() == character) return entry.get();
    return nullptr;
  }
  // The entry's visible part: "select", "playing" or "preview".
  static std::string Shows(const UIFrontendMusicButton* entry) {
    // The parts are joined, so an entry that wrongly shows two at once gives a text such as
    // "selectplaying" and fails the comparison.
    std::string out;
    if (entry->m_SelectBtn->activeSelf()) out += "select";
    if (entry->m_ActiveBtn->activeSelf()) out += "playing";
    if (entry->m_PreviewBtn->activeSelf()) out += "preview";
    return out;
  }

  UIFrontEndSettings* settings = nullptr;
  UIFrontEndMusic* musicView = nullptr;
};

TEST_F(SettingsTest, FifteenLanguagesWithTheCurrentOneMarkedAndFreshSlidersAtTheDefault) {
  OpenSettings();
  ASSERT_EQ(settings->languages().size(), 15u);
  // The positions matter because OnSelectLanguage takes an index into this list. Other tests here
  // rely on French at 1, German at 3 and Hindi at 14.
  EXPECT_EQ(settings->languages().front(), GameLanguage::English);
  EXPECT_EQ(settings->languages()[13], GameLanguage::ChineseSimplified);
  EXPECT_EQ(settings->languages()[14], GameLanguage::Hindi);
  for (GameLanguage language : settings->languages()) {
    const std::string name = Core::EnumName(language);
    ASSERT_NE(LanguageButton(name.c_str()), nullptr) << name;
    EXPECT_EQ(Marked(name.c_str()), language == App::Instance()->Language) << name;
  }
  EXPECT_EQ(settings->currentLanguageIndex(), 0);
  EXPECT_FLOAT_EQ(settings->m_MusicSlider->value(), 0.7f);
  EXPECT_FLOAT_EQ(settings->m_SoundSlider->value(), 0.7f);
  // The sliders show the default of 0.7 without storing it. Opening the view must not create the
  // keys.
  EXPECT_FALSE(Core::GameStorage::HasKey("game.volume"));
  EXPECT_FALSE(Core::GameStorage::HasKey("game.sfx"));
  EXPECT_EQ(UiDriver::PlainText(PathOf(settings->m_VersionStr->gameObject())),
            Core::Format(Localise::GetString("UI_VERSION"), {App::version().ToString()}));
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(SettingsTest, ASliderStoresItsValueAndSetsItsOutput) {
  OpenSettings();
  // The music slider is dragged through the interface, while the sound slider below is set from
  // code. Both ways have to store the value and reach the output.
  ASSERT_TRUE(UiDriver::DragSlider(PathOf(settings->m_MusicSlider->gameObject()), 0.0f)) << UiDriver::Dump();
  h.Step();
  EXPECT_FLOAT_EQ(settings->m_MusicSlider->value(), 0.0f);
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_FLOAT_EQ(Core::GameStorage::GetFloat("game.volume", -1), 0.0f);
  EXPECT_FLOAT_EQ(Music()->Volume(), 0.0f);
  EXPECT_FLOAT_EQ(Music()->m_AudioSourceMusic->volume(), 0.0f);

  settings->m_SoundSlider->SetValue(0);
  EXPECT_FLOAT_EQ(Core::GameStorage::GetFloat("game.sfx", -1), 0.0f);
  EXPECT_FLOAT_EQ(SFXManager::Instance()->Volume(), 0.0f);
  settings->m_SoundSlider->SetValue(0.25f);
  EXPECT_FLOAT_EQ(Core::GameStorage::GetFloat("game.sfx", -1), 0.25f);
  EXPECT_FLOAT_EQ(SFXManager::Instance()->Volume(), 0.25f);
  // Stored on disk: a new process reads them.
  h.Restart();
  EXPECT_FLOAT_EQ(Core::GameStorage::GetFloat("game.volume", -1), 0.0f);
  EXPECT_FLOAT_EQ(Core::GameStorage::GetFloat("game.sfx", -1), 0.25f);
}

TEST_F(SettingsTest, ALanguageChangeRunsOnRealTimeAndIgnoresPressesWhileItRuns) {
  OpenSettings();
  BusRecorder bus(AppEvent::LoadingAnimationStart, AppEvent::LoadingAnimationFinish);
  // The current language: nothing at all.
  ASSERT_TRUE(Press(LanguageButton("English")));
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 0u);

  // A tap goes through the same checks as a finger. The start event marks the zero point for the
  // times measured below.
  ASSERT_TRUE(UiDriver::Tap(PathOf(LanguageButton("French"))));
  ASSERT_TRUE(h.RunUntil([&] { return bus.Count(AppEvent::LoadingAnimationStart) == 1; }, 2));
  const double started = engine::Time::realtimeSinceStartup();
  // German while the change runs: the loading popup covers it, and a press that gets through
  // (or one from code) is ignored.
  EXPECT_FALSE(UiDriver::CanTap(PathOf(LanguageButton("German"))));
  // Click delivers the press even though the popup covers the button, which is how a press that
  // gets through is produced here.
  ASSERT_TRUE(UiDriver::Click(PathOf(LanguageButton("German"))));
  auto* german = LanguageButton("German")->GetComponent<UIPunchClick>();
  // The button's press animation must be over before the change applies the language, which
  // happens 0.45 s after the start. Hence the limit of 0.4 s.
  ASSERT_TRUE(h.RunUntil([&] { return !german->pressed(); }, 0.4f));
  settings->OnSelectLanguage(3, true);
  // Scaled time stopped: the change still keeps its real-time steps.
  engine::Time::SetTimeScale(0);
  ASSERT_TRUE(h.RunUntil([&] { return Language() != "English"; }, 2));
  // The language is applied 0.45 s after the start event and the finish event follows at 1.2 s, so
  // the loading animation covers another 0.75 s after the switch.
  EXPECT_NEAR(engine::Time::realtimeSinceStartup() - started, 0.45, 0.02);
  EXPECT_EQ(Language(), "French");
  EXPECT_TRUE(Marked("French"));
  EXPECT_FALSE(Marked("English"));
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationFinish), 0u);
  ASSERT_TRUE(h.RunUntil([&] { return bus.Count(AppEvent::LoadingAnimationFinish) == 1; }, 2));
  EXPECT_NEAR(engine::Time::realtimeSinceStartup() - started, 1.2, 0.02);
  engine::Time::SetTimeScale(1);
  // Two more seconds show that the ignored German presses were not queued: the language stays
  // French and no second loading begins.
  h.RunFor(2);
  EXPECT_EQ(Language(), "French");
  EXPECT_FALSE(Marked("German"));
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 1u);
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationFinish), 1u);
  EXPECT_EQ(Core::GameStorage::GetString("UserLanguage", ""), "French");
  EXPECT_FALSE(settings->changingLanguage());
  // The loading popup came and went.
  EXPECT_EQ(controller->m_popupContainer->children().size(), 0u);
}

TEST_F(SettingsTest, AViewHiddenDuringALanguageChangeStillAppliesItAndEndsTheLoadingOnce) {
  struct HiddenCase {
    const char* name;
    float hideAfter;  // real seconds after the press
    GameLanguage to;
  };
  // The two moments lie on either side of the 0.45 s at which the language is applied, and both
  // come before the finish at 1.2 s.
  const HiddenCase cases[] = {
      {"before the language is applied", 0.2f, GameLanguage::French},
      {"after it is applied", 0.8f, GameLanguage::German},
  };
  for (const HiddenCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenSettings();
    // Read anew for each case, because the second one starts from the French that the first one
    // left.
    const std::string from = Language();
    const std::string to = Core::EnumName(c.to);
    ASSERT_TRUE(Marked(from.c_str()));
    BusRecorder bus(AppEvent::LoadingAnimationStart, AppEvent::LoadingAnimationFinish);
    const auto& languages = settings->languages();
    settings->OnSelectLanguage(static_cast<int>(std::find(languages.begin(), languages.end(), c.to) - languages.begin()),
                               true);
    ASSERT_TRUE(settings->changingLanguage());
    h.RunFor(c.hideAfter);
    // Taken off the stack as its Back button does (the loading popup covers the button itself).
    ASSERT_EQ(controller->TopView(), settings);
    settings->RequestClose();
    ASSERT_FALSE(settings->gameObject()->activeSelf());
    // Outlasts what remains of the change, so its finish event must arrive although the view is
    // inactive, and a second one would be noticed.
    h.RunFor(2);
    EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 1u);
    EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationFinish), 1u);
    EXPECT_FALSE(settings->changingLanguage());
    EXPECT_EQ(Language(), to);
    EXPECT_EQ(Core::GameStorage::GetString("UserLanguage", ""), to);
    EXPECT_TRUE(Marked(to.c_str()));
    EXPECT_FALSE(Marked(from.c_str()));
    EXPECT_EQ(controller->m_popupContainer->children().size(), 0u);
  }
}

TEST_F(SettingsTest, TheMusicSwitchActsAtOnceOnTheMusicAlone) {
  // The music has to be playing first, or switching it off would prove nothing. The track is kept
  // to check that the same one comes back.
  ASSERT_TRUE(h.RunUntil([&] { return Music()->IsPlaying(); }, 5));
  const MusicFile track = Music()->CurrentMusic;
  OpenSettings();
  engine::SceneObject* toggle = settings->gameObject()->Find("MusicToggle");
  ASSERT_TRUE(Press(toggle));
  // The fallback is the opposite of the expected value here and in the checks like it, so a flag
  // that was never stored fails.
  EXPECT_FALSE(Core::GameStorage::GetBool(SettingsSaveKey::MusicState, true));
  EXPECT_FALSE(Music()->IsPlaying());
  EXPECT_FALSE(engine::AudioListener::pause());  // the effects still sound
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
  ASSERT_TRUE(Press(toggle));
  EXPECT_TRUE(Core::GameStorage::GetBool(SettingsSaveKey::MusicState, false));
  ASSERT_TRUE(h.RunUntil([&] { return Music()->IsPlaying(); }, 5));
  EXPECT_EQ(Music()->MusicPlaying, track);
  EXPECT_FALSE(engine::AudioListener::pause());
  // The sound switch stores its own flag.
  ASSERT_TRUE(Press(settings->gameObject()->Find("SoundToggle")));
  EXPECT_FALSE(Core::GameStorage::GetBool(SettingsSaveKey::SoundState, true));
}

TEST_F(SettingsTest, StoredVolumesOutsideTheRangeAreClamped) {
  // Each pair is the stored value and the one the slider should show: 3 becomes 1, -2 becomes 0,
  // and 0.4 stays as it is.
  const std::pair<float, float> cases[] = {{3.0f, 1.0f}, {-2.0f, 0.0f}, {0.4f, 0.4f}};
  for (const auto& [stored, shown] : cases) {
    Core::GameStorage::PutFloat("game.volume", stored);
    Core::GameStorage::PutFloat("game.sfx", stored);
    // The fixture's view woke before these values were stored. A second view below its own
    // controller reads them as it wakes.
    engine::SceneObject* root = engine::SceneObject::Create("Frontend", canvas);
    auto* own = root->AddComponent<Core::Controller>();
    auto* view = Content::BuildSettingsView(root)->GetComponent<UIFrontEndSettings>();
    ASSERT_TRUE(h.RunUntil([&] { return own->HasStartFinished(); }, 5));
    EXPECT_FLOAT_EQ(view->m_MusicSlider->value(), shown) << stored;
    EXPECT_FLOAT_EQ(view->m_SoundSlider->value(), shown) << stored;
    EXPECT_FLOAT_EQ(Core::GameStorage::GetFloat("game.volume", 0), stored);  // nothing written at wake
    // The extra view is removed and a frame is run to let the removal take effect before the next
    // case builds another.
    engine::Engine::Destroy(root);
    h.Step();
  }
}

TEST_F(SettingsTest, AtWakeTheCurrentLanguageIsAppliedAgainWithoutTheLoadingAnimation) {
  struct Case {
    GameLanguage language;
    int index;       // the marked button, -1 for none
    int languageChanges;
  };
  // Hindi and Portugese have a button, so the change is announced once at wake. None has no
  // button: the index stays -1, nothing is announced and no mark is shown.
  const Case cases[] = {{GameLanguage::Hindi, 14, 1}, {GameLanguage::Portugese, 5, 1}, {GameLanguage::None, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Core::EnumName(c.language));
    App::Instance()->Language = c.language;
    int changes = 0;
    // The listener refers to a local counter of this pass, so it is removed below before the
    // counter goes out of scope.
    const int listener = Core::LocalisationDB::OnLanguageChanged.Add([&](bool) { ++changes; });
    BusRecorder bus(AppEvent::LoadingAnimationStart);
    engine::SceneObject* root = engine::SceneObject::Create("Frontend", canvas);
    auto* own = root->AddComponent<Core::Controller>();
    auto* view = Content::BuildSettingsView(root)->GetComponent<UIFrontEndSettings>();
    ASSERT_TRUE(h.RunUntil([&] { return own->HasStartFinished(); }, 5));
    Core::LocalisationDB::OnLanguageChanged.Remove(listener);
    EXPECT_EQ(view->currentLanguageIndex(), c.index);
    EXPECT_EQ(changes, c.languageChanges);
    EXPECT_EQ(App::Instance()->Language, c.language);
    EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 0u);
    int marks = 0;
    // Adds up the flags over all buttons, so a second mark left on a wrong button would be found.
    for (engine::SceneObject* button : view->m_LanguageButtons->children()) marks += button->Find("Pointer")->activeSelf();
    EXPECT_EQ(marks, c.index >= 0 ? 1 : 0);
    engine::Engine::Destroy(root);
    h.Step();
  }
}

TEST_F(SettingsTest, AMissingLanguageButtonOrPointerIsLoggedAndTheRestWorks) {
  engine::SceneObject* root = engine::SceneObject::Create("Frontend", canvas);
  auto* own = root->AddComponent<Core::Controller>();
  auto* view = Content::BuildSettingsView(root)->GetComponent<UIFrontEndSettings>();
  // The objects are removed after the view is built and before its start has finished.
  // DestroyImmediate takes them away at once; an ordinary Destroy might leave them to be found.
  engine::Engine::DestroyImmediate(view->m_LanguageButtons->Find("Hindi"));
  engine::Engine::DestroyImmediate(view->m_LanguageButtons->Find("English")->Find("Pointer"));
  ASSERT_TRUE(h.RunUntil([&] { return own->HasStartFinished(); }, 5));
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "no button for the language Hindi"));
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "button of English has no \"Pointer\""));
  EXPECT_EQ(view->currentLanguageIndex(), 0);  // English applied, without a mark to show
  // With false the language is applied within the call, without the loading animation and its
  // waits, so the next line can check it directly.
  view->OnSelectLanguage(1, false);
  EXPECT_EQ(Language(), "French");
  EXPECT_TRUE(view->m_LanguageButtons->Find("French")->Find("Pointer")->activeSelf());
}

TEST_F(SettingsTest, MusicEntriesFollowTheDataAndTheMarkMovesWithTheChosenTrack) {
  OpenMusic();
  const auto& characters = App::Instance()->GameDB->characterData->characterData;
  ASSERT_EQ(musicView->entries().size(), characters.size());
  // Entries stand in the order of the character data, so one index runs along with the map.
  size_t i = 0;
  for (const auto& [key, character] : characters) {
    SCOPED_TRACE(key);
    const UIFrontendMusicButton* entry = musicView->entries()[i++].get();
    EXPECT_EQ(entry->characterId(), key);
    EXPECT_EQ(entry->m_MusicTitle->key(), character->musicName);
    ASSERT_NE(entry->m_IconImage->sprite(), nullptr);
    EXPECT_EQ(entry->m_IconImage->sprite()->name(), character->iconSmall + "(Clone)");
    const bool owned = App::Instance()->IsCharacterUnlocked(key);
    // The effects on icon and background are on for characters the player does not own, and such
    // entries offer the preview alone.
    EXPECT_EQ(entry->m_Icon->enabled(), !owned);
    EXPECT_EQ(entry->m_Background->enabled(), !owned);
    if (!owned) {
      EXPECT_EQ(Shows(entry), "preview");
    }
  }
  const float entryHeight = musicView->entries()[0]->gameObject()->transform().rect().height;
  // There is one gap per entry and one more at the end. Three entries of 100 with a spacing of 10
  // give 110 * 3 + 10 = 340.
  EXPECT_FLOAT_EQ(musicView->m_Content->transform().rect().height,
                  (entryHeight + musicView->m_ContentLayout->spacing) * characters.size() +
                      musicView->m_ContentLayout->spacing);

  // The only owned character's track plays: its entry shows the mark.
  UIFrontendMusicButton* angel = Entry("angel");
  ASSERT_EQ(Music()->CurrentMusic, characters.at("angel")->musicFile);
  EXPECT_EQ(Shows(angel), "playing");
  // Owning a second character (a user-data update) gives it a select button.
  App::Instance()->UserData->characters.Add("ninja", App::Instance()->UserData->characters.at("angel"));
  // Adding the character to the data changes nothing on screen by itself. The entries follow this
  // event, and the one for ninja is looked up after it.
  App::Instance()->DispatchEvent(AppEvent::UserDataUpdated, {std::any()});
  UIFrontendMusicButton* ninja = Entry("ninja");
  EXPECT_EQ(Shows(ninja), "select");
  EXPECT_FALSE(ninja->m_Icon->enabled());

  // Choosing the playing track does nothing; choosing the other plays it and moves the mark.
  const size_t plays = engine::AudioSource::AllPlays().size();
  // The number of plays staying the same shows that the track was not started again from its
  // beginning.
  angel->OnSelectMusic();
  EXPECT_EQ(engine::AudioSource::AllPlays().size(), plays);
    ASSERT_TRUE(Press(ninja->m_SelectBtn.get())) << UiDriver::CanTap(ninja->m_SelectBtn.get()).reason;
  // The mark is checked once the new track is the one playing, so the wait comes before the
  // comparisons.
  ASSERT_TRUE(h.RunUntil([&] { return Music()->MusicPlaying == MusicFile::quenbrook_2; }, 5));
  EXPECT_EQ(Shows(ninja), "playing");
  EXPECT_EQ(Shows(angel), "select");
  EXPECT_EQ(Core::GameStorage::GetString("game.music", ""), "quenbrook_2");

  // With the music off no track starts, and the mark still moves.
  Core::GameStorage::PutBool(SettingsSaveKey::MusicState, false);
  // Storing the flag does not silence a track that is already running, so the music is stopped
  // here as well.
  Music()->StopMusic();
  angel->OnSelectMusic();
  EXPECT_EQ(Shows(angel), "playing");
  EXPECT_EQ(Shows(ninja), "select");
  // Gives a track that was wrongly started a second to be heard before the check.
  h.RunFor(1);
  EXPECT_FALSE(Music()->IsPlaying());
}

TEST_F(SettingsTest, ALockedEntryPreviewsWithoutMusicAndEntriesLeaveTheNoticeWhenDestroyed) {
  OpenMusic();
  // This character is not owned, so its entry has only the preview button to press.
  UIFrontendMusicButton* locked = Entry("heart");
  ASSERT_NE(locked, nullptr);
  EXPECT_EQ(Shows(locked), "preview");
  const size_t plays = engine::AudioSource::AllPlays().size();
  const MusicFile current = Music()->CurrentMusic;
  ASSERT_TRUE(Press(locked->m_PreviewBtn.get()));
  ASSERT_NE(locked->m_PreviewAnimation->tween(), nullptr);
  EXPECT_GT(locked->m_PreviewAnimation->tween()->elapsed(), 0.0f);  // it has played
  h.RunFor(1);
  // The preview is an animation alone: no sound has been played and the chosen track is the same
  // as before.
  EXPECT_EQ(engine::AudioSource::AllPlays().size(), plays);
  EXPECT_EQ(Music()->CurrentMusic, current);

  const size_t listeners = Music()->OnMusicChanged.listenerCount();
  // Each entry listens once for a change of music.
  EXPECT_EQ(listeners, musicView->entries().size());
  engine::Engine::Destroy(locked->gameObject());
  h.Step();
  // A destroyed entry must take its listener away, or the next change of music would call into an
  // object that is gone.
  EXPECT_EQ(Music()->OnMusicChanged.listenerCount(), listeners - 1);
}

TEST_F(SettingsTest, TheAchievementsOpenFromTheMenuAndTheirPagesEndUnderTheRealLoadingPopup) {
  Content::InstallSimulatedServicePages();
  auto* achievements = engine::Engine::FindObjectOfType<UIOnChainAchievements>(true);
  ASSERT_NE(achievements, nullptr);
  ASSERT_TRUE(Press(MenuButton("Achievements"))) << UiDriver::Dump();
  ASSERT_TRUE(achievements->IsOpen());
  EXPECT_EQ(achievements->achievements().size(), App::Instance()->GameDB->onchainData->achievements.size());
  // Keeps the page open for a while, so the loading popup can be observed before the login
  // completes.
  engine::WebView::SetDelay(1);
  BusRecorder bus(AppEvent::LoadingAnimationStart, AppEvent::LoadingAnimationFinish);
  ASSERT_TRUE(Press(achievements->m_LoginBtn->gameObject())) << UiDriver::Dump();
  // The popup has to be there as soon as the press returns, and the waits below see it go again
  // after the login.
  EXPECT_EQ(controller->m_popupContainer->children().size(), 1u);  // the loading popup
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 1u);
  ASSERT_TRUE(h.RunUntil([&] { return achievements->loggedIn(); }, 5));
  ASSERT_TRUE(h.RunUntil([&] { return controller->m_popupContainer->children().empty(); }, 5));
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationFinish), 1u);
  // The demo account's two collectibles: one reward popup after the check.
  ASSERT_TRUE(Press(achievements->m_ClaimBtn->gameObject())) << UiDriver::Dump();
  // The claim takes several frames, so the test waits for one achievement and then expects the
  // other to be recorded too.
  ASSERT_TRUE(h.RunUntil([&] { return App::Instance()->UserData->HasAchievement("ach_golden_wing"); }, 5));
  EXPECT_TRUE(App::Instance()->UserData->HasAchievement("ach_first_flight"));
  ASSERT_TRUE(h.RunUntil([&] { return engine::Engine::FindObjectOfType<RewardPopup>() != nullptr; }, 5));
  // After a claim the view's countdown has to be running.
  EXPECT_TRUE(achievements->countdownRuns());
}

}  // namespace
}  // namespace frontend_test
