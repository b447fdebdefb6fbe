/*
 * Drives the character selection page inside a running menu: browsing the strip, unlocking
 * characters, buying and wearing skins, and the cases the page refuses or logs. The fixture opens
 * panel 0 and finds the view; tests then call the view directly or tap its buttons, run the
 * harness forward, and read back widgets, controller, user record and recorded events. A request
 * finishes about one second after its press and its effects follow about 0.47 seconds later, so
 * several tests stop at 1.2 seconds and again at 1.7 to see the state on both sides of that gap.
 */
#include <string>
#include <vector>

#include "frontend/char_selection.h"
#include "menu_fixture.h"
#include "platform/time.h"

namespace frontend_test {
namespace {

using Pelleron::testing::BusRecorder;

class SelectionTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // lines below would run against a menu that never came up.
    if (HasFatalFailure()) return;
    OpenPanel(0);
    view = engine::Engine::FindObjectOfType<UIFrontEndCharSelection>();
    // Fatal on purpose: a fatal failure in SetUp keeps the test body from running, and the tests
    // use view without checking it.
    ASSERT_NE(view, nullptr);
    // Every sound and event with the scaled time it came at.
    SFXManager::SetEffectPlayer([this](SFXFile file) {
      sounds.push_back(Core::EnumName(file));
      // Filled together with sounds, so the same index in both vectors means the same effect.
      soundTimes.push_back(engine::Time::time());
    });
    // Drops what start-up logged, so tests that count errors see only those they cause.
    h.log().Clear();
  }

  SelectableCharacterItem* Button(int id) { return view->ButtonOf(id); }
  UISkinSlot* Slot(int index) { return view->m_SkinGroup->m_SkinButtons[index].slot.get(); }
  // Calls the item's handler directly, past the raycaster, so it also works for items scrolled out
  // of view.
  void Browse(int id) {
    Button(id)->OnSelect();
    h.Step();
  }
  bool SelectShown() const { return view->m_Selection->activeSelf(); }
  bool UnlockShown() const { return view->m_UnlockButton->activeSelf(); }
  // Puts the skin into the record on disk and into the live one, so that both agree on what is
  // owned. A failed ASSERT leaves only this helper; the calling test goes on.
  static void GiveSkin(const std::string& skin) {
    auto record = ProjectUtility::ReadBson<UserDataModel>(std::string_view("data.dat"));
    ASSERT_TRUE(record.has_value());
    record->skins.Set(skin, 1);
    ASSERT_TRUE(ProjectUtility::WriteBson(*record, "data.dat"));
    App::Instance()->UserData->skins.Set(skin, 1);
  }
  // Records when each of the two loading events came.
  struct Timeline {
    std::vector<double> starts, finishes;
    // Kept as members because the destructor must hand the same two listeners back for removal.
    // They capture this, so a Timeline has to stay where it was built.
    Core::EventListener start = [this](const Core::EventArgs&) { starts.push_back(engine::Time::time()); };
    Core::EventListener finish = [this](const Core::EventArgs&) { finishes.push_back(engine::Time::time()); };
    Timeline() {
      App::Instance()->AddEventListener(AppEvent::LoadingAnimationStart, start);
      App::Instance()->AddEventListener(AppEvent::LoadingAnimationFinish, finish);
    }
    // Listeners left behind would write into vectors that no longer exist. With no App there is
    // nothing to remove them from, hence the test of the pointer.
    ~Timeline() {
      if (App* app = App::getInstance()) {
        app->RemoveEventListener(AppEvent::LoadingAnimationStart, start);
        app->RemoveEventListener(AppEvent::LoadingAnimationFinish, finish);
      }
    }
  };

  UIFrontEndCharSelection* view = nullptr;
  std::vector<double> soundTimes;
};

constexpr int kPigeon = 8;
// Tolerance for timed checks: something that falls due between two frames is seen at the next one,
// up to 1/30 s late.
constexpr float kFrame = 1.0f / 30;

