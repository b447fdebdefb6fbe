// The on-chain achievements view over the simulated web view and a clock that follows the
// simulated real time: the login, the check and its claims, the countdown, and every way a page
// can fail, each ending the loading animation once.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "content/on_chain_view.h"
#include "content/ui_parts.h"
#include "content/web_service.h"
#include "framework/controller.h"
#include "framework/game_storage.h"
#include "frontend/api_request_result.h"
#include "frontend/on_chain_achievements.h"
#include "frontend/on_chain_handler.h"
#include "frontend_fixture.h"
#include "platform/time.h"
#include "platform/web_view.h"
#include "utility/epoch.h"

namespace frontend_test {
namespace {

using Json = nlohmann::ordered_json;
using Pelleron::testing::BusRecorder;

// The next check time is stored as an int. This start plus the offsets used here, at most about an
// hour, stays below the 32-bit limit of 2'147'483'647.
constexpr int64_t kStartTime = 1'800'000'000;
const std::string kBase = Content::kWebServiceBase;
const std::string kLoginUrl = kBase + "request_login/";
const std::string kItemsUrl = kBase + "request_get_items/";

// Packs a reply the way the view expects it: the JSON text in base64 behind the service's prefix.
// Tests of unreadable answers write the address by hand instead.
std::string Answer(const Json& json) { return std::string(Content::kWebServiceAnswerPrefix) + EncodeBase64(json.dump()); }

Json LoginJson(const std::string& result, const std::string& owner) {
  return {{"action", "request_login"}, {"result", result}, {"info", {{"paymail", "kit@example.test"}, {"owner", owner}}}};
}

// A contract list alone gives a successful answer; passing another result keeps the items in it,
// so a test can show that they are ignored.
Json ItemsJson(const std::vector<std::string>& contracts, const std::string& result = "success") {
  Json items = Json::array();
  for (const auto& c : contracts) items.push_back({{"contract", c}, {"owner", "acct-1"}});
  return {{"action", "request_get_items"}, {"result", result}, {"items", items}};
}

// Each test sets the pages the simulated web view will serve, builds a view with MakeView, and
// runs time until the answer or the timeout. The web view's page table and delay and the Epoch
// clock are static state shared between tests, so SetUp sets them anew.
class OnChainTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    // The cast drops fractions, so the clock moves in whole seconds. The lambda captures this
    // fixture, which is why TearDown must take it out before the fixture is destroyed.
    Epoch::SetClock([this] { return clockBase + static_cast<int64_t>(engine::Time::realtimeSinceStartup()); });
    engine::WebView::ClearPages();
    // Pages take half a second to answer. Waits of 0.55 or 0.6 seconds in the tests are just past
    // this.
    engine::WebView::SetDelay(0.5f);
  }
  void TearDown() override { Epoch::SetClock(nullptr); }

  // The view under a controller of its own, started and open.
  UIOnChainAchievements* MakeView() {
    // The controller and the view hang under a root of their own, so destroying the view's parent
    // removes both, and a test can build several views one after another.
    engine::SceneObject* root = engine::SceneObject::Create("Frontend", canvas);
    Content::Stretch(*root);
    controller = root->AddComponent<Core::Controller>();
    engine::SceneObject* object = Content::BuildOnChainAchievementsView(root);
    // EXPECT is used because the fatal ASSERT macros cannot stand in a function that returns a
    // value.
    EXPECT_TRUE(h.RunUntil([&] { return controller->HasStartFinished(); }, 10));
    auto* view = object->GetComponent<UIOnChainAchievements>();
    view->Open();
    h.Step();
    return view;
  }

  // Presses a button of the view and waits for its punch to end.
  void Press(UIOnChainAchievements* view, const std::string& name) {
    // A failed ASSERT ends only this helper; the calling test goes on.
    ASSERT_TRUE(UiDriver::Tap(PathOf(view->gameObject()->Find(name)))) << UiDriver::Dump();
    h.RunFor(0.6f);
  }

  static int WebViews(engine::SceneObject* object) {
    // The true argument includes inactive objects, so a web view that was merely hidden and not
    // destroyed still counts.
    return static_cast<int>(object->GetComponentsInChildren<engine::WebView>(true).size());
  }
  // Has to run before MakeView, because the view takes the stored account when it starts.
  static void LogIn() {
    Core::GameStorage::PutString(UIOnChainAchievements::kOwnerKey, "acct-1");
  }

