/*
 * Tests the front end's primary panel, the main menu and both gasha rolls. The panel tests build a
 * small controller with pages that write their enters and exits to a shared log, and compare that
 * log after each page change. The menu and gasha tests run on the booted front end instead. They
 * set the saved and the shown pearl balance separately, press real buttons, let simulated time
 * pass, and then compare the recorded application events, the balances and the controller's view
 * stack. Time has to be run between a press and its checks, because presses, page changes and
 * replies take several frames.
 */
#include <string>
#include <vector>

#include "app/app_events.h"
#include "content/ui_parts.h"
#include "data/gasha_data_model.h"
#include "frontend/popups.h"
#include "menu_fixture.h"
#include "platform/canvas_group.h"
#include "platform/ui_scroll.h"

namespace frontend_test {
namespace {

// What a canvas group lets through: opacity, interactivity, input blocking.
struct GroupState {
  // The fields are in the order that the brace initialisers of StateOf, kShown and kHidden rely
  // on; reordering them would swap the two flags without a compile error.
  float alpha;
  bool interactable;
  bool blocks;
  bool operator==(const GroupState&) const = default;
};
GroupState StateOf(const engine::CanvasGroup* group) { return {group->alpha(), group->interactable(), group->blocksRaycasts}; }
// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison. The
// attribute silences the unused-function warning that a function in an unnamed namespace can
// raise.
[[maybe_unused]] std::ostream& operator<<(std::ostream& out, const GroupState& s) {
  return out << "{alpha " << s.alpha << ", interactable " << s.interactable << ", blocks " << s.blocks << "}";
}
constexpr GroupState kShown{1, true, true};
constexpr GroupState kHidden{0, false, false};

// ---------------------------------------------------------------------------------------------
// The primary panel, built with pages that say when they are entered and left

class CountingPage : public engine::ComponentBase<CountingPage, Core::UIView> {
 public:
  void OnEnter() override { log->push_back(gameObject()->name() + " enter"); }
  void OnExit() override { log->push_back(gameObject()->name() + " exit"); }
  // Set by AddPage right after the component is made and used without a null check, so no page may
  // be entered before that.
  std::vector<std::string>* log = nullptr;
};

// Holds a panel with four logging pages under a bare controller, apart from the game's own menu.
// Each page writes to pageLog, so the order of the entries is the order of the calls across pages.
class PanelTest : public FrontendTest {
 protected:
  // The four pages are added before the controller is run to the end of its start, and the tests
  // then find them collected in the panel. The early return keeps a failed base set-up from going
  // on with objects that may not exist.
  void SetUp() override {
    FrontendTest::SetUp();
    if (HasFatalFailure()) return;
    engine::SceneObject* root = Content::Child("Frontend", canvas, {0, 0}, {0, 0});
    Content::Stretch(*root);
    controller = root->AddComponent<Core::MainController>();
    auto* main = engine::SceneObject::Create("Main", root)->AddComponent<Core::UIView>();
    main->m_IsMainUI = true;
    panel = BuildPanel(root);
    for (const char* name : {"Page0", "Page1", "Page2", "Page3"}) pages.push_back(AddPage(*panel, name));
    ASSERT_TRUE(h.RunUntil([this] { return controller->HasStartFinished(); }, 5));
  }
  static UIFrontendPrimaryPanel* BuildPanel(engine::SceneObject* parent) {
    engine::SceneObject* object = engine::SceneObject::Create("Panel", parent);
    Content::Stretch(*object);
    engine::SceneObject* content = engine::SceneObject::Create("Content", object);
    Content::Stretch(*content);
    auto* pager = object->AddComponent<engine::SwipePager>();
    pager->content = content;
    return Content::AddPrimaryPanelView(*object, *pager);
  }
  // The view is attached after the canvas group it shares the page with, and gets its log last.
  // The new page becomes the last child of the owner's content, so the order of the calls decides
  // the page index.
  CountingPage* AddPage(UIFrontendPrimaryPanel& owner, const char* name) {
    engine::SceneObject* page = engine::SceneObject::Create(name, owner.m_Content.get());
    page->AddComponent<engine::CanvasGroup>();
    auto* view = page->AddComponent<CountingPage>();
    view->m_ShowOnLoad = true;
    view->log = &pageLog;
    return view;
  }
  // Half a second lets the pager finish its move and report the page, which is what triggers the
  // exit and the enter.
  void Settle(int page) {
    panel->ChangePanel(page);
    h.RunFor(0.5f);
  }

