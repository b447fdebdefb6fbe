#include <string>
#include <vector>

#include "app/app_events.h"
#include "data/vault_data_model.h"
#include "frontend/popups.h"
#include "menu_fixture.h"

namespace frontend_test {
namespace {

class ShopTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    if (HasFatalFailure()) return;
    OpenPanel(UIFrontendPrimaryPanel::SHOP_PANEL);
    ASSERT_EQ(panel->currentPanel(), shop);
    h.log().Clear();
  }
  std::vector<engine::SceneObject*> Packs() const { return shop->m_bankContainer->children(); }
  static std::string TextOf(engine::SceneObject* pack, const char* part) { return UiDriver::PlainText(PathOf(pack->Find(part))); }
  // The first pack of the data, 80 pearls for $0.99.
  engine::testing::TapResult PressFirstPack() {
    auto result = UiDriver::Tap(PathOf(Packs().at(0)));
    h.Step();
    return result;
  }

  // The granted cards accepted through their buttons, until the reward popup has closed.
  void AcceptRewards() {
    for (int card = 0; card < 10; ++card) {
      RewardPopup* popup = engine::Engine::FindObjectOfType<RewardPopup>();
      if (!popup) return;
      ASSERT_NE(popup->currentReward(), nullptr);
      ASSERT_TRUE(UiDriver::Tap(PathOf(popup->currentReward()->gameObject()->Find("Accept")))) << UiDriver::Dump();
      h.RunFor(1.0f);
    }
    FAIL() << "the reward popup did not close";
  }

  Pelleron::testing::BusRecorder bus{AppEvent::LoadingAnimationStart, AppEvent::LoadingAnimationFinish,
                                     AppEvent::ClaimReward};
};

TEST_F(ShopTest, ThePacksAreListedInDataOrderAndOnlyTheEnabledOnesCanBePressed) {
  struct Row {
    std::string title, amount, price;
    bool enabled;
  };
  const std::vector<Row> expected = {
      {"bank_pearls", "80", "$0.99", true},     {"bank_pearls", "450", "$4.99", true},
      {"bank_pearls", "1000", "$9.99", true},   {"bank_pearls", "2200", "$19.99", true},
      {"bank_pearls", "6000", "$49.99", false},
  };
  const std::vector<engine::SceneObject*> packs = Packs();
  ASSERT_EQ(packs.size(), expected.size());
  for (size_t i = 0; i < packs.size(); ++i) {
    EXPECT_EQ(TextOf(packs[i], "Title"), expected[i].title) << i;
    EXPECT_EQ(TextOf(packs[i], "Amount"), expected[i].amount) << i;
    EXPECT_EQ(TextOf(packs[i], "Price"), expected[i].price) << i;
    EXPECT_FALSE(UiDriver::SpriteName(PathOf(packs[i]->Find("Icon"))).empty()) << i;
    const auto tap = UiDriver::CanTap(PathOf(packs[i]));
    EXPECT_EQ(tap.ok, expected[i].enabled) << i << ": " << tap.reason;
    if (!expected[i].enabled) {
      EXPECT_EQ(tap.reason, "not interactable");
    }
  }
}

TEST_F(ShopTest, APressSendsOneRequestAndOnlyItsGrantIsLoggedAsAPurchase) {
  const int pearls = SavedPearls();
  ASSERT_TRUE(PressFirstPack()) << UiDriver::Dump();
  // The loading popup covers the shop while the request runs; a press that still reaches the
  // pack (a second finger in the same frame) asks nothing more.
  EXPECT_EQ(UiDriver::CanTap(PathOf(Packs().at(0))).reason.rfind("covered by", 0), 0u);
  ASSERT_TRUE(UiDriver::Click(Packs().at(0)));
  EXPECT_TRUE(shop->requestRunning());
  EXPECT_TRUE(Purchases().empty()) << "nothing is logged before the grant";
  h.RunFor(1.5f);

  ASSERT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.LoadingAnimationStart", "AppEvent.LoadingAnimationFinish",
                                                   "AppEvent.ClaimReward"}));
  const auto& rewards = std::any_cast<const Core::PairIntList&>(bus.entries()[2].args.at(0));
  EXPECT_EQ(rewards, (Core::PairIntList{{"bank_pearls", 80}}));
  EXPECT_EQ(SavedPearls(), pearls + 80);
  EXPECT_EQ(Pearls(), pearls + 80);
  EXPECT_EQ(Purchases(), (std::vector<std::string>{"pearls_pack_1 0.99 USD"}));
  EXPECT_EQ(sounds, (std::vector<std::string>{"treasure_chest_01"}));

  // Once answered and the cards accepted, the next press is a request of its own.
  AcceptRewards();
  ASSERT_TRUE(PressFirstPack());
  h.RunFor(1.5f);
  EXPECT_EQ(bus.Count(AppEvent::ClaimReward), 2u);
  EXPECT_EQ(SavedPearls(), pearls + 160);
  EXPECT_EQ(Purchases().size(), 2u);
}

TEST_F(ShopTest, ARefusedPackOnlyEndsTheLoading) {
  struct Case {
    const char* what;
    const char* productId;
    bool inTheShopsData;
  };
  // The shop's data and the request layer's may differ: a pack only the shop knows is refused
  // by the request, and a refusal is no purchase.
  App::Instance()->GameDB->vaultData->iaps.Add("shop_only_pack", {"consumable", "$1.99", 1.99f, "bank_pearls", 10, 0,
                                                                   true, 1.99f});
  const Case cases[] = {
      {"an id the data lacks", "no_such_pack", false},
      {"an empty id", "", false},
      {"a pack the request layer lacks", "shop_only_pack", true},
  };
  const int pearls = SavedPearls();
  for (const Case& c : cases) {
    bus.Clear();
    h.log().Clear();
    shop->BuyProduct(c.productId);
    h.RunFor(1.5f);
    EXPECT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.LoadingAnimationStart", "AppEvent.LoadingAnimationFinish"}))
        << c.what;
    EXPECT_FALSE(shop->requestRunning()) << c.what;
    EXPECT_EQ(h.log().Count(engine::LogLevel::Warning), c.inTheShopsData ? 0u : 1u) << c.what;
  }
  EXPECT_EQ(SavedPearls(), pearls);
  EXPECT_TRUE(Purchases().empty());
  EXPECT_TRUE(sounds.empty());

  // The shop goes on working: a pack of both datas is granted.
  ASSERT_TRUE(PressFirstPack()) << UiDriver::Dump();
  h.RunFor(1.5f);
  EXPECT_EQ(SavedPearls(), pearls + 80);
  EXPECT_EQ(Purchases(), (std::vector<std::string>{"pearls_pack_1 0.99 USD"}));
}

TEST_F(ShopTest, WithoutNativeAdvertsTheSlotStaysHidden) {
  shop->LoadNativeAd();
  EXPECT_FALSE(shop->m_nativeAdContainer->activeSelf());
  EXPECT_EQ(shop->m_nativeAdContainer->childCount(), 0u);
}

}  // namespace
}  // namespace frontend_test