TEST_F(SelectionTest, TheStripHoldsEveryCharacterInDataOrder) {
  const std::vector<std::string> keys = {"angel", "ninja", "heart", "flames", "dragon", "whale", "villain", "plane", "pigeon"};
  engine::SceneObject* strip = view->m_SelectionContainer.get();
  // Fatal, because the loop below asks for a child at each of the nine indices.
  ASSERT_EQ(strip->childCount(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(strip->GetChild(i)->name(), keys[i]);
  // The last item counts its 20 too: 9 * 160 = 1440, not 1420.
  EXPECT_FLOAT_EQ(strip->transform().rect().width, (140 + 20) * 9.0f);

  struct Case {
    int id;
    bool unlocked, lockShown, newShown, levelShown;
    std::string level;
  };
  // One owned character, one locked, and one locked that is also marked new. The level badge shows
  // only for the owned one; the locked ones have an empty level text.
  for (const Case& c : std::vector<Case>{{0, true, false, false, true, "1"},
                                         {1, false, true, false, false, ""},
                                         {6, false, true, true, false, ""}}) {
    SCOPED_TRACE(c.id);
    SelectableCharacterItem* b = Button(c.id);
    EXPECT_EQ(b->unlocked(), c.unlocked);
    EXPECT_EQ(b->m_Locked->activeSelf(), c.lockShown);
    EXPECT_EQ(b->m_UnlockEffect->enabled(), c.lockShown);
    EXPECT_EQ(b->m_IsNew->activeSelf(), c.newShown);
    // The badge is the label's parent, so the parent's own switch is checked; the label could be
    // active inside a hidden badge.
    EXPECT_EQ(b->m_Level->gameObject()->transform().parent()->gameObject()->activeSelf(), c.levelShown);
    EXPECT_EQ(b->m_Level->text(), c.level);
    EXPECT_EQ(b->m_Profile->color(), c.unlocked ? SelectableCharacterItem::enabledColor : SelectableCharacterItem::disabledColor);
  }
  EXPECT_EQ(Button(1)->m_Profile->sprite()->name(), "icon_small_ninja(Clone)");
}

TEST_F(SelectionTest, ADisabledCharacterIsNeverSelectedPointedAtOrUnlocked) {
  SelectableCharacterItem* pigeon = Button(kPigeon);
  ASSERT_NE(pigeon, nullptr);
  EXPECT_FALSE(pigeon->enabled());
  EXPECT_EQ(pigeon->m_Profile->sprite()->name(), "hidden_portrait(Clone)");
  Browse(kPigeon);
  EXPECT_EQ(view->selected().first, 0);
  pigeon->Selected(true);
  EXPECT_FALSE(pigeon->m_Pointer->activeSelf());
  // The lock's state is taken first because the rule is that Unlock changes nothing here,
  // whichever state the lock was in.
  const bool lockBefore = pigeon->m_Locked->activeSelf();
  pigeon->Unlock(true);
  EXPECT_FALSE(pigeon->unlocked());
  EXPECT_EQ(pigeon->m_Locked->activeSelf(), lockBefore);
}

TEST_F(SelectionTest, BrowsingShowsTheCharacterAndTheRightButton) {
  // A selection is a character number with a skin id, and the empty id means the default skin.
  EXPECT_EQ(view->selected(), (CharacterSelection{0, ""}));
  EXPECT_FALSE(SelectShown()) << "the current character";
  EXPECT_FALSE(UnlockShown());
  EXPECT_TRUE(Button(0)->m_Pointer->activeSelf());

  Browse(2);
  EXPECT_EQ(view->selected(), (CharacterSelection{2, ""}));
  EXPECT_EQ(view->m_CharacterName->key(), "heart");
  EXPECT_FALSE(view->m_Title->key().empty());
  // Expected values come from the live database rather than from literals, so editing the game
  // data does not break these checks.
  EXPECT_EQ(view->m_Description->key(), Core::EnumName(App::Instance()->GameDB->GetCharacterData("heart")->characterSkill));
  EXPECT_EQ(view->m_MusicTitle->key(), App::Instance()->GameDB->GetCharacterData("heart")->musicName);
  EXPECT_EQ(view->m_CharacterNameLbl->color(), App::Instance()->GameDB->GetVisualData_Visual("heart")->color);
  EXPECT_EQ(view->m_CharacterIcon->spriteName(), App::Instance()->GameDB->GetVisualData_Visual("heart")->powerIcon);
  EXPECT_FALSE(SelectShown());
  EXPECT_TRUE(UnlockShown());
  EXPECT_EQ(view->m_UnlockCost->text(), "150");
  EXPECT_FALSE(Button(0)->m_Pointer->activeSelf());
  EXPECT_TRUE(Button(2)->m_Pointer->activeSelf());
  EXPECT_EQ(controller->shownPreview().first, 2);
  EXPECT_EQ(view->m_SkinGroup->currentSelection(), (CharacterSelection{2, ""}));
  EXPECT_FALSE(Slot(0)->m_MainButton->interactable()) << "a locked character's skins cannot be chosen";

  // The same selection again changes nothing; one outside the range is refused even forced.
  view->m_UnlockButton->SetActive(false);
  // The button was hidden by hand just before. Had the repeated selection refreshed the page, the
  // button would be back.
  Browse(2);
  EXPECT_FALSE(UnlockShown());
  view->OnCharacterSelected({99, ""}, true);
  view->OnCharacterSelected({-1, ""}, true);
  EXPECT_EQ(view->selected(), (CharacterSelection{2, ""}));
  // Both refusals are silent: 99 and -1 leave no error in the log.
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(SelectionTest, AnUnlockFinishesASecondLaterAndItsEffectsCome047sAfter) {
  // Having exactly 60 checks the boundary: a price equal to the balance is affordable and leaves
  // 0.
  GivePearls(60, 60);  // exactly the price
  Browse(1);
  Timeline timeline;
  const double pressed = engine::Time::time();
  view->OnPurchaseCharacter();
  ASSERT_EQ(timeline.starts.size(), 1u);
  // Stops between the finish at about 1.0 s and the effects at about 1.47 s; the later 0.5 s
  // reaches 1.7 s, past both.
  h.RunFor(1.2f);
  ASSERT_EQ(timeline.finishes.size(), 1u);
  EXPECT_NEAR(timeline.finishes[0] - pressed, 1.0, kFrame + 1e-3);
  EXPECT_TRUE(sounds.empty());
  EXPECT_TRUE(UnlockShown()) << "the effects wait";
  h.RunFor(0.5f);
  ASSERT_EQ(sounds, std::vector<std::string>{"skill_pop_1"});
  EXPECT_NEAR(soundTimes[0] - timeline.finishes[0], 0.47, kFrame + 1e-3);
  EXPECT_TRUE(SelectShown()) << "owned now, not current";
  EXPECT_FALSE(UnlockShown());
  EXPECT_TRUE(Button(1)->unlocked());
  // Owning the character also opens its skin slots, which are not interactable while it is locked.
  EXPECT_TRUE(Slot(0)->m_MainButton->interactable());
  EXPECT_EQ(Pearls(), 0);
  EXPECT_EQ(SavedPearls(), 0);

  // Making it current hides the select button.
  view->ConfirmCharacter();
  h.RunFor(1.2f);
  EXPECT_EQ(controller->CurrentCharacterIndex(), (FrontendController::CharacterPair{1, ""}));
  EXPECT_FALSE(SelectShown());
  Browse(0);
  EXPECT_TRUE(SelectShown()) << "another owned character";
}

TEST_F(SelectionTest, ShortOfPearlsAnUnlockOrSkinPurchaseGoesToTheShop) {
  BusRecorder bus(AppEvent::NotEnoughIAP, AppEvent::LoadingAnimationStart);
  // One pearl short of the price of 60; below, 99 is one short of 100.
  GivePearls(59, 59);
  Browse(1);
  view->OnPurchaseCharacter();
  // angel_halo belongs to character 0, so the page goes back there before the skin is bought.
  Browse(0);
  GivePearls(99, 99);
  view->BuySkin("angel_halo");
  EXPECT_FALSE(view->requestInProgress());
  // Loading starts are recorded as well, so this exact list also proves that neither press sent a
  // request.
  ASSERT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.NotEnoughIAP", "AppEvent.NotEnoughIAP"}));
  for (const auto& entry : bus.entries()) {
    ASSERT_EQ(entry.args.size(), 2u);
    EXPECT_FALSE(std::any_cast<bool>(entry.args[0]));
    EXPECT_FALSE(std::any_cast<bool>(entry.args[1]));
  }
}

TEST_F(SelectionTest, BrowsingAwayWithinTheEffectDelayLeavesTheNewPageAlone) {
  GivePearls(60, 60);
  Browse(1);
  view->OnPurchaseCharacter();
  // Ends inside the 0.47 s gap: the request is finished, its effects are still pending, and the
  // page is about to show another character.
  h.RunFor(1.2f);
  Browse(2);  // the effects of ninja's unlock are still to come
  h.RunFor(0.5f);
  // The sound and the strip item still follow ninja's unlock. Only the page's own widgets, which
  // belong to heart by now, are left alone.
  EXPECT_EQ(sounds, std::vector<std::string>{"skill_pop_1"});
  EXPECT_TRUE(Button(1)->unlocked());
  EXPECT_FALSE(SelectShown()) << "heart is still locked";
  EXPECT_TRUE(UnlockShown());
  EXPECT_EQ(view->m_SkinGroup->currentSelection(), (CharacterSelection{2, ""}));
  EXPECT_FALSE(Slot(0)->m_MainButton->interactable());
}

TEST_F(SelectionTest, TheThreeSkinChoices) {
  BusRecorder bus(AppEvent::LoadingAnimationStart);
  // The default skin already worn: only previewed.
  view->OnSkinSelection(0, "");
  // The special skin not owned: only previewed.
  view->OnSkinSelection(0, "angel_halo");
  // Longer than a request takes, so one started by either call above would have shown itself by
  // the checks below.
  h.RunFor(1.2f);
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 0u);
  EXPECT_EQ(controller->CurrentCharacterIndex(), (FrontendController::CharacterPair{0, ""}));
  EXPECT_FALSE(Slot(1)->skinOwned());
  EXPECT_TRUE(Slot(1)->m_BuyGroup->activeSelf());
  EXPECT_EQ(Slot(1)->m_BuyButtonPrice->text(), "100");
  EXPECT_TRUE(Slot(0)->equipped());

  // An owned skin not worn: the change request, and it is worn.
  GiveSkin("angel_halo");
  view->OnSkinSelection(0, "angel_halo");
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 1u);
  h.RunFor(1.2f);
  EXPECT_EQ(controller->CurrentCharacterIndex(), (FrontendController::CharacterPair{0, "angel_halo"}));
  EXPECT_EQ(App::Instance()->UserData->GetSkin("angel"), "angel_halo");
  EXPECT_TRUE(Slot(1)->equipped());
  EXPECT_FALSE(Slot(0)->equipped());
  EXPECT_FALSE(Slot(1)->m_BuyGroup->activeSelf());
}

TEST_F(SelectionTest, ASkinPurchaseHoldsTheMarkThroughItsEffects) {
  GivePearls(100, 100);
  BusRecorder bus(AppEvent::LoadingAnimationStart);
  Timeline timeline;
  // Taken before the press, so the finish is measured from the call itself.
  const double pressed = engine::Time::time();
  view->BuySkin("angel_halo");
  EXPECT_TRUE(view->requestInProgress());
  ASSERT_EQ(timeline.starts.size(), 1u);
  view->ConfirmCharacter();
  view->BuySkin("angel_halo");
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 1u) << "presses during the request are ignored";
  h.RunFor(1.2f);
  ASSERT_EQ(timeline.finishes.size(), 1u);
  EXPECT_NEAR(timeline.finishes[0] - pressed, 1.0, kFrame + 1e-3);
  // The mark outlives the request: it is set at the press, still held at 1.2 s and dropped by 1.7
  // s, once the effects have run.
  EXPECT_TRUE(view->requestInProgress()) << "until its effects";
  EXPECT_TRUE(sounds.empty());
  h.RunFor(0.5f);
  EXPECT_EQ(sounds, std::vector<std::string>{"skill_pop_1"});
  EXPECT_NEAR(soundTimes[0] - timeline.finishes[0], 0.47, kFrame + 1e-3);
  EXPECT_FALSE(view->requestInProgress());
  EXPECT_TRUE(App::Instance()->UserData->HasSkin("angel_halo"));
  EXPECT_TRUE(Slot(1)->skinOwned());
  EXPECT_FALSE(Slot(1)->m_BuyGroup->activeSelf());
  EXPECT_FALSE(SelectShown());
  // 100 - 100 = 0: the second press was not charged.
  EXPECT_EQ(Pearls(), 0);
}

