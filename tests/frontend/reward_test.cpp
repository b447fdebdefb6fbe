/*
 * Checks how a reward id and an amount become a title, an amount text and an icon, on cards made
 * from a template and on a hand-built shop button. Most card tests call Setup and then read the
 * visible parts back from the card's containers. Failures are checked through the exception's
 * message or the log, because a missing sprite only warns while an unknown reward throws. One test
 * walks through the game data and asks the atlases for each sprite it names.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "content/popup_templates.h"
#include "frontend/popups.h"
#include "frontend_fixture.h"
#include "platform/image.h"
#include "platform/text.h"
#include "platform/ui_effects.h"
#include "platform/ui_fixture.h"
#include "ui/reward.h"
#include "ui/reward_button.h"

namespace frontend_test {
namespace {

class RewardCardTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    card = Make<Reward>(Content::kRewardCardTemplate);
    ASSERT_NE(card, nullptr);
  }
  // at() throws for a container name the card does not have, so a wrong name fails the test
  // instead of reading a null object.
  engine::SceneObject* Container(const char* name) const { return card->m_Containers.at(name).get(); }
  engine::Image* Icon(const char* name) const { return Container(name)->GetComponent<engine::Image>(); }
  // A missing image or sprite gives an empty name, so a comparison fails with a message instead of
  // crashing.
  static std::string SpriteOf(const engine::Image* image) {
    return image && image->sprite() ? image->sprite()->name() : "";
  }
  std::string AmountText() const { return card->m_Amount->gameObject()->GetComponent<engine::SdfText>()->text(); }
  bool AmountShown() const { return card->m_Amount->gameObject()->activeSelf(); }
  // The exception's message of a set-up that fails.
  std::string SetupError(const std::string& id, int amount) {
    // An empty result means that Setup did not throw, so comparing with the expected message also
    // proves that it failed.
    try {
      card->Setup(id, amount, false, Reward::UsedEffect::None);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  Reward* card = nullptr;
};

TEST_F(RewardCardTest, TheBankIconIsPickedByAmount) {
  struct Case {
    const char* currency;
    int amount;
    const char* sprite;
  };
  // The pearl icon grows with the amount: 25 still gets the first, 45 the second, 100 the third.
  // From 1100 upwards the sixth stays, as 5000 shows. Gold has one icon for both amounts.
  const Case cases[] = {
      {"pearls", 100, "icon_shop_gems_3@2x"}, {"pearls", 10, "icon_shop_gems_1@2x"},
      {"pearls", 25, "icon_shop_gems_1@2x"},  {"pearls", 45, "icon_shop_gems_2@2x"},
      {"pearls", 519, "icon_shop_gems_4@2x"}, {"pearls", 1100, "icon_shop_gems_6@2x"},
      {"pearls", 5000, "icon_shop_gems_6@2x"}, {"gold", 0, "icon_coins@2x"},
      {"gold", 20000, "icon_coins@2x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.currency) + " " + std::to_string(c.amount));
    EXPECT_EQ(Reward::GetBankSpriteName(c.currency, c.amount), c.sprite);
  }
  EXPECT_THROW(Reward::GetBankSpriteName("extraLives", 3), std::out_of_range);
}

TEST_F(RewardCardTest, TitleAmountAndIconByReward) {
  struct Case {
    const char* id;
    int amount;
    const char* title;
    bool amountShown;
    const char* amountText;
    const char* container;
    const char* sprite;
  };
  // An amount of 0 reads "Free" and large ones get a thousands separator. A single item hides its
  // amount, while a single gold coin still shows "1". Sprites taken from an atlas carry "(Clone)"
  // after their name.
  const Case cases[] = {
      {"bank_gold", 1, "Gold", true, "1", "bank", "icon_coins@2x(Clone)"},
      {"bank_gold", 0, "Gold", true, "Free", "bank", "icon_coins@2x(Clone)"},
      {"bank_pearls", 12500, "Pearls", true, "12,500", "bank", "icon_shop_gems_6@2x(Clone)"},
      {"pea_shooter", 1, "Pea Shooter", false, "", "item", "item_pea_shooter_sm(Clone)"},
      {"pea_shooter", 3, "Pea Shooter", true, "3", "item", "item_pea_shooter_sm(Clone)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.amount));
    // A new card for each row, so a container left visible by the row before cannot satisfy the
    // check.
    card = Make<Reward>(Content::kRewardCardTemplate);
    card->Setup(c.id, c.amount, false, Reward::UsedEffect::None);
    EXPECT_EQ(card->m_Title->gameObject()->GetComponent<engine::SdfText>()->text(), c.title);
    EXPECT_EQ(AmountShown(), c.amountShown);
    if (c.amountShown) {
      EXPECT_EQ(AmountText(), c.amountText);
    }
    EXPECT_TRUE(Container(c.container)->activeSelf());
    EXPECT_EQ(SpriteOf(Icon(c.container)), c.sprite);
  }
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning), 0u);
}

TEST_F(RewardCardTest, ACondensedCardShowsTheOneCurrencyIcon) {
  // Has to be set before Setup, which picks the icon. An ordinary card would show the sixth pearl
  // icon for 1100.
  card->m_CondenseReward = true;
  card->Setup("bank_pearls", 1100, false, Reward::UsedEffect::None);
  EXPECT_EQ(SpriteOf(Icon("bank")), "icon_gems@2x(Clone)");
  // The same currency fails with a different message on an ordinary card, because the condensed
  // card finds its icon in another way.
  EXPECT_EQ(SetupError("bank_extraLives", 2), "Atlas not found");
}

TEST_F(RewardCardTest, SetUpErrorsCarryTheirMessages) {
  // Three separate failures: an id that is not in the data, a known reward whose type has no
  // set-up, and a currency without icons.
  EXPECT_EQ(SetupError("nope", 1), "Could not find rewardItem in Setup named nope");
  EXPECT_EQ(SetupError("gasha_standard", 1), "Could not find setup function for reward type - gasha");
  EXPECT_EQ(SetupError("bank_extraLives", 2), "No bank icons for the currency extraLives");
}

TEST_F(RewardCardTest, TheUsedEffectGreysBankAndItemOppositely) {
  struct Case {
    const char* id;
    Reward::UsedEffect used;
    const char* container;
    bool enabled;
  };
  // Bank and item read the same value in opposite ways: Hide enables the colour effect on a bank
  // reward, and Show enables it on an item.
  const Case cases[] = {
      {"bank_gold", Reward::UsedEffect::Hide, "bank", true},
      {"bank_gold", Reward::UsedEffect::Show, "bank", false},
      {"pea_shooter", Reward::UsedEffect::Show, "item", true},
      {"pea_shooter", Reward::UsedEffect::Hide, "item", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(static_cast<int>(c.used)));
    card = Make<Reward>(Content::kRewardCardTemplate);
    card->Setup(c.id, 5, false, c.used);
    EXPECT_EQ(Container(c.container)->GetComponent<engine::ColorEffect>()->enabled(), c.enabled);
  }
}

TEST_F(RewardCardTest, ASpriteMissingFromItsAtlasLeavesTheImageEmptyWithOneWarning) {
  // Changes the loaded game data only. The card appends "_sm" to the icon's name, which is why the
  // warning names "item_unpainted_sm".
  App::Instance()->GameDB->itemData->itemData.at("pea_shooter")->icon = "item_unpainted";
  card->Setup("pea_shooter", 1, false, Reward::UsedEffect::None);
  EXPECT_EQ(Icon("item")->sprite(), nullptr);
  ASSERT_EQ(h.log().Count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Warning, "\"item_unpainted_sm\""));
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Warning, "\"shared_ui_atlas_1\""));
}

TEST_F(RewardCardTest, AcceptHandsOverTheRewardShown) {
  std::vector<std::pair<std::string, int>> accepted;
  // Accept passes on the full id and the amount given to Setup, not the currency name or the
  // formatted text.
  card->OnAccept = [&](const std::string& id, int amount) { accepted.emplace_back(id, amount); };
  card->Setup("bank_pearls", 45, false, Reward::UsedEffect::None);
  card->Accept();
  EXPECT_EQ(accepted, (std::vector<std::pair<std::string, int>>{{"bank_pearls", 45}}));
  // Hide switches off the card and also the parent of its amount, and Show has to bring that
  // parent back. The flags are checked on each object itself.
  card->Hide();
  EXPECT_FALSE(card->gameObject()->activeSelf());
  EXPECT_FALSE(card->m_Amount->gameObject()->parent()->activeSelf());
  card->Show();
  EXPECT_TRUE(card->m_Amount->gameObject()->parent()->activeSelf());
}

TEST(RewardFormatValues, ListsOrHighlightsOneValue) {
  struct Case {
    std::vector<float> values;
    int selected;
    const char* text;
  };
  // An index of -1 lists all values in brackets. Any other index highlights one value, and an
  // index past the end takes the last: 5 in a list of three gives 3. An empty list yields empty
  // tags instead of failing.
  const Case cases[] = {
      {{1, 2.5f}, -1, "[1, 2.5]"},
      {{}, -1, "[]"},
      {{1, 2, 3}, 0, "<color=#FFE800>1</color>"},
      {{1, 2, 3}, 5, "<color=#FFE800>3</color>"},
      {{0.1f, 0.25f}, 1, "<color=#FFE800>0.25</color>"},
      {{}, 2, "<color=#FFE800></color>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Reward::FormatValues(c.values, c.selected, "FFE800"), c.text);
  }
  EXPECT_EQ(Reward::FormatValues({1, 2, 3}, 5, "AFFF9E"), "<color=#AFFF9E>3</color>");
}

// Every sprite the game data can ask the cards and the upgrade popup for is declared in bundle
// "shared": a data row added without its sprite would show an empty image.
class SharedBundleTest : public FrontendTest {};

TEST_F(SharedBundleTest, HoldsEverySpriteTheGameDataNames) {
  const GameDatabase& db = *App::Instance()->GameDB;
  std::vector<std::pair<std::string, std::string>> wanted;  // atlas, sprite
  for (const auto& [id, item] : db.itemData->itemData) wanted.emplace_back(Reward::kItemAtlas, item->icon + "_sm");
  for (const auto& [id, skill] : db.skillUpgradeData->skillUpgradeData)
    wanted.emplace_back(UpgradePopup::kSkillAtlas, "skill_icon_" + id);
  for (const auto& [id, character] : db.characterData->characterData) {
    ASSERT_TRUE(character->weapon) << id;
    // The highest level is included, so a weapon with a maxLevel of 3 needs four sprites, for
    // levels 0 to 3.
    for (int level = 0; level <= character->weapon->maxLevel; ++level)
      wanted.emplace_back(Core::EnumName(character->weaponAtlas), UpgradePopup::WeaponSpriteName(level));
  }
  // One amount from each part of the pearl range, so that icons the data rows do not name are
  // asked for as well.
  for (int amount : {25, 45, 90, 300, 520, 1100})
    wanted.emplace_back(Reward::kBankAtlas, Reward::GetBankSpriteName("pearls", amount));
  for (const char* sprite : {"icon_gems@2x", "icon_coins@2x"}) wanted.emplace_back(Reward::kBankAtlas, sprite);
  // Without this check an empty database would pass, since the loop below would have nothing to
  // look up.
  ASSERT_FALSE(wanted.empty());
  for (const auto& [atlas, sprite] : wanted)
    EXPECT_NE(Reward::GetAtlasSprite(atlas, sprite), nullptr) << atlas << " " << sprite;
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning), 0u);
}

class RewardButtonTest : public FrontendTest {};

TEST_F(RewardButtonTest, EachSetUpAddsAClickListener) {
  engine::Button* button = ui_fixture::MakeButton("Pack", canvas, {100, 100, 200, 80});
  auto* pack = button->gameObject()->AddComponent<IAPRewardButton>();
  pack->m_Button = button;
  pack->m_Amount = engine::SceneObject::Create("Amount", button->gameObject())->AddComponent<engine::SdfText>();
  pack->m_Image = engine::SceneObject::Create("Icon", button->gameObject())->AddComponent<engine::Image>();
  std::vector<std::string> pressed;
  auto onButton = [&](const std::string& key) { pressed.push_back(key); };
  pack->Setup("pack_small", "Small", "$0.99", 90, onButton);
  EXPECT_EQ(pack->m_Amount->text(), "90");
  EXPECT_EQ(pack->m_Image->sprite()->name(), "icon_shop_gems_3@2x(Clone)");
  ASSERT_TRUE(UiDriver::Tap(PathOf(button->gameObject())));
  EXPECT_EQ(pressed, (std::vector<std::string>{"pack_small"}));
  pack->Setup("pack_big", "Big", "$9.99", 1100, onButton);
  ASSERT_TRUE(UiDriver::Tap(PathOf(button->gameObject())));
  // A second Setup adds a listener and leaves the first in place. One tap then reports twice, both
  // times with the newest key, which adds two "pack_big" entries.
  EXPECT_EQ(pressed, (std::vector<std::string>{"pack_small", "pack_big", "pack_big"}));
  pack->SetButtonState(false);
  EXPECT_FALSE(UiDriver::Tap(PathOf(button->gameObject())));
}

}  // namespace
}  // namespace frontend_test
