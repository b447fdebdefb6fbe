/*
 * Runs the popups from setup to closing. UIPopup::Close is the common end: it runs the close
 * callback once and destroys the object. RewardPopup puts its rewards on a stack, and ShowNext and
 * OnAcceptItem take turns until the stack is empty and Accept closes it. UpgradePopup fills itself
 * by upgrade kind, sends the request in OnAccept and closes when OnUpgradeAnswer hears the result.
 */
#include "frontend/popups.h"

#include <exception>

#include "app/app.h"
#include "app/app_events.h"
#include "data/game_enums.h"
#include "framework/enum_name.h"
#include "framework/text_format.h"
#include "platform/application.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/templates.h"
#include "server/skill_server.h"

namespace Pelleron {

// ---------------------------------------------------------------------------------------------
// UIPopup

void UIPopup::Update() {
  if (CanBack() && engine::Input::GetKeyDown(engine::KeyCode::Escape)) Close();
}

void UIPopup::Close() {
  if (m_IsClosing) return;
  // Set before OnClose, so a callback that calls Close again returns at once instead of running
  // itself a second time.
  m_IsClosing = true;
  OnClose();
  engine::Engine::Destroy(gameObject());
}

void UIPopup::OnClose() {
  if (OnCloseCB) OnCloseCB();
}

// ---------------------------------------------------------------------------------------------
// LoadingPopup

void LoadingPopup::Start() {
  if (m_Animator && !m_Stopped) m_Animator->SetBool(kLoadingFlag, true);
}

void LoadingPopup::Stop() {
  m_Stopped = true;
  if (m_Animator) m_Animator->SetBool(kLoadingFlag, false);
}

void LoadingPopup::AnimateOutComplete() {
  // The popup is already hidden when the close callback runs.
  gameObject()->SetActive(false);
  Close();
}

bool LoadingPopup::OnAnimationEvent(const engine::AnimationEvent& event) {
  // False tells the caller that the event was not meant for this popup.
  if (event.functionName != kAnimateOutComplete) return false;
  AnimateOutComplete();
  return true;
}

// ---------------------------------------------------------------------------------------------
// ExitAppPopup

void ExitAppPopup::CloseApp() {
  if (m_Quitting) return;
  m_Quitting = true;
  engine::Application::Quit();
}

// ---------------------------------------------------------------------------------------------
// RewardPopup

void RewardPopup::Setup(const std::vector<Item>& items, std::function<void()> onClose) {
  // The callback must be stored before ShowNext, which calls Accept straight away when no card can
  // be shown.
  m_CB = std::move(onClose);
  for (const Item& item : items) m_items.push(item);
  ShowNext();
}

void RewardPopup::ShowNext() {
  while (!m_items.empty()) {
    Item item = m_items.top();
    // The reward leaves the stack before its card is made, so one that fails is not tried again
    // and the loop is sure to end.
    m_items.pop();
    engine::SceneObject* card = engine::Templates::Instantiate(m_RewardTemplate, m_SingleContainer.get());
    Reward* reward = card ? card->GetComponent<Reward>() : nullptr;
    if (!reward) {
      engine::Log::Error("[RewardPopup] The reward card template \"" + m_RewardTemplate + "\" makes no reward card");
      if (card) engine::Engine::Destroy(card);
      continue;
    }
    try {
      reward->Setup(item.first, item.second, false, Reward::UsedEffect::None);
    } catch (const std::exception& e) {
      // One bad reward must not keep the popup open with no card: it is skipped.
      engine::Log::Error(e.what());
      engine::Engine::Destroy(card);
      continue;
    }
    engine::Ref<RewardPopup> self(this);
    // A handler already on the card is kept and runs first. It may destroy the popup, which is why
    // the reference is tested after it and not before.
    auto previous = reward->OnAccept;
    reward->OnAccept = [previous, self](const std::string& id, int amount) {
      if (previous) previous(id, amount);
      if (RewardPopup* popup = self.get()) popup->OnAcceptItem(id, amount);
    };
    // Set only after the card's setup succeeded, so m_currentReward does not name a card that was
    // skipped.
    m_currentReward = reward;
    return;
  }
  m_currentReward.reset();
  Accept();
}

void RewardPopup::OnAcceptItem(const std::string& /*rewardID*/, int /*amount*/) {
  if (m_isClosing) return;
  if (Reward* card = m_currentReward.get()) engine::Engine::Destroy(card->gameObject());
  m_currentReward.reset();
  // With three rewards, two are left while the first card shows, one during the second and none
  // during the third, so accepting the third closes the popup.
  if (m_items.empty())
    Accept();
  else
    ShowNext();
}

void RewardPopup::Accept() {
  if (m_isClosing) return;
  // This flag guards m_CB and is separate from the base class's m_IsClosing. Setting that one here
  // would make the Close below return without destroying the popup.
  m_isClosing = true;
  if (Reward* card = m_currentReward.get()) card->Hide();
  if (m_CB) m_CB();
  Close();
}

// ---------------------------------------------------------------------------------------------
// UpgradePopup

UpgradePopup::UpgradePopup() {
  // Three lookup tables: the setup method by upgrade kind, then the sound and the position of the
  // effect under the "VFX" object, both by skill id.
  m_setupFuncs = {{kWeaponKind, &UpgradePopup::SetupSkills}, {kSkillKind, &UpgradePopup::SetupSkillsNormal}};
  m_upgradeSFX = {{"doubleUp", SFXFile::special_skill_popup_1},
                  {"dualShot", SFXFile::special_skill_popup_2},
                  {"hyper", SFXFile::special_skill_popup_3},
                  {"magnetUp", SFXFile::special_skill_popup_4}};
  s_VFX = {{"doubleUp", 2}, {"dualShot", 4}, {"hyper", 0}, {"magnetUp", 5}};
}

// A copy keeps the template's references and starts with no upgrade of its own.
UpgradePopup::UpgradePopup(const UpgradePopup& other)
    : UpgradePopup() {
  // The default constructor has already rebuilt the tables. Costs, callbacks and the progress flag
  // are left out, as is OnCloseCB in the base. A new scene reference in this class has to be added
  // here, or clones will lack it.
  m_Title = other.m_Title;
  m_Desc = other.m_Desc;
  m_FromLevel = other.m_FromLevel;
  m_ToLevel = other.m_ToLevel;
  m_Price = other.m_Price;
  m_ImageLeft = other.m_ImageLeft;
  m_ImageCenter = other.m_ImageCenter;
  m_OptionsGroup = other.m_OptionsGroup;
  m_ConfirmGroup = other.m_ConfirmGroup;
}

void UpgradePopup::Setup(const std::string& type, const std::string& key, const UpgradeCostData& costData,
                         Action onAccept, Action onDecline) {
  // Kept beyond the setup because OnAccept needs the price and the skill id later.
  m_UpgradeCosts = costData;
  m_Key = key;
  if (auto setup = m_setupFuncs.find(type); setup != m_setupFuncs.end()) (this->*setup->second)(costData, key);
  m_OnAccept = std::move(onAccept);
  m_OnDecline = std::move(onDecline);
}

std::string UpgradePopup::WeaponSpriteName(int upgradeLevel) {
  // Half the level, rounded up: levels 1 and 2 give "01", 3 gives 1 + 1 = "02", and 5 gives 2 + 1
  // = "03".
  return Core::FormatValue(upgradeLevel / 2 + upgradeLevel % 2, "00");
}

void UpgradePopup::SetupLevelsAndPrice(const UpgradeCostData& costData) {
  if (m_FromLevel) m_FromLevel->SetKey("LVL", {costData.Level});
  if (m_ToLevel) m_ToLevel->SetKey("LVL", {costData.UpgradeLevel});
  // The price comes last because a popup without a price label leaves here.
  if (!m_Price) return;
  if (costData.Amount == 0)
    m_Price->SetKey("UI_FREE");
  else
    m_Price->SetText(Core::FormatValue(costData.Amount, "N0"));
}

// The weapon kind shows levels, price and the centre picture; the title and description get their
// keys but stay hidden. Here the key names the character whose atlas holds the weapon sprite, so
// going to level 5 shows sprite "03" from it.
void UpgradePopup::SetupSkills(const UpgradeCostData& costData, const std::string& key) {
  if (m_Title) {
    m_Title->SetKey(kWeaponKind);
    m_Title->gameObject()->SetActive(false);
  }
  if (m_Desc) {
    m_Desc->SetKey(key);
    m_Desc->gameObject()->SetActive(false);
  }
  SetupLevelsAndPrice(costData);
  if (m_ImageLeft) m_ImageLeft->gameObject()->SetActive(false);
  if (!m_ImageCenter) return;
  m_ImageCenter->gameObject()->SetActive(true);
  App* app = App::getInstance();
  auto character = app && app->GameDB ? app->GameDB->GetCharacterData(key) : nullptr;
  if (!character) {
    engine::Log::Error("[UpgradePopup] No character \"" + key + "\" in the game data for its weapon picture");
    // Clearing the sprite keeps a picture set in the template from passing for this weapon.
    m_ImageCenter->SetSprite(nullptr);
    return;
  }
  m_ImageCenter->SetSprite(
      Reward::GetAtlasSprite(Core::EnumName(character->weaponAtlas), WeaponSpriteName(costData.UpgradeLevel)));
}

void UpgradePopup::SetupSkillsNormal(const UpgradeCostData& costData, const std::string& /*key*/) {
  App* app = App::getInstance();
  const SkillUpgradeModel* skills = app && app->GameDB ? app->GameDB->skillUpgradeData.get() : nullptr;
  const auto* entry = skills ? skills->skillUpgradeData.Find(costData.ID) : nullptr;
  // The lookup gives a pointer to an entry that is itself a pointer, so both are tested. Returning
  // here leaves the popup's labels and pictures as they were.
  if (!entry || !*entry) {
    engine::Log::Error("[UpgradePopup] No skill \"" + costData.ID + "\" in the skill upgrade data");
    return;
  }
  const SkillUpgradeModel::SkillUpgrade& skill = **entry;
  if (m_Title) {
    m_Title->gameObject()->SetActive(true);
    m_Title->SetKey(skill.locDesc);
  }
  if (m_Desc) {
    m_Desc->gameObject()->SetActive(true);
    // The value belongs to the level being bought, not the current one, and is 0 for a skill
    // without stats. The colour goes along as the first argument of the localised text.
    const float value = skill.stats ? (*skill.stats)[costData.UpgradeLevel] : 0.0f;
    m_Desc->SetKey(skill.locValue, {costData.IsMaxed ? kMaxedColour : kUpgradeColour, value});
  }
  SetupLevelsAndPrice(costData);
  if (m_ImageLeft) {
    if (engine::SceneObject* vfx = m_ImageLeft->gameObject()->Find("VFX")) {
      auto index = s_VFX.find(costData.ID);
      // The test is against the table's end because 0 is a valid position: "hyper" uses the first
      // child. A skill outside the table gets no effect.
      if (index != s_VFX.end())
        if (engine::SceneObject* effect = vfx->GetChild(static_cast<size_t>(index->second))) effect->SetActive(true);
    }
    m_ImageLeft->gameObject()->SetActive(true);
    m_ImageLeft->SetSprite(Reward::GetAtlasSprite(kSkillAtlas, "skill_icon_" + costData.ID));
  }
  if (m_ImageCenter) m_ImageCenter->gameObject()->SetActive(false);
  // Exactly one of the two groups is on: the options while the skill can still be upgraded, the
  // confirmation once it is maxed.
  if (m_OptionsGroup) m_OptionsGroup->SetActive(!costData.IsMaxed);
  if (m_ConfirmGroup) m_ConfirmGroup->SetActive(costData.IsMaxed);
}

void UpgradePopup::OnAccept() {
  App* app = App::Instance();
  if (!app->HasFunds(m_UpgradeCosts.Currency, m_UpgradeCosts.Amount)) {
    Close();
    app->DispatchEvent(AppEvent::NotEnoughIAP, {false, false});
    return;
  }
  if (m_InProgress) return;
  // Until the answer comes, this blocks a second request, OnDecline and the back key.
  m_InProgress = true;
  app->DispatchEvent(AppEvent::LoadingAnimationStart);
  // The popup may be destroyed before the server answers, so the callback holds a reference that
  // it can test.
  engine::Ref<UpgradePopup> self(this);
  SkillServer::UpgradeSkill(m_Key, m_UpgradeCosts.ID, [self](bool success) {
    if (UpgradePopup* popup = self.get()) popup->OnUpgradeAnswer(success);
  });
}

void UpgradePopup::OnUpgradeAnswer(bool success) {
  // The loading animation must end on failure too, so this comes before the result is looked at.
  if (App* app = App::Instance()) app->DispatchEvent(AppEvent::LoadingAnimationFinish);
  m_InProgress = false;
  if (m_OnAccept) m_OnAccept();
  Close();
  if (!success) return;
  auto sound = m_upgradeSFX.find(m_UpgradeCosts.ID);
  // Skills without a sound of their own share the first one.
  SFXManager::PlaySFX(sound != m_upgradeSFX.end() ? sound->second : SFXFile::special_skill_popup_1);
}

void UpgradePopup::OnDecline() {
  if (m_InProgress) return;
  // The flag stays set after a decline, so a second press does not run the callback again and a
  // later accept sends no request.
  m_InProgress = true;
  if (m_OnDecline) m_OnDecline();
  Close();
}

}  // namespace Pelleron