  Core::MainController* controller = nullptr;
  UIFrontendPrimaryPanel* panel = nullptr;
  std::vector<CountingPage*> pages;
  std::vector<std::string> pageLog;
};

TEST_F(PanelTest, ThePagesAreTheViewsAmongTheContentsChildrenInOrder) {
  ASSERT_EQ(panel->panels().size(), 4u);
  for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(panel->panels()[i].get(), pages[i]);
  EXPECT_EQ(panel->currentPanel(), nullptr);

  // A child without a view is no page: the indices count views only.
  UIFrontendPrimaryPanel* other = BuildPanel(canvas);
  CountingPage* first = AddPage(*other, "First");
  engine::SceneObject::Create("Decoration", other->m_Content.get());
  CountingPage* second = AddPage(*other, "Second");
  // Called by hand once the children exist, so the pages are collected now. Decoration sits
  // between the two views and is skipped, which gives Second index 1 and not 2.
  other->OnAwake();
  ASSERT_EQ(other->panels().size(), 2u);
  EXPECT_EQ(other->panels()[0].get(), first);
  EXPECT_EQ(other->panels()[1].get(), second);
}

TEST_F(PanelTest, EachSettledPageIsEnteredAndShownAndTheOneBeforeLeft) {
  // Pushing the panel alone enters no page; that waits for the pager's report after Settle.
  controller->PushUI(panel);
  EXPECT_TRUE(pageLog.empty()) << "no page before the pager reports one";
  Settle(UIFrontendPrimaryPanel::SKILLS_PANEL);
  EXPECT_EQ(pageLog, (std::vector<std::string>{"Page1 enter"}));
  EXPECT_EQ(panel->currentPanel(), pages[1]);
  EXPECT_EQ(StateOf(pages[1]->GetComponent<engine::CanvasGroup>()), kShown);

  // The same page reported again is left and entered again.
  pageLog.clear();
  // SKILLS_PANEL and ITEMS_PANEL both lead to Page1, so this is a report of the page that is
  // already current.
  Settle(UIFrontendPrimaryPanel::ITEMS_PANEL);
  EXPECT_EQ(pageLog, (std::vector<std::string>{"Page1 exit", "Page1 enter"}));

  pageLog.clear();
  // The move goes from Page1 to Page3, and Page2 in between gets neither an enter nor an exit.
  panel->GoToScreen(UIFrontendPrimaryPanel::SHOP_PANEL);
  h.RunFor(0.5f);
  EXPECT_EQ(pageLog, (std::vector<std::string>{"Page1 exit", "Page3 enter"}));
  EXPECT_EQ(panel->currentPanel(), pages[3]);
}

TEST_F(PanelTest, LeavingThePanelLeavesItsPageAndHidesEveryPage) {
  controller->PushUI(panel);
  Settle(UIFrontendPrimaryPanel::CHARACTER_PANEL);
  Settle(2);
  pageLog.clear();
  // Popping leaves the current page once and clears currentPanel. Without that clearing, the next
  // opening would log an extra \"Page2 exit\" before its first enter.
  controller->PopUI();
  EXPECT_EQ(pageLog, (std::vector<std::string>{"Page2 exit"}));
  EXPECT_EQ(panel->currentPanel(), nullptr);
  for (CountingPage* page : pages)
    EXPECT_EQ(StateOf(page->GetComponent<engine::CanvasGroup>()), kHidden) << page->gameObject()->name();

  // Opened again, it starts clean: the next report enters without a leave before it.
  pageLog.clear();
  controller->PushUI(panel);
  Settle(0);
  EXPECT_EQ(pageLog, (std::vector<std::string>{"Page0 enter"}));
}

TEST_F(PanelTest, ThePanelShowsThroughItsGroupAndItsObjectStaysActive) {
  // The second true checks that showing works again after a hide, not just from the initial state.
  for (bool value : {true, false, true}) {
    panel->SetVisible(value);
    EXPECT_EQ(panel->IsShown(), value);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(StateOf(panel->m_CanvasGroup.get()), value ? kShown : kHidden);
  }
}

// ---------------------------------------------------------------------------------------------
// The front end's main menu

TEST_F(MenuTest, TheMenuShowsAtStartAndThePanelIsHiddenUntilOpened) {
  EXPECT_EQ(controller->TopView(), menu);
  EXPECT_TRUE(menu->IsShown());
  EXPECT_EQ(menu->m_CanvasGroup->alpha(), 1);
  EXPECT_TRUE(UiDriver::CanTap(PathOf(MenuButton("StandardGasha")))) << UiDriver::Dump();
  EXPECT_FALSE(panel->IsShown());
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  EXPECT_EQ(StateOf(panel->m_CanvasGroup.get()), kHidden);
  EXPECT_FALSE(UiDriver::CanTap(PathOf(panel->gameObject()->Find("Back"))));

  // Hidden and shown again: the group and the object together.
  for (bool value : {false, true}) {
    // Unlike the panel, which stays active and hides through its group alone, the menu also
    // switches its object off.
    menu->SetVisible(value);
    EXPECT_EQ(menu->IsShown(), value);
    EXPECT_EQ(menu->gameObject()->activeSelf(), value);
    EXPECT_EQ(menu->m_CanvasGroup->alpha(), value ? 1 : 0);
    EXPECT_EQ(menu->m_CanvasGroup->interactable(), value);
  }
}

TEST_F(MenuTest, ThePanelOpensOverTheMenuAndItsBackButtonClosesIt) {
  OpenPanel(UIFrontendPrimaryPanel::CHARACTER_PANEL);
  EXPECT_EQ(controller->TopView(), panel);
  EXPECT_FALSE(menu->gameObject()->activeSelf());
  // Back can be tapped only while the panel's group lets input through, so this also shows that
  // opening made the panel interactive.
  ASSERT_TRUE(Press(panel->gameObject()->Find("Back"))) << UiDriver::Dump();
  EXPECT_EQ(controller->TopView(), menu);
  EXPECT_TRUE(menu->gameObject()->activeSelf());
  EXPECT_EQ(StateOf(panel->m_CanvasGroup.get()), kHidden);
}

TEST_F(MenuTest, TheMenusPurchaseIsOnlyLogged) {
  const int pearls = Pearls();
  // Calls the handler directly. The purchase reaches both analytics reports, while the pearl
  // balance has to stay as it was.
  menu->OnPurchase();
  h.Step();
  EXPECT_EQ(Purchases(), (std::vector<std::string>{"testPack 0.0 USD"}));
  auto events = engine::AnalyticsSdk::report().records("analytics.event");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["name"], "buyGem");
  EXPECT_EQ(Pearls(), pearls);
}

// ---------------------------------------------------------------------------------------------
// Both gasha rolls, end to end

class GashaTest : public MenuTest {
 protected:
  // Returns -1 for a type the data lacks, which the cost check in the roll test then rejects.
  static int CostOf(const char* type) {
    const GashaDataModel::GashaInfo* info = App::Instance()->GameDB->gashaData->gashaType.Find(type);
    return info ? info->cost : -1;
  }
  // A roll can grant pearls itself, so the balance after a roll is the old one minus the cost plus
  // this sum.
  static int PearlsIn(const Core::PairIntList& rewards) {
    int pearls = 0;
    for (const auto& reward : rewards)
      if (reward.first == "bank_pearls") pearls += reward.second;
    return pearls;
  }
  // Reads the last recorded event, so it is valid only while that event is ClaimReward; with
  // another one last, the cast or the access to the argument can throw. The tests compare the
  // event names first.
  const Core::PairIntList& Claimed() const {
    return std::any_cast<const Core::PairIntList&>(bus.entries().back().args.at(0));
  }
  static RewardPopup* ShownRewards() { return engine::Engine::FindObjectOfType<RewardPopup>(); }