  static std::string TimerText(UIOnChainAchievements* view) {
    return view->m_UpdateTimer->gameObject()->GetComponent<engine::SdfText>()->text();
  }

  // A new process on the same folder, booted again; the clock goes on from where it was.
  void RestartGame() {
    // Read before the restart, while the old running time still counts. If the clock stands at
    // kStartTime + 25, that becomes the new base and the new process counts on from there instead
    // of from kStartTime.
    clockBase = Epoch::UnixSeconds();
    h.Restart();
    // Only the base set-up runs again, so ClearPages and SetDelay are not repeated and clockBase
    // keeps its new value.
    FrontendTest::SetUp();
  }

  // Points to the controller of the latest MakeView, and dangles once that view's root is
  // destroyed.
  Core::Controller* controller = nullptr;
  int64_t clockBase = kStartTime;
};

TEST_F(OnChainTest, RowsFollowTheDataWithTheirPicturesRewardsAndLook) {
  UIOnChainAchievements* view = MakeView();
  // The data is read through a reference, so the expected rows follow whatever the game data
  // holds.
  const auto& onChain = *App::Instance()->GameDB->onchainData;
  ASSERT_EQ(view->achievements().size(), onChain.achievements.size());
  size_t i = 0;
  for (const auto& [key, achievement] : onChain.achievements) {
    SCOPED_TRACE(key);
    // The rows are taken by position while the map is walked, so this also fixes that they come in
    // the order of the data. The size check before the loop keeps the index in range.
    FE_Achievement* row = view->achievements()[i++].get();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->key(), key);
    if (achievement.animated) {
      EXPECT_FALSE(row->m_Image->gameObject()->activeSelf());
      EXPECT_TRUE(row->m_gifImage->isLoaded());
      EXPECT_EQ(row->m_gifImage->fileName(), key + ".gif");
      EXPECT_TRUE(row->m_gifImage->isPlaying());
    } else {
      ASSERT_NE(row->m_Image->sprite(), nullptr);
      EXPECT_EQ(row->m_Image->sprite()->name(), key + "(Clone)");
    }
    EXPECT_EQ(row->m_RewardAmount->text(), std::to_string(achievement.amount));
    EXPECT_EQ(row->m_RewardIcon->sprite()->name(),
              achievement.reward->key == "pearls" ? "icon_gems@2x(Clone)" : "icon_coins@2x(Clone)");
    EXPECT_EQ(row->m_Desc->key(), achievement.loc_desc);
    // Not collected: grey, uncollected look, reward button not pressable.
    EXPECT_EQ(row->m_Background->color(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(row->m_DescLbl->color(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_FALSE(row->m_collected->activeSelf());
    EXPECT_TRUE(row->m_uncollected->activeSelf());
    EXPECT_FALSE(row->m_RewardButton->interactable());
  }
  // The content has room for two more rows than there are. With a row height of 100, a spacing of
  // 10 and 4 rows, that is 110 * 6 + 10 = 670.
  const float rowHeight = view->achievements()[0]->gameObject()->transform().rect().height;
  EXPECT_FLOAT_EQ(view->m_Content->gameObject()->transform().rect().height,
                  (rowHeight + view->m_Content->spacing) * (onChain.achievements.size() + 2) + view->m_Content->spacing);
  // Logged out: only the login button.
  EXPECT_TRUE(view->m_LoginBtn->gameObject()->activeSelf());
  EXPECT_FALSE(view->m_ClaimBtn->gameObject()->activeSelf());
  EXPECT_FALSE(view->m_UpdateTimer->gameObject()->activeSelf());
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0u) << h.log().Messages(engine::LogLevel::Error).front();
}

TEST_F(OnChainTest, BadPicturesAreLoggedAndTheStartStillEnds) {
  auto& onChain = *App::Instance()->GameDB->onchainData;
  // A GIF that is not there shows the still picture; a row without any picture is left out.
  onChain.achievements.Find("ach_first_flight")->animated = true;
  // Copied by value before the Add, so the new entry does not depend on a pointer into the map
  // that is being changed. Both edits come before MakeView, which builds the rows from the data.
  OnChainDataModel::Achievement unknown = *onChain.achievements.Find("ach_pearl_diver");
  onChain.achievements.Add("ach_without_picture", unknown);
  UIOnChainAchievements* view = MakeView();
  // One fewer than the data, because the row without a picture is dropped while the one with the
  // absent GIF stays.
  ASSERT_EQ(view->achievements().size(), onChain.achievements.size() - 1);
  FE_Achievement* first = view->achievements()[0].get();
  EXPECT_TRUE(first->m_Image->gameObject()->activeSelf());
  EXPECT_EQ(first->m_Image->sprite()->name(), "ach_first_flight(Clone)");
  EXPECT_FALSE(first->m_gifImage->gameObject()->activeSelf());
  EXPECT_TRUE(h.log().Contains("GIF ach_first_flight.gif"));
  EXPECT_TRUE(h.log().Contains("ach_without_picture has no picture"));
  for (const auto& row : view->achievements()) EXPECT_NE(row->key(), "ach_without_picture");
}

TEST_F(OnChainTest, ALoginStoresTheAccountAndShowsTheClaimButton) {
  engine::WebView::SetPage(kLoginUrl, {200, Answer(LoginJson("success", "acct-1"))});
  UIOnChainAchievements* view = MakeView();
  BusRecorder bus(AppEvent::LoadingAnimationStart, AppEvent::LoadingAnimationFinish);
  // Tapped without waiting, so that the web view can be caught before its page has finished.
  ASSERT_TRUE(UiDriver::Tap(PathOf(view->m_LoginBtn->gameObject())));
  ASSERT_TRUE(h.RunUntil([&] { return view->m_Handler->currentWebView() != nullptr; }, 2));
  EXPECT_TRUE(view->loginInProgress());
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 1u);
  engine::Ref<engine::WebView> web(view->m_Handler->currentWebView());
  EXPECT_EQ(web->url(), kLoginUrl);
  EXPECT_TRUE(web->spinnerVisible());
  EXPECT_FALSE(web->isShowing());  // shown only once its page has finished
  // Just past the page delay of 0.5 seconds, when the page has finished and the web view is shown.
  h.RunFor(0.55f);
  EXPECT_TRUE(web->isShowing());
  ASSERT_TRUE(h.RunUntil([&] { return !view->loginInProgress(); }, 5));
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationFinish), 1u);
  EXPECT_TRUE(view->loggedIn());
  // The keys are spelled out, so renaming them in the view fails here. Accounts saved under the
  // old names would no longer be found.
  EXPECT_EQ(Core::GameStorage::GetString("system.owner", ""), "acct-1");
  EXPECT_EQ(Core::GameStorage::GetString("system.paymail", ""), "kit@example.test");
  EXPECT_FALSE(view->m_LoginBtn->gameObject()->activeSelf());
  EXPECT_TRUE(view->m_ClaimBtn->gameObject()->activeSelf());
  EXPECT_TRUE(view->m_ClaimBtn->interactable());
  // Destroyed objects go away with the step, so the web views are counted only after it.
  h.Step();
  EXPECT_EQ(WebViews(view->gameObject()), 0);
  // The web view was made full screen with the service's scheme, shown, hidden and destroyed.
  std::vector<std::string> kinds;
  for (const auto& record : engine::WebView::report().records()) kinds.push_back(record["call"].get<std::string>());
  EXPECT_EQ(kinds, (std::vector<std::string>{"create", "frame", "url_scheme", "spinner", "load", "page_finished", "show",
                                             "message", "hide", "destroy"}));
  // Saved: a new process reads the account.
  h.Restart();
  EXPECT_EQ(Core::GameStorage::GetString("system.owner", ""), "acct-1");
}

