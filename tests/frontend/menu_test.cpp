#include <string>
#include <vector>

#include "app/app_events.h"
#include "data/gasha_data_model.h"
#include "menu_fixture.h"
#include "platform/canvas_group.h"

namespace frontend_test {
namespace {

// What a canvas group lets through: opacity, interactivity, input blocking.
struct GroupState {
  float alpha;
  bool interactable;
  bool blocks;
  bool operator==(const GroupState&) const = default;
};
GroupState StateOf(const engine::CanvasGroup* group) {
  return {group->alpha(), group->interactable(), group->blocksRaycasts};
}
constexpr GroupState kShown{1, true, true};
constexpr GroupState kHidden{0, false, false};

std::ostream& operator<<(std::ostream& out, const GroupState& s) {
  return out << "{alpha " << s.alpha << ", interactable " << s.interactable << ", blocks " << s.blocks << "}";
}

// ---------------------------------------------------------------------------------------------
// Visibility of the two views

TEST_F(MenuTest, TheMenuIsShownAtStartAndThePanelHiddenWithoutLeavingTheScene) {
  EXPECT_EQ(controller->TopView(), menu.view);
  EXPECT_TRUE(menu.view->IsShown());
  EXPECT_EQ(menu.view->m_CanvasGroup->alpha(), 1);
  EXPECT_TRUE(UiDriver::CanTap(PathOf(menu.view->gameObject()->Find("Start")))) << UiDriver::Dump();

  EXPECT_FALSE(panel->IsShown());
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  EXPECT_EQ(StateOf(panel->m_CanvasGroup.get()), (GroupState{0, false, false}));
  EXPECT_FALSE(UiDriver::CanTap(PathOf(panel->gameObject()->Find("Back"))));
}

TEST_F(MenuTest, SetVisibleOfTheMenuSwitchesItsObjectAndOfThePanelOnlyItsGroup) {
  for (bool value : {false, true, false, true}) {
    menu.view->SetVisible(value);
    EXPECT_EQ(menu.view->IsShown(), value);
    EXPECT_EQ(menu.view->gameObject()->activeSelf(), value);
    EXPECT_EQ(menu.view->m_CanvasGroup->alpha(), value ? 1 : 0);
    EXPECT_EQ(menu.view->m_CanvasGroup->interactable(), value);

    panel->SetVisible(value);
    EXPECT_EQ(panel->IsShown(), value);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(StateOf(panel->m_CanvasGroup.get()), value ? kShown : kHidden);
  }
}

// ---------------------------------------------------------------------------------------------
// The primary panel's pages

TEST_F(MenuTest, ThePagesAreTheViewsAmongTheContentsChildrenInOrder) {
  // Built apart from the scene's: a child without a view between two pages.
  UIFrontendPrimaryPanel* other = Content::BuildPrimaryPanel(canvas, nullptr);
  Core::UIView* first = Content::AddPlaceholderPage(*other, "First");
  engine::SceneObject::Create("Decoration", other->m_Content.get());
  Core::UIView* second = Content::AddPlaceholderPage(*other, "Second");
  other->OnAwake();
  ASSERT_EQ(other->panels().size(), 2u);
  EXPECT_EQ(other->panels()[0].get(), first);
  EXPECT_EQ(other->panels()[1].get(), second);

  ASSERT_EQ(panel->panels().size(), 4u);
  EXPECT_EQ(panel->panels()[UIFrontendPrimaryPanel::SHOP_PANEL].get(), shop);
  EXPECT_EQ(panel->currentPanel(), nullptr);
}

TEST_F(MenuTest, EachSettledPageIsEnteredAndShownAndTheOneBeforeLeft) {
  OpenPanel(1);
  EXPECT_EQ(pageLog, (std::vector<std::string>{"Page1 enter"}));
  EXPECT_EQ(panel->currentPanel(), pages[1]);
  EXPECT_EQ(StateOf(pages[1]->GetComponent<engine::CanvasGroup>()), kShown);

  // The same page reported again is left and entered again.
  pageLog.clear();
  panel->ChangePanel(1);
  h.RunFor(0.5f);
  EXPECT_EQ(pageLog, (std::vector<std::string>{"Page1 exit", "Page1 enter"}));

  pageLog.clear();
  panel->GoToScreen(UIFrontendPrimaryPanel::CHARACTER_PANEL);
  h.RunFor(0.5f);
  EXPECT_EQ(pageLog, (std::vector<std::string>{"Page1 exit", "Page0 enter"}));
  EXPECT_EQ(panel->currentPanel(), pages[0]);

  // The shop has no enter of its own to count: it is current and shown.
  panel->ChangePanel(UIFrontendPrimaryPanel::SHOP_PANEL);
  h.RunFor(0.5f);
  EXPECT_EQ(panel->currentPanel(), shop);
  EXPECT_EQ(StateOf(shop->GetComponent<engine::CanvasGroup>()), kShown);
}

TEST_F(MenuTest, LeavingThePanelLeavesItsPageAndHidesEveryPage) {
  OpenPanel(0);
  panel->ChangePanel(UIFrontendPrimaryPanel::SKILLS_PANEL);
  h.RunFor(0.5f);
  pageLog.clear();
  controller->PopUI();
  EXPECT_EQ(pageLog, (std::vector<std::string>{"Page1 exit"}));
  EXPECT_EQ(panel->currentPanel(), nullptr);
  for (engine::SceneObject* page : panel->m_Content->children())
    EXPECT_EQ(StateOf(page->GetComponent<engine::CanvasGroup>()), kHidden) << page->name();
  EXPECT_EQ(controller->TopView(), menu.view);
  EXPECT_TRUE(menu.view->gameObject()->activeSelf());

  // Opened again, no page is current until the pager reports one.
  pageLog.clear();
  controller->PushUI(panel);
  EXPECT_TRUE(pageLog.empty());
  EXPECT_EQ(panel->currentPanel(), nullptr);
}

TEST_F(MenuTest, ThePanelsBackButtonRunsItsCloseAction) {
  OpenPanel(0);
  ASSERT_TRUE(Press(panel->gameObject()->Find("Back"))) << UiDriver::Dump();
  EXPECT_EQ(closes, 1);
}

// ---------------------------------------------------------------------------------------------
// The standard gasha roll

class StandardGashaTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    const GashaDataModel::GashaInfo* standard = App::Instance()->GameDB->gashaData->gashaType.Find("standard");
    ASSERT_NE(standard, nullptr);
    cost = standard->cost;
  }
  engine::testing::TapResult Roll() { return Press(menu.view->gameObject()->Find("StandardGasha")); }
  static int PearlsIn(const Core::PairIntList& rewards) {
    int pearls = 0;
    for (const auto& reward : rewards)
      if (reward.first == "bank_pearls") pearls += reward.second;
    return pearls;
  }