  // Only these four events are recorded, so an empty name list means that none of the four came,
  // not that the bus was silent.
  Pelleron::testing::BusRecorder bus{AppEvent::LoadingAnimationStart, AppEvent::LoadingAnimationFinish,
                                     AppEvent::ClaimReward, AppEvent::NotEnoughIAP};
};

TEST_F(GashaTest, BothRollsWithExactlyTheCostChargeItAndShowTheCardsAfterTheReply) {
  struct Case {
    const char* type;
    const char* button;
  };
  for (const Case c : {Case{"standard", "StandardGasha"}, Case{"premium", "PremiumGasha"}}) {
    bus.Clear();
    const int cost = CostOf(c.type);
    ASSERT_GT(cost, 0) << c.type;
    // With exactly the cost in the bank, what remains is just what the roll granted. For example,
    // a cost of 10 and 4 granted pearls give 10 - 10 + 4 = 4.
    GivePearls(cost, cost);
    ASSERT_TRUE(Press(MenuButton(c.button))) << c.type << UiDriver::Dump();
    EXPECT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.LoadingAnimationStart"})) << c.type;
    EXPECT_EQ(Pearls(), cost) << c.type << ": nothing is charged before the reply";

    // Press has already run half a second, in which the loading began; this further second lets
    // the reply arrive.
    h.RunFor(1.0f);
    ASSERT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.LoadingAnimationStart", "AppEvent.LoadingAnimationFinish",
                                                     "AppEvent.ClaimReward"}))
        << c.type;
    const Core::PairIntList rewards = Claimed();
    EXPECT_FALSE(rewards.empty()) << c.type;
    // Charged, and what the roll granted is in the balance, saved, held and shown alike.
    EXPECT_EQ(SavedPearls(), PearlsIn(rewards)) << c.type;
    EXPECT_EQ(Pearls(), SavedPearls()) << c.type;
    EXPECT_EQ(PearlCounter(), std::to_string(Pearls())) << c.type;
    RewardPopup* popup = ShownRewards();
    ASSERT_NE(popup, nullptr) << c.type;
    EXPECT_NE(popup->currentReward(), nullptr) << c.type;
    // The popup is removed before the next case, because it would still be found by ShownRewards
    // and could cover the menu's buttons.
    engine::Engine::Destroy(popup->gameObject());
    h.RunFor(0.5f);
  }
}