// One way a login page can fail. The first three seconds are enough for pages that answer or
// report an error, while silent ones need 125 to get past the 120-second limit.
struct FailedPage {
  const char* name;
  std::optional<engine::WebViewPage> page;  // none: not in the table (404)
  float runFor;
  const char* logged;
};

TEST_F(OnChainTest, EveryFailedLoginEndsTheLoadingOnceAndStaysLoggedOut) {
  // Several cases carry a valid owner and fail for another reason, such as the result, the action
  // or the status, so each of those has to be checked apart from the account.
  const FailedPage cases[] = {
      {"refused", engine::WebViewPage{200, Answer(LoginJson("denied", "acct-1"))}, 3, ""},
      {"success without an owner", engine::WebViewPage{200, Answer(LoginJson("success", ""))}, 3, "without an account"},
      {"not decodable", engine::WebViewPage{200, std::string("pelleron://%%%")}, 3, "cannot be read"},
      {"another action", engine::WebViewPage{200, Answer(ItemsJson({}))}, 3, "answered for the action"},
      {"not found", std::nullopt, 3, "status 404"},
      {"server error", engine::WebViewPage{500, Answer(LoginJson("success", "acct-1"))}, 3, "status 500"},
      {"silent", engine::WebViewPage{200, std::nullopt}, 125, "no answer within 120 s"},
      {"goes elsewhere", engine::WebViewPage{200, std::string("https://elsewhere.test/")}, 125, "no answer within"},
  };
  for (const FailedPage& c : cases) {
    SCOPED_TRACE(c.name);
    engine::WebView::ClearPages();
    // A case without a page leaves the table empty, and the load then ends with status 404.
    if (c.page) engine::WebView::SetPage(kLoginUrl, *c.page);
    UIOnChainAchievements* view = MakeView();
    engine::SceneObject* object = view->gameObject();
    // Cleared for each case, so a message from an earlier one cannot satisfy the check.
    h.log().Clear();
    BusRecorder bus(AppEvent::LoadingAnimationStart, AppEvent::LoadingAnimationFinish);
    view->OnLogin();
    view->OnLogin();  // a second press while the page is open does nothing
    h.RunFor(c.runFor);
    EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 1u);
    EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationFinish), 1u);
    EXPECT_FALSE(view->loginInProgress());
    EXPECT_FALSE(view->loggedIn());
    // Nothing may be stored, as the next case's view would otherwise start logged in.
    EXPECT_EQ(Core::GameStorage::GetString("system.owner", ""), "");
    EXPECT_EQ(WebViews(object), 0);
    // This looks at the first character, so a case with an empty text skips the log check.
    if (*c.logged) {
      EXPECT_TRUE(h.log().Contains(c.logged)) << c.logged;
    }
    engine::Engine::Destroy(object->parent());
    h.Step();
  }
}