  int cost = 0;
  Pelleron::testing::BusRecorder bus{AppEvent::LoadingAnimationStart, AppEvent::LoadingAnimationFinish,
                                     AppEvent::ClaimReward, AppEvent::NotEnoughIAP};
};

TEST_F(StandardGashaTest, ExactlyTheCostRollsAndTheRewardsAreClaimedAfterTheReply) {
  GivePearls(cost, cost);
  ASSERT_TRUE(Roll()) << UiDriver::Dump();
  EXPECT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.LoadingAnimationStart"}));

  h.RunFor(1.0f);
  ASSERT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.LoadingAnimationStart", "AppEvent.LoadingAnimationFinish",
                                                   "AppEvent.ClaimReward"}));
  const Core::EventArgs& claim = bus.entries()[2].args;
  ASSERT_EQ(claim.size(), 1u);
  const auto& rewards = std::any_cast<const Core::PairIntList&>(claim[0]);
  EXPECT_FALSE(rewards.empty());
  // The cost is charged and what the roll granted is in the balance, saved and shown alike.
  EXPECT_EQ(SavedPearls(), PearlsIn(rewards));
  EXPECT_EQ(Pearls(), SavedPearls());
}

TEST_F(StandardGashaTest, AShortBalanceDoesNothingAtAll) {
  GivePearls(cost - 1, cost - 1);
  ASSERT_TRUE(Roll());
  h.RunFor(1.5f);
  EXPECT_TRUE(bus.names().empty()) << "no loading, no shop";
  EXPECT_EQ(SavedPearls(), cost - 1);
  EXPECT_EQ(controller->StackSize(), 1u);
}

TEST_F(StandardGashaTest, WithoutAStandardGashaInTheDataNothingHappens) {
  GivePearls(cost, cost);
  ASSERT_TRUE(App::Instance()->GameDB->gashaData->gashaType.Remove("standard"));
  ASSERT_TRUE(Roll());
  h.RunFor(1.5f);
  EXPECT_TRUE(bus.names().empty());
  EXPECT_EQ(SavedPearls(), cost);
}

TEST_F(StandardGashaTest, ARefusedRollOnlyEndsTheLoading) {
  // The menu's copy of the record can pay; the saved one cannot.
  GivePearls(0, cost);
  ASSERT_TRUE(Roll());
  h.RunFor(1.5f);
  EXPECT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.LoadingAnimationStart", "AppEvent.LoadingAnimationFinish"}));
  EXPECT_EQ(SavedPearls(), 0);
}

TEST_F(MenuTest, TheMenusPurchaseIsOnlyLogged) {
  const int pearls = Pearls();
  menu.view->OnPurchase();
  h.Step();
  EXPECT_EQ(Purchases(), (std::vector<std::string>{"testPack 0.0 USD"}));
  auto events = engine::AnalyticsSdk::report().records("analytics.event");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["name"], "buyGem");
  EXPECT_EQ(Pearls(), pearls);
}

}  // namespace
}  // namespace frontend_test