// Taps that come while the standard roll's press plays, or while its roll runs under the loading
// popup, send no second paid roll.
TEST_F(GashaTest, TapsOnTheStandardRollWhileItsPressPlaysOrItsRollRunsSendNoSecondRoll) {
  const int cost = CostOf("standard");
  // Twice the cost means a second roll could be paid for, so its absence is not due to a short
  // balance.
  GivePearls(2 * cost, 2 * cost);
  const std::string button = PathOf(MenuButton("StandardGasha"));
  // Tap is used instead of Press because it runs no time, which lets the next tap fall within the
  // same press.
  ASSERT_TRUE(UiDriver::Tap(button)) << UiDriver::Dump();
  (void)UiDriver::Tap(button);  // within the press
  ASSERT_TRUE(h.RunUntil([this] { return bus.Count(AppEvent::LoadingAnimationStart) != 0; }, 1));
  const engine::testing::TapResult covered = UiDriver::Tap(button);
  EXPECT_FALSE(covered) << "the loading popup covers the menu while the roll runs";
  EXPECT_NE(covered.reason.find("PF_LoadingPopup"), std::string::npos) << covered.reason;
  h.RunFor(1.5f);
  EXPECT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.LoadingAnimationStart", "AppEvent.LoadingAnimationFinish",
                                                   "AppEvent.ClaimReward"}));
  // One charge from twice the cost leaves the cost, plus the granted pearls. A second roll would
  // leave only the granted ones.
  EXPECT_EQ(SavedPearls(), cost + PearlsIn(Claimed()));
  EXPECT_EQ(controller->popupCount(), 1) << "the reward popup only";
}

TEST_F(GashaTest, AShortStandardRollDoesNothingAndAShortPremiumRollOpensTheShop) {
  const int standard = CostOf("standard");
  // One pearl below the cost is the highest balance that must still be turned down.
  GivePearls(standard - 1, standard - 1);
  ASSERT_TRUE(Press(MenuButton("StandardGasha")));
  h.RunFor(1.5f);
  EXPECT_TRUE(bus.names().empty()) << "no loading, no shop";
  EXPECT_EQ(SavedPearls(), standard - 1);
  EXPECT_EQ(controller->StackSize(), 1u);

  const int premium = CostOf("premium");
  GivePearls(premium - 1, premium - 1);
  ASSERT_TRUE(Press(MenuButton("PremiumGasha")));
  h.RunFor(0.5f);
  // The recorder is not cleared between the halves; the standard roll recorded nothing, so this
  // event can come only from the premium roll.
  EXPECT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.NotEnoughIAP"}));
  EXPECT_EQ(controller->TopView(), panel);
  EXPECT_EQ(panel->currentPanel(), shop);
  EXPECT_EQ(StateOf(shop->GetComponent<engine::CanvasGroup>()), kShown);
  EXPECT_EQ(SavedPearls(), premium - 1);
}

TEST_F(GashaTest, WithoutAStandardGashaInTheDataTheStandardRollDoesNothing) {
  const int cost = CostOf("standard");
  GivePearls(cost, cost);
  // The cost is read and the pearls are given before the removal, so the balance would suffice and
  // only the absent entry stops the roll.
  ASSERT_TRUE(App::Instance()->GameDB->gashaData->gashaType.Remove("standard"));
  ASSERT_TRUE(Press(MenuButton("StandardGasha")));
  h.RunFor(1.5f);
  EXPECT_TRUE(bus.names().empty());
  EXPECT_EQ(SavedPearls(), cost);
}

TEST_F(GashaTest, ARefusedStandardRollOnlyEndsTheLoading) {
  // The menu's copy of the record can pay; the saved one cannot.
  const int cost = CostOf("standard");
  // The press gets past the menu's own check with the shown balance, and the roll is then refused
  // on the saved 0. Loading therefore starts and finishes, but no reward is claimed.
  GivePearls(0, cost);
  ASSERT_TRUE(Press(MenuButton("StandardGasha")));
  h.RunFor(1.5f);
  EXPECT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.LoadingAnimationStart", "AppEvent.LoadingAnimationFinish"}));
  EXPECT_EQ(SavedPearls(), 0);
  EXPECT_EQ(ShownRewards(), nullptr);
  EXPECT_EQ(controller->popupCount(), 0);
}

}  // namespace
}  // namespace frontend_test