TEST_F(OnChainTest, ALoginPageStillOpenEndsOnceWhenItsViewOrHandlerGoesOrANewerPageOpens) {
  // An act interrupts a login page that is still waiting, and webViewsLeft is the number of web
  // views under the view afterwards. It is 1 only for the newer page, which is itself still open.
  struct OpenPageCase {
    const char* name;
    std::function<void(UIOnChainAchievements*)> act;
    int webViewsLeft;
    const char* logged;
  };
  const OpenPageCase cases[] = {
      {"the view is closed", [](UIOnChainAchievements* v) { v->Close(); }, 0, "the handler was hidden or destroyed"},
      {"the handler is destroyed", [](UIOnChainAchievements* v) { engine::Engine::Destroy(v->m_Handler.get()); }, 0,
       "the handler was hidden or destroyed"},
      {"a newer page opens", [](UIOnChainAchievements* v) { v->m_Handler->request_get_items(); }, 1,
       "a new page was opened before it answered"},
  };
  for (const OpenPageCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::WebView::ClearPages();
    // Both pages load with status 200 but send no answer, so they stay open until something else
    // ends them.
    engine::WebView::SetPage(kLoginUrl, {200, std::nullopt});
    engine::WebView::SetPage(kItemsUrl, {200, std::nullopt});
    UIOnChainAchievements* view = MakeView();
    engine::SceneObject* object = view->gameObject();
    BusRecorder bus(AppEvent::LoadingAnimationStart, AppEvent::LoadingAnimationFinish);
    view->OnLogin();
    // Long enough for the page to load and far short of the 120-second timeout, so the ending can
    // come only from the act.
    h.RunFor(1);
    ASSERT_TRUE(view->loginInProgress());
    h.log().Clear();
    c.act(view);
    h.RunFor(1);
    // Still one start in the newer-page case too: asking the handler directly for the items raises
    // no loading event of its own.
    EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 1u);
    EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationFinish), 1u);
    EXPECT_FALSE(view->loginInProgress());
    EXPECT_FALSE(view->loggedIn());
    EXPECT_EQ(WebViews(object), c.webViewsLeft);
    EXPECT_TRUE(h.log().Contains(c.logged)) << c.logged;
    engine::Engine::Destroy(object->parent());
    h.Step();
  }
}