TEST_F(SelectionTest, AfterARefusedSkinPurchaseTheNextPressIsHandled) {
  // The live count of 100 lets the press through the page's own check, so the refusal comes from
  // the request and not from the shop branch.
  GivePearls(0, 100);  // the server holds none: refused
  BusRecorder bus(AppEvent::LoadingAnimationStart, AppEvent::LoadingAnimationFinish);
  view->BuySkin("angel_halo");
  h.RunFor(1.2f);
  EXPECT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.LoadingAnimationStart", "AppEvent.LoadingAnimationFinish"}));
  // After a refusal no effects are waited for, so the mark is already gone at 1.2 s.
  EXPECT_FALSE(view->requestInProgress());
  EXPECT_FALSE(App::Instance()->UserData->HasSkin("angel_halo"));
  h.RunFor(0.5f);
  EXPECT_TRUE(sounds.empty());
  GivePearls(100, 100);
  view->BuySkin("angel_halo");
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 2u);
  h.RunFor(2.0f);
  EXPECT_TRUE(App::Instance()->UserData->HasSkin("angel_halo"));
}

TEST_F(SelectionTest, ThePagesButtonsReachTheirActionsThroughTaps) {
  GivePearls(60, 60);
  BusRecorder bus(AppEvent::LoadingAnimationStart, AppEvent::CharacterChanged, AppEvent::NotEnoughIAP);
  const auto first = Press(Button(1)->gameObject());
  ASSERT_TRUE(first.ok) << first.reason;
  EXPECT_EQ(view->selected().first, 1);
  ASSERT_TRUE(Press(view->m_UnlockButton.get()).ok);
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 1u);
  // The select button appears only with the unlock's effects at about 1.47 s, so the wait has to
  // cover them.
  h.RunFor(2.0f);
  ASSERT_TRUE(SelectShown());
  ASSERT_TRUE(Press(view->m_Selection.get()).ok);
  h.RunFor(1.5f);
  EXPECT_EQ(bus.Count(AppEvent::CharacterChanged), 1u);
  EXPECT_EQ(controller->CurrentCharacterIndex().first, 1);
  // The last characters are reached by scrolling the strip.
  EXPECT_FALSE(UiDriver::CanTap(Button(7)->gameObject()).ok);
  const auto drag = UiDriver::Drag(PathOf(Button(2)->gameObject()), {-900, 0});
  ASSERT_TRUE(drag.ok) << drag.reason;
  // Lets the strip come to rest, so the tap does not aim at a moving item.
  h.RunFor(1.0f);
  const auto tap = Press(Button(7)->gameObject());
  ASSERT_TRUE(tap.ok) << tap.reason;
  EXPECT_EQ(view->selected().first, 7);

  // Short of pearls: the panel moves to the shop.
  Browse(1);
  // The unlock above spent all 60 pearls, so the special skin cannot be paid for.
  ASSERT_TRUE(Press(Slot(1)->BuyButton()->gameObject()).ok);
  EXPECT_EQ(bus.Count(AppEvent::NotEnoughIAP), 1u) << "the ninja's special skin costs 100";
}

