/*
 * Fills a reward card from the game database. Setup finds the reward record and uses its type to
 * pick a bank or item method from m_setupDict. That method sets the texts through
 * Reward_SetupCommon, puts an atlas sprite into its container and activates the container. Missing
 * records and containers throw, while a missing sprite is only logged. Accept later reports the id
 * and amount that Setup stored.
 */
#include "ui/reward.h"

#include <algorithm>
#include <stdexcept>

#include "app/app.h"
#include "framework/bundle_manager.h"
#include "framework/text_format.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/ui_effects.h"

namespace Pelleron {

// Each inner key is the smallest amount that earns its icon. GetBankSpriteName relies on the map's
// ascending order.
const std::map<std::string, std::map<int, std::string>> Reward::s_bank = {
    {"pearls",
     {{25, "icon_shop_gems_1@2x"},
      {45, "icon_shop_gems_2@2x"},
      {90, "icon_shop_gems_3@2x"},
      {300, "icon_shop_gems_4@2x"},
      {520, "icon_shop_gems_5@2x"},
      {1100, "icon_shop_gems_6@2x"}}},
    {"gold", {{20, "icon_coins@2x"}, {500, "icon_coins@2x"}, {5000, "icon_coins@2x"}}},
};

Reward::Reward() {
  // The keys are matched against the type in the reward record, so a new type needs an entry here
  // as well as its method.
  m_setupDict = {{"bank", &Reward::Reward_SetupBank}, {"item", &Reward::Reward_SetupItem}};
}

// The members are listed by hand, so a new one must be added here or copies get its default. The
// copied m_setupDict stays valid because member pointers are not tied to an object.
Reward::Reward(const Reward& other)
    : SceneComponent(other),
      OnAccept(other.OnAccept),
      m_Title(other.m_Title),
      m_Subtitle(other.m_Subtitle),
      m_Amount(other.m_Amount),
      m_Containers(other.m_Containers),
      m_ResizeImageNative(other.m_ResizeImageNative),
      m_CondenseReward(other.m_CondenseReward),
      m_rewardID(other.m_rewardID),
      m_rewardAmount(other.m_rewardAmount),
      m_setupDict(other.m_setupDict) {}

void Reward::Setup(const std::string& rewardId, int amount, bool /*nativeSize*/, UsedEffect used) {
  App* app = App::getInstance();
  const RewardDataModel* rewards = app && app->GameDB ? app->GameDB->rewardData.get() : nullptr;
  const auto* record = rewards ? rewards->rewards.Find(rewardId) : nullptr;
  // Both a missing entry and an entry holding null count as not found.
  if (!record || !*record) throw std::runtime_error("Could not find rewardItem in Setup named " + rewardId);
  auto setup = m_setupDict.find((*record)->type);
  if (setup == m_setupDict.end())
    throw std::runtime_error("Could not find setup function for reward type - " + (*record)->type);
  // Stored once both look-ups have succeeded, so a throw above leaves Accept with the former
  // reward. A throw inside the setup method comes after the change.
  m_rewardID = rewardId;
  m_rewardAmount = amount;
  (this->*setup->second)((*record)->key, amount, used);
}

void Reward::Reward_SetupCommon(const std::string& titleLoc, const std::string& subtitleLoc, int amount) {
  auto title = [](const engine::Ref<UILocaliseLabel>& label, const std::string& key) {
    if (!label) return;
    // An empty key hides the label. Both setup methods pass an empty subtitle, so the subtitle is
    // hidden for either kind.
    label->gameObject()->SetActive(!key.empty());
    if (!key.empty()) label->SetKey(key);
  };
  title(m_Title, titleLoc);
  title(m_Subtitle, subtitleLoc);
  // ShowAmount uses m_Amount without a test, so this return must come first.
  if (!m_Amount) return;
  // Shows 0 and amounts from 2 up, and hides 1 and negative amounts. The bank and item methods
  // then apply their own rule on top.
  ShowAmount(amount >= 0 && amount != 1);
  if (amount == 0)
    m_Amount->SetKey("UI_FREE");
  else
    m_Amount->SetText(Core::FormatValue(amount, "N0"));
}

bool Reward::Reward_SetupBank(const std::string& key, int amount, UsedEffect used) {
  Reward_SetupCommon(key, "", amount);
  std::string sprite;
  // A condensed card uses one icon per currency, whatever the amount. Otherwise the icon grows
  // with the amount.
  if (!m_CondenseReward) {
    sprite = GetBankSpriteName(key, amount);
  } else if (key == "pearls") {
    sprite = "icon_gems@2x";
  } else if (key == "gold") {
    sprite = "icon_coins@2x";
  } else {
    throw std::runtime_error("Atlas not found");
  }
  engine::SceneObject* container = Container("bank");
  if (auto* image = container->GetComponentInChildren<engine::Image>(true)) {
    image->SetSprite(GetAtlasSprite(kBankAtlas, sprite));
    if (m_ResizeImageNative && image->sprite()) image->SetNativeSize();
  }
  // None leaves the effect as it was, so a reused card keeps its earlier state.
  if (used != UsedEffect::None)
    if (auto* effect = container->GetComponentInChildren<engine::ColorEffect>(true))
      effect->SetEnabled(used == UsedEffect::Hide);
  // Replaces the common rule: a single unit of currency is shown too.
  if (m_Amount) ShowAmount(amount >= 0);
  // Activated last, so a throw earlier in this method does not reveal a half-filled container.
  container->SetActive(true);
  return true;
}

bool Reward::Reward_SetupItem(const std::string& key, int amount, UsedEffect used) {
  App* app = App::getInstance();
  const ItemsDataModel* items = app && app->GameDB ? app->GameDB->itemData.get() : nullptr;
  const auto* item = items ? items->itemData.Find(key) : nullptr;
  // Checked before the labels are touched, so an unknown item leaves the card's texts unchanged.
  if (!item || !*item) throw std::runtime_error("Could not find item named " + key + " for its reward card");
  Reward_SetupCommon(key, "", amount);
  engine::SceneObject* container = Container("item");
  if (auto* image = container->GetComponentInChildren<engine::Image>(true))
    image->SetSprite(GetAtlasSprite(kItemAtlas, (*item)->icon + "_sm"));
  if (used != UsedEffect::None)
    if (auto* effect = container->GetComponentInChildren<engine::ColorEffect>(true))
      effect->SetEnabled(used == UsedEffect::Show);
  // Items show an amount only from 2 up, so the text set for 0 stays hidden here.
  if (m_Amount) ShowAmount(amount > 1);
  container->SetActive(true);
  return false;
}

// Throws instead of returning null, which is why the setup methods use the result without a test.
engine::SceneObject* Reward::Container(const std::string& name) const {
  const auto* container = m_Containers.Find(name);
  if (!container || !*container) throw std::runtime_error("The reward card has no \"" + name + "\" container");
  return container->get();
}

void Reward::ShowAmount(bool shown) { m_Amount->gameObject()->SetActive(shown); }

void Reward::Show() {
  gameObject()->SetActive(true);
  // The amount's parent is switched along with the card, and Hide does the reverse. The chain
  // skips this for a card without an amount label or one whose label has no parent.
  if (m_Amount && m_Amount->gameObject()->parent()) m_Amount->gameObject()->parent()->SetActive(true);
}

void Reward::Hide() {
  gameObject()->SetActive(false);
  if (m_Amount && m_Amount->gameObject()->parent()) m_Amount->gameObject()->parent()->SetActive(false);
}

void Reward::Accept() {
  if (OnAccept) OnAccept(m_rewardID, m_rewardAmount);
}

// Walks from the largest threshold down and takes the first one not above the amount. For pearls,
// 100 passes over 1100, 520 and 300 and stops at 90. An amount of 10 is below them all and gets
// the icon for 25.
std::string Reward::GetBankSpriteName(const std::string& key, int amount) {
  auto table = s_bank.find(key);
  if (table == s_bank.end() || table->second.empty())
    throw std::out_of_range("No bank icons for the currency " + key);
  for (auto it = table->second.rbegin(); it != table->second.rend(); ++it)
    if (it->first <= amount) return it->second;
  return table->second.begin()->second;
}

// May return null after logging, so callers must accept a missing sprite.
engine::Sprite* Reward::GetAtlasSprite(const std::string& atlasName, const std::string& id) {
  auto* atlas = Core::BundleManager::LoadAsset<engine::SpriteAtlas>(kSpriteBundle, atlasName);
  engine::Sprite* sprite = atlas ? atlas->GetSprite(id) : nullptr;
  if (!sprite)
    engine::Log::Warning("[Reward] No sprite \"" + id + "\" in atlas \"" + atlasName + "\" of bundle \"" +
                         kSpriteBundle + "\"");
  return sprite;
}

// With selected at -1 it lists all values in brackets, separated by commas. Any other number gives
// one value in the highlight colour.
std::string Reward::FormatValues(const std::vector<float>& values, int selected, const std::string& highlight) {
  if (selected == -1) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + Core::ToString(values[i]);
    return text + "]";
  }
  // Must precede the clamp below, where size() - 1 would wrap around for an empty list.
  if (values.empty()) return Core::Format("<color=#{0}>{1}</color>", {highlight, ""});
  // Clamps to the list: with three values, 7 picks index 2 and -5 picks index 0. Negative numbers
  // are raised to 0 before the cast, which would otherwise make them huge and select the last
  // value.
  const size_t index = std::min(static_cast<size_t>(std::max(selected, 0)), values.size() - 1);
  return Core::Format("<color=#{0}>{1}</color>", {highlight, values[index]});
}

}  // namespace Pelleron