TEST_F(OnChainTest, AnswersFromAnotherViewOrAddressAreDropped) {
  engine::WebView::SetPage(kLoginUrl, {200, std::nullopt});
  // This page gives a fully valid login, so only its address can be the reason for dropping it.
  engine::WebView::SetPage("https://elsewhere.test/", {200, Answer(LoginJson("success", "acct-1"))});
  UIOnChainAchievements* view = MakeView();
  BusRecorder bus(AppEvent::LoadingAnimationFinish);
  view->OnLogin();
  h.RunFor(0.6f);
  engine::WebView* web = view->m_Handler->currentWebView();
  ASSERT_NE(web, nullptr);
  // A stray view's message, then the open page going to another address and answering from there.
  engine::SceneObject* other = engine::SceneObject::Create("Stray", canvas);
  auto* stray = other->AddComponent<engine::WebView>();
  // The message itself is a good login; it is refused because its sender is not the web view that
  // the handler has open.
  stray->onMessageReceived.Invoke(stray, {Answer(LoginJson("success", "acct-1")), "pelleron"});
  web->Load("https://elsewhere.test/");
  h.RunFor(2);
  EXPECT_FALSE(view->loggedIn());
  // A dropped answer does not end the login, which goes on waiting for the real page.
  EXPECT_TRUE(view->loginInProgress());
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationFinish), 0u);
  EXPECT_TRUE(h.log().Contains("was dropped"));
  // Together with the earlier 2.6 seconds this passes the 120-second limit, so the login ends by
  // timeout and the loading finishes exactly once.
  h.RunFor(120);
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationFinish), 1u);
  EXPECT_FALSE(view->loginInProgress());
}

struct ClaimCase {
  const char* name;
  std::vector<std::string> contracts;
  std::vector<std::string> held;
  std::vector<std::string> expected;
};

// Calls MatchClaims directly, without a web view. The result follows the order of the received
// items, and an achievement appears once however many of its contracts are held.
TEST_F(OnChainTest, ClaimsMatchContractsOnceInItemThenContractOrder) {
  const OnChainDataModel& onChain = *App::Instance()->GameDB->onchainData;
  const std::string flight = "3f1c9a7e2b5d4c08a6e1f0b2c4d6e8a1";
  const std::string diver = "7a2e4c6b8d0f1e3a5c7b9d1f3e5a7c9b";
  const std::string wingA = "c4e6a8b0d2f4e6a8c0b2d4f6a8c0e2b4";
  const std::string wingB = "d5f7b9c1e3a5f7b9d1c3e5a7b9d1f3c5";
  // In \"item order\" the diver comes first although the first flight leads the data. Spaces are
  // trimmed only at the ends of a contract, so the one with a space inside matches nothing.
  const ClaimCase cases[] = {
      {"nothing", {}, {}, {}},
      {"one", {diver}, {}, {"ach_pearl_diver"}},
      {"item order", {diver, flight}, {}, {"ach_pearl_diver", "ach_first_flight"}},
      {"same contract twice", {flight, flight}, {}, {"ach_first_flight"}},
      {"two contracts of one achievement", {wingA, wingB}, {}, {"ach_golden_wing"}},
      {"surrounding spaces", {"  " + flight + "\t\n"}, {}, {"ach_first_flight"}},
      {"inner difference", {flight.substr(0, 10) + " " + flight.substr(10)}, {}, {}},
      {"already held", {flight, diver}, {"ach_first_flight"}, {"ach_pearl_diver"}},
      {"all held", {flight}, {"ach_first_flight"}, {}},
      {"unknown contract", {"ffff"}, {}, {}},
      {"empty contract", {""}, {}, {}},
  };
  for (const ClaimCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy for each case, so achievements marked as held neither reach the player's record nor
    // carry over to the next case.
    UserDataModel record = *App::Instance()->UserData;
    for (const auto& key : c.held) record.achievements.Add(key, Epoch::Now());
    std::vector<OnChainItem> items;
    // The contract is the fourth field; the other three stay empty, as the matching gives the
    // expected result without them.
    for (const auto& contract : c.contracts) items.push_back({"", "", "", contract});
    EXPECT_EQ(UIOnChainAchievements::MatchClaims(items, onChain, record), c.expected);
  }
  // A shared contract whose parent the achievements map lacks is skipped.
  OnChainDataModel orphan = onChain;
  // Added to a copy of the data. The contract \"eeee\" does match this entry, but its parent has
  // no achievement to claim, so the result stays empty.
  orphan.sharedContracts.push_back({"ach_not_in_the_map", "eeee"});
  EXPECT_TRUE(UIOnChainAchievements::MatchClaims({{"", "", "", "eeee"}}, orphan, *App::Instance()->UserData).empty());
}