TEST_F(SelectionTest, DataTheViewsCannotShowIsLoggedAndTheDefaultLookStays) {
  GameDatabase& db = *App::Instance()->GameDB;
  // Remembered to show that the label keeps the colour it had when no new one can be found.
  const engine::Color nameColor = view->m_CharacterNameLbl->color();
  ASSERT_TRUE(db.visualData->visuals.Remove("heart"));
  Browse(2);
  EXPECT_EQ(view->selected().first, 2) << "still browsed";
  EXPECT_EQ(view->m_CharacterName->key(), "heart");
  EXPECT_EQ(view->m_CharacterNameLbl->color(), nameColor);
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "\"heart\" has no visual record"));

  h.log().Clear();
  engine::Sprite* portrait = Button(1)->m_Profile->sprite();
  // Changing the data alone alters nothing on screen; the item looks the name up again in
  // RefreshIcon.
  db.GetCharacterData("ninja")->iconSmall = "icon_small_nope";
  Button(1)->RefreshIcon();
  EXPECT_EQ(Button(1)->m_Profile->sprite(), portrait);
  db.GetCharacterData("dragon")->defaultSkin = "skin_icon_nope";
  Browse(4);
  // One error for each missing sprite and no more, as the log was cleared after the missing visual
  // record.
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 2u);
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "no sprite \"icon_small_nope\""));
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "no sprite \"skin_icon_nope\""));
  EXPECT_EQ(view->selected().first, 4);
}

}  // namespace
}  // namespace frontend_test