TEST_F(OnChainTest, ACheckClaimsTheNewAchievementsAndStartsTheCountdown) {
  LogIn();
  // One item matches the golden wing and the other the first flight, the latter with spaces around
  // its contract, so the trimming is tested through the whole check as well.
  engine::WebView::SetPage(kItemsUrl, {200, Answer(ItemsJson({"c4e6a8b0d2f4e6a8c0b2d4f6a8c0e2b4",
                                                              " 3f1c9a7e2b5d4c08a6e1f0b2c4d6e8a1 "}))});
  UIOnChainAchievements* view = MakeView();
  // A stored account shows the claim button at once.
  EXPECT_TRUE(view->loggedIn());
  EXPECT_TRUE(view->m_ClaimBtn->gameObject()->activeSelf());
  EXPECT_TRUE(view->m_ClaimBtn->interactable());
  EXPECT_FALSE(view->m_LoginBtn->gameObject()->activeSelf());
  // Balances are taken before the press and compared as differences, so the test does not depend
  // on what the player starts with.
  const int pearls = App::Instance()->UserData->bank.at("pearls");
  const int gold = App::Instance()->UserData->bank.at("gold");
  BusRecorder bus(AppEvent::LoadingAnimationStart, AppEvent::LoadingAnimationFinish, AppEvent::ClaimReward);
  Press(view, "Claim");
  ASSERT_TRUE(h.RunUntil([&] { return bus.Count(AppEvent::LoadingAnimationFinish) > 0; }, 5));
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 1u);
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationFinish), 1u);
  ASSERT_EQ(bus.Count(AppEvent::ClaimReward), 1u);
  // The reward list comes before the loading ends.
  EXPECT_EQ(bus.names()[1], "AppEvent.ClaimReward");
  // Entry 1 is the ClaimReward, between the start and the finish of the loading, and its first
  // argument is the list with one reward for each of the two claimed achievements.
  const auto& rewards = std::any_cast<const Core::PairIntList&>(bus.entries()[1].args.at(0));
  EXPECT_EQ(rewards.size(), 2u);
  EXPECT_TRUE(App::Instance()->UserData->HasAchievement("ach_golden_wing"));
  EXPECT_TRUE(App::Instance()->UserData->HasAchievement("ach_first_flight"));
  EXPECT_EQ(App::Instance()->UserData->bank.at("pearls"), pearls + 25);
  EXPECT_EQ(App::Instance()->UserData->bank.at("gold"), gold + 2000);
  // The rows of the claimed achievements now look collected.
  for (const auto& row : view->achievements()) {
    // Just these two rows change; the loop also checks that the others remain grey and locked.
    const bool claimed = row->key() == "ach_golden_wing" || row->key() == "ach_first_flight";
    EXPECT_EQ(row->m_collected->activeSelf(), claimed) << row->key();
    EXPECT_EQ(row->m_RewardButton->interactable(), claimed) << row->key();
    const engine::Color tint = claimed ? engine::Color::white() : engine::Color{0.5f, 0.5f, 0.5f, 1};
    EXPECT_EQ(row->m_Background->color(), tint);
  }
  EXPECT_TRUE(view->countdownRuns());
  EXPECT_FALSE(view->m_ClaimBtn->interactable());
  // The deadline is saved as well as held, which is what lets the countdown outlive the view.
  EXPECT_EQ(Core::GameStorage::GetInt("system.nextlogin", 0), view->nextCheck());
  // Exact, because no time is run between the end of the loading and this check.
  EXPECT_EQ(view->nextCheck(), Epoch::Now() + 60);
}

TEST_F(OnChainTest, TheCountdownShowsWholeSecondsAndFreesTheButtonAfterAMinute) {
  LogIn();
  // The answer is a success, but the contract belongs to no achievement, so the countdown starts
  // without any reward.
  engine::WebView::SetPage(kItemsUrl, {200, Answer(ItemsJson({"ffff"}))});  // nothing new
  UIOnChainAchievements* view = MakeView();
  BusRecorder bus(AppEvent::LoadingAnimationFinish, AppEvent::ClaimReward);
  view->OnCheckItems();
  ASSERT_TRUE(h.RunUntil([&] { return !view->claimInProgress(); }, 5));
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationFinish), 1u);
  EXPECT_EQ(bus.Count(AppEvent::ClaimReward), 0u);
  ASSERT_TRUE(view->countdownRuns());
  EXPECT_TRUE(view->m_UpdateTimer->gameObject()->activeSelf());
  EXPECT_EQ(TimerText(view), "60");
  EXPECT_EQ(UiDriver::CanTap(PathOf(view->m_ClaimBtn->gameObject())).reason, "not interactable");
  // The extra hundredth carries the time just past the first refresh. The next two halves reach
  // about 1.51 and 2.01 seconds, which is why 59 holds once more before 58.
  h.RunFor(1.01f);
  EXPECT_EQ(TimerText(view), "59");
  h.RunFor(0.5f);
  EXPECT_EQ(TimerText(view), "59");  // refreshed once a second
  h.RunFor(0.5f);
  EXPECT_EQ(TimerText(view), "58");
  // Scaled time drives the refresh: with time stopped the text waits.
  engine::Time::SetTimeScale(0);
  // The Epoch clock follows real time and goes on during these five seconds; only the refresh of
  // the text stands still.
  h.RunFor(5);
  EXPECT_EQ(TimerText(view), "58");
  engine::Time::SetTimeScale(1);
  // By now about 67 seconds of real time have passed since the check, so the minute is over.
  h.RunFor(60);
  EXPECT_FALSE(view->countdownRuns());
  EXPECT_FALSE(view->m_UpdateTimer->gameObject()->activeSelf());
  EXPECT_TRUE(UiDriver::CanTap(PathOf(view->m_ClaimBtn->gameObject())));
}

TEST_F(OnChainTest, AFailedCheckStillStartsTheCountdown) {
  LogIn();
  // A refused result that still lists a valid contract, a page that is not found, and a success
  // status whose content is no usable answer.
  const std::optional<engine::WebViewPage> pages[] = {
      engine::WebViewPage{200, Answer(ItemsJson({"3f1c9a7e2b5d4c08a6e1f0b2c4d6e8a1"}, "failed"))},
      std::nullopt,
      engine::WebViewPage{200, std::string("pelleron://e30")},
  };
  for (const auto& page : pages) {
    engine::WebView::ClearPages();
    if (page) engine::WebView::SetPage(kItemsUrl, *page);
    UIOnChainAchievements* view = MakeView();
    engine::SceneObject* object = view->gameObject();
    BusRecorder bus(AppEvent::LoadingAnimationFinish, AppEvent::ClaimReward);
    // Called directly, because from the second case on the saved countdown of the case before
    // still locks the claim button.
    view->OnCheckItems();
    h.RunFor(3);
    EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationFinish), 1u);
    EXPECT_EQ(bus.Count(AppEvent::ClaimReward), 0u);
    EXPECT_FALSE(view->claimInProgress());
    EXPECT_TRUE(view->countdownRuns());
    // The first case names this achievement's contract, so a view that ignored the \"failed\"
    // result would have claimed it.
    EXPECT_FALSE(App::Instance()->UserData->HasAchievement("ach_first_flight"));
    engine::Engine::Destroy(object->parent());
    h.Step();
  }
}

TEST_F(OnChainTest, ARefusedClaimGrantsNothingAndStillStartsTheCountdown) {
  LogIn();
  engine::WebView::SetPage(kItemsUrl, {200, Answer(ItemsJson({"3f1c9a7e2b5d4c08a6e1f0b2c4d6e8a1"}))});
  UIOnChainAchievements* view = MakeView();
  // The service knows no account of this id, so it refuses the claim.
  App::Instance()->UserData->UID = "someone else";
  // Taken after the view is built and before the check, to show that the refusal leaves the
  // balance alone.
  const int gold = App::Instance()->UserData->bank.at("gold");
  BusRecorder bus(AppEvent::LoadingAnimationStart, AppEvent::LoadingAnimationFinish, AppEvent::ClaimReward);
  view->OnCheckItems();
  ASSERT_TRUE(h.RunUntil([&] { return bus.Count(AppEvent::LoadingAnimationFinish) > 0; }, 5));
  // One more second gives a late reward or a second finish the chance to appear before the counts
  // are checked.
  h.RunFor(1);
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationStart), 1u);
  EXPECT_EQ(bus.Count(AppEvent::LoadingAnimationFinish), 1u);
  EXPECT_EQ(bus.Count(AppEvent::ClaimReward), 0u);
  EXPECT_FALSE(view->claimInProgress());
  EXPECT_FALSE(App::Instance()->UserData->HasAchievement("ach_first_flight"));
  EXPECT_EQ(App::Instance()->UserData->bank.at("gold"), gold);
  for (const auto& row : view->achievements()) EXPECT_FALSE(row->m_collected->activeSelf()) << row->key();
  EXPECT_TRUE(view->countdownRuns());
  EXPECT_FALSE(view->m_ClaimBtn->interactable());
  EXPECT_EQ(Core::GameStorage::GetInt("system.nextlogin", 0), view->nextCheck());
  // If the stamp came at second T, the deadline is T + 60. The clock now reads T + 1 or, through
  // dropped fractions, T + 2, and T + 2 + 58 still does not exceed it.
  EXPECT_GE(view->nextCheck(), Epoch::Now() + 58);  // stamped when the refusal came, a second ago
}

TEST_F(OnChainTest, TheCountdownSurvivesARestartAndAFarStoredTimeCountsAsOneMinute) {
  LogIn();
  // Stored before MakeView, as the view picks up the saved deadline when it starts. At 30 seconds
  // it lies within the minute and is kept as it is.
  Core::GameStorage::PutInt("system.nextlogin", static_cast<int>(kStartTime + 30));
  UIOnChainAchievements* view = MakeView();
  EXPECT_TRUE(view->countdownRuns());
  EXPECT_FALSE(view->m_ClaimBtn->interactable());
  // One second past the stored deadline, so the button is free again without any check having been
  // made.
  h.RunFor(31);
  EXPECT_FALSE(view->countdownRuns());
  EXPECT_TRUE(view->m_ClaimBtn->interactable());

  // An hour ahead (a clock set back): one minute.
  Core::GameStorage::PutInt("system.nextlogin", Epoch::Now() + 3600);
  // The first view goes before the second is built, so the new one reads the far deadline at its
  // own start.
  engine::Engine::Destroy(view->gameObject()->parent());
  h.Step();
  view = MakeView();
  EXPECT_TRUE(view->countdownRuns());
  // Less than or equal, because the clock may have moved on since the view cut the wait down to a
  // minute.
  EXPECT_LE(view->nextCheck(), Epoch::Now() + 60);
  // Without the cut the button would stay locked for the whole hour.
  h.RunFor(61);
  EXPECT_FALSE(view->countdownRuns());
  EXPECT_TRUE(view->m_ClaimBtn->interactable());
}

TEST_F(OnChainTest, AfterARestartTheCountdownGoesOnAndThenFreesTheClaimButton) {
  LogIn();
  UIOnChainAchievements* view = MakeView();
  view->OnCheckItems();  // the items page is not in the table: a failed check
  ASSERT_TRUE(h.RunUntil([&] { return view->countdownRuns(); }, 5));
  // Kept to compare after the restart: the same value shows that the deadline was read back and
  // not set anew.
  const int next = view->nextCheck();
  h.RunFor(20);
  RestartGame();
  view = MakeView();
  EXPECT_TRUE(view->loggedIn());
  EXPECT_TRUE(view->countdownRuns());
  EXPECT_EQ(view->nextCheck(), next);
  EXPECT_FALSE(view->m_ClaimBtn->interactable());
  // About 50 of the 60 seconds are used, 20 before the restart and 30 after, so the countdown must
  // still run. A clock that jumped ahead at the restart could already have ended it.
  h.RunFor(30);
  EXPECT_TRUE(view->countdownRuns());
  // This brings the total to at least 62 seconds. Had the restart begun a new minute, the
  // countdown would still be running here.
  h.RunFor(12);
  EXPECT_FALSE(view->countdownRuns());
  EXPECT_TRUE(UiDriver::CanTap(PathOf(view->m_ClaimBtn->gameObject())));
}

}  // namespace
}  // namespace frontend_test
