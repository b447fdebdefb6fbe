/*
 * Drives the menu scene from its loading to the start of a run. Awake collects the sprite atlases
 * and listens for the end of the scene switch; RunStart settles the current character, builds the
 * previews and, after the base controller's own start, begins listening to application events.
 * From there work often goes in a circle: button handlers dispatch events, and the listeners here
 * answer with popups, counters or a turn to the shop page. The stack size (1 for the main menu, 2
 * for a screen above it), m_PopupStack and m_startingGame decide what the back key does.
 */
#include "frontend/frontend_controller.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "app/app.h"
#include "app/scene_load_manager.h"
#include "app/settings_keys.h"
#include "app/sfx_manager.h"
#include "framework/bundle_manager.h"
#include "framework/game_storage.h"
#include "framework/text_format.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui_scroll.h"
#include "server/gasha_server.h"
#include "server/session_server.h"
#include "services/analytics.h"

namespace Pelleron {
namespace {

using Core::GameStorage;

// Frames that Action lets pass before it runs the function handed to it.
constexpr int kActionFrames = 3;
const char* const kLine = "Front end: ";

void Say(const std::string& line) { engine::Log::Info(kLine + line); }

// Without an application the event is dropped, so handlers can call this without a check of their
// own.
void Dispatch(Core::EnumEventKey event, const Core::EventArgs& args = {}) {
  if (App* app = App::getInstance()) app->DispatchEvent(event, args);
}

// An action handed in an event: none when the value is empty or an empty function.
std::function<void()> ActionArg(const std::any& value) {
  // A value holding something other than std::function<void()> makes the cast throw
  // std::bad_any_cast, so a sender must wrap its lambda in exactly that type.
  if (!value.has_value()) return nullptr;
  return std::any_cast<std::function<void()>>(value);
}

// Bank balances with thousands separators and no decimals.
std::string Balance(const UserDataModel& user, const std::string& currency) {
  // A currency without an entry in the bank is shown as 0.
  const int* amount = user.bank.Find(currency);
  return Core::FormatValue(amount ? *amount : 0, "N0");
}

}  // namespace

// Set in the constructor, so Instance() finds the controller before Awake has run.
FrontendController::FrontendController() { s_Instance = this; }

FrontendController::~FrontendController() = default;

std::string FrontendController::CurrentCharacterKey() const {
  const App* app = App::getInstance();
  return app ? app->CharacterIDFromIndex(m_CurrentCharacterIndex.first) : std::string();
}

// None for a character whose previews were not built, so callers test the result before using it.
FrontendCharacter* FrontendController::Flyer(int gameID) const {
  auto it = m_3DFlyers.find(gameID);
  return it == m_3DFlyers.end() ? nullptr : it->second.get();
}

FrontendCharacter_FE* FrontendController::Body(int gameID) const {
  auto it = m_FEBodies.find(gameID);
  return it == m_FEBodies.end() ? nullptr : it->second.get();
}

// ---- Creation and start.

void FrontendController::Awake() {
  // Atlases are filed under their asset name and GetAtlas looks them up by the enum value's name,
  // so the two spellings must match. Of two atlases with the same name the later one stays.
  for (engine::SpriteAtlas* atlas : Core::BundleManager::LoadAssets<engine::SpriteAtlas>(kSharedBundle))
    if (atlas) m_atlasDict[atlas->name()] = atlas;
  OnboardingUpdate();
  // Registered here and not in AddListeners, because RunStart first waits for the base start: a
  // completion arriving during that wait would be missed, m_canRaid would stay false and no run
  // could start. The Ref is tested so that a call after the controller's end does nothing.
  m_sceneLoadingListener = Core::EventListener([self = engine::Ref<FrontendController>(this)](const Core::EventArgs&) {
    if (self) self->OnSceneLoadingComplete();
  });
  if (App* app = App::Instance()) app->AddEventListener(SceneLoadingState::Complete, m_sceneLoadingListener);
}

engine::Routine FrontendController::RunStart() {
  // Must come before BuildPreviews, which reads the pair back from storage to choose the visible
  // body. By then an unusable pair has been replaced there.
  ReadStoredCharacter();
  BuildPreviews();
  m_backgroundReady = true;
  if (const App* app = App::getInstance(); app && app->GameDB) CurrentCharacter = app->GameDB->GetCharacterData(CurrentCharacterKey());
  // The listeners are added after this wait, so a UserDataUpdated sent earlier is not handled; the
  // RefreshUI call below fills the counters regardless.
  co_await Core::MainController::RunStart();
  AddListeners();
  // The flag is written as soon as the marker is due, so the next start skips it even if the
  // player opened no screen. PushUI hides the marker when a screen covers the main menu.
  if (!GameStorage::GetBool(SettingsSaveKey::NewCharacters_0_0_5, false)) {
    GameStorage::PutBool(SettingsSaveKey::NewCharacters_0_0_5, true);
    if (m_HasNewCharactersUnSeen) m_HasNewCharactersUnSeen->SetActive(true);
  }
  RefreshEquipmentSlots();
  RefreshUI();
  if (const App* app = App::getInstance(); m_GashaCostLbl && app && app->GameDB && app->GameDB->gashaData)
    m_GashaCostLbl->SetText(std::to_string(app->GameDB->gashaData->GetCost(GashaType::Premium)));
  Say("main menu shown, character " + CurrentCharacterKey() +
      (m_CurrentCharacterIndex.second.empty() ? "" : " in skin " + m_CurrentCharacterIndex.second));
}

// Loads the remembered character and skin, then checks them against the game data and the player's
// record. A pair that fails is replaced, in memory and in storage, by the first usable character
// in table order with an empty skin.
void FrontendController::ReadStoredCharacter() {
  if (GameStorage::HasKey(kCharacterFirstKey)) {
    m_CurrentCharacterIndex = {GameStorage::GetInt(kCharacterFirstKey, 0), GameStorage::GetString(kCharacterSecondKey, "")};
  } else {
    m_CurrentCharacterIndex = {0, ""};
    StoreCharacter(m_CurrentCharacterIndex);
  }
  // The stored pair must name an enabled character the record owns, in a skin it owns; anything
  // else would show no body and start runs with a character the request layer refuses.
  const App* app = App::getInstance();
  // Without game data or a user record nothing can be checked, and the pair stays as it was read.
  if (!app || !app->GameDB || !app->GameDB->characterData || !app->UserData) return;
  const UserDataModel& user = *app->UserData;
  const auto& characters = app->GameDB->characterData->characterData;
  auto usable = [&](const std::string& key) {
    const auto* found = characters.Find(key);
    return found && *found && (*found)->enabled && user.characters.ContainsKey(key);
  };
  const std::string key = app->CharacterIDFromIndex(m_CurrentCharacterIndex.first);
  const std::string& skin = m_CurrentCharacterIndex.second;
  // An empty skin needs no ownership. A named one must be owned and must also belong to this
  // character: character 2 with an owned skin of character 5 fails here and leads to the
  // replacement below.
  bool skinUsable = skin.empty();
  if (!skinUsable && user.HasSkin(skin) && app->GameDB->skinData) {
    const auto* found = app->GameDB->skinData->skinData.Find(skin);
    skinUsable = found && *found && (*found)->character && (*found)->character->ID == key;
  }
  if (!key.empty() && usable(key) && skinUsable) return;
  for (const auto& [candidate, character] : characters) {
    if (!usable(candidate)) continue;
    // The message has to be built before the pair is replaced: skin is a reference into
    // m_CurrentCharacterIndex and would read as empty afterwards.
    engine::Log::Warning("The stored character " + std::to_string(m_CurrentCharacterIndex.first) +
                         (skin.empty() ? "" : " in skin \"" + skin + "\"") +
                         " is not an enabled character of the player's with a skin the player owns; " + candidate +
                         " is shown instead");
    m_CurrentCharacterIndex = {character->gameID, ""};
    StoreCharacter(m_CurrentCharacterIndex);
    return;
  }
  engine::Log::Error("The player owns no enabled character; the front end shows none");
}

void FrontendController::StoreCharacter(const CharacterPair& pair) {
  GameStorage::SetInt(kCharacterFirstKey, pair.first);
  GameStorage::SetString(kCharacterSecondKey, pair.second);
  GameStorage::Store();
}

// Makes two objects for each enabled character, owned or not: the flyer shown by ShowCharacter and
// the body shown on the main menu, both filed by gameID. They are hidden once built, and then the
// body of the stored character is switched on in its stored skin.
void FrontendController::BuildPreviews() {
  App* app = App::getInstance();
  if (!app || !app->GameDB || !app->GameDB->characterData) return;
  for (const auto& [key, character] : app->GameDB->characterData->characterData) {
    if (!character || !character->enabled) continue;
    auto* flyerTemplate = Core::BundleManager::LoadAsset<engine::Template>(kAnimationsBundle, character->fe_flyer);
    auto* bodyTemplate = Core::BundleManager::LoadAsset<engine::Template>(kAnimationsBundle, character->fe_fb_best);
    engine::SceneObject* flyerObject = flyerTemplate ? flyerTemplate->Instantiate(m_3DFlyerContainer.get()) : nullptr;
    FrontendCharacter* flyer = flyerObject ? flyerObject->GetComponent<FrontendCharacter>() : nullptr;
    engine::SceneObject* bodyObject = bodyTemplate ? bodyTemplate->Instantiate(m_FEBodyContainer.get()) : nullptr;
    FrontendCharacter_FE* body = bodyObject ? bodyObject->GetComponent<FrontendCharacter_FE>() : nullptr;
    // The two previews stand or fall together. If one is missing the other is destroyed, so a
    // character is not left with a flyer but no body.
    if (!flyer || !body) {
      engine::Log::Error("The previews of " + key + " (\"" + character->fe_flyer + "\", \"" + character->fe_fb_best +
                         "\") are missing from bundle \"animations\"; " + key + " is not shown");
      if (flyerObject) engine::Engine::Destroy(flyerObject);
      if (bodyObject) engine::Engine::Destroy(bodyObject);
      continue;
    }
    flyer->InitSkin(0);
    // The false leaves out the reveal effect, since this is the starting look. UnlockCharacter
    // passes true for an unlock that happens while the menu is running.
    flyer->SetUnlocked(app->IsCharacterUnlocked(character->gameID), false);
    flyerObject->transform().SetLocalScale({m_characterScale, m_characterScale, m_characterScale});
    m_3DFlyers[character->gameID] = flyer;
    body->Scale(m_characterScale);
    m_FEBodies[character->gameID] = body;
    flyer->InitSkin(1);
    flyer->InitSkin(0);
    flyer->SetActive(false);
  }
  for (auto& [id, body] : m_FEBodies)
    if (body) body->SetActive(false);
  if (FrontendCharacter_FE* body = Body(GameStorage::GetInt(kCharacterFirstKey, 0))) {
    body->SetActive(true);
    body->SetSkin(GameStorage::GetString(kCharacterSecondKey, ""));
  }
}

void FrontendController::AddListeners() {
  App* app = App::Instance();
  // m_listening keeps a second call from registering the handlers twice, which would open two
  // popups for one request.
  if (!app || m_listening) return;
  m_listening = true;
  engine::Ref<FrontendController> self(this);
  auto on = [&](Core::EnumEventKey event, std::function<void(FrontendController&, const Core::EventArgs&)> handler) {
    Core::EventListener listener([self, handler](const Core::EventArgs& args) {
      if (self) handler(*self, args);
    });
    // The same listener object is kept, because RemoveListeners has to hand it back to the
    // application to take the handler off.
    m_listeners.emplace_back(event, listener);
    app->AddEventListener(event, listener);
  };
  on(AppEvent::UserDataUpdated, [](FrontendController& c, const Core::EventArgs&) { c.RefreshUI(); });
  on(AppEvent::NotEnoughIAP, [](FrontendController& c, const Core::EventArgs& args) { c.NotEnoughIAP(args); });
  on(AppEvent::ClaimReward, [](FrontendController& c, const Core::EventArgs& args) { c.ClaimReward(args); });
  on(AppEvent::LoadingAnimationStart, [](FrontendController& c, const Core::EventArgs&) { c.LoadingAnimationStart(); });
  on(AppEvent::LoadingAnimationFinish, [](FrontendController& c, const Core::EventArgs&) { c.LoadingAnimationFinish(); });
  on(AppEvent::Popup, [](FrontendController& c, const Core::EventArgs& args) { c.OnPopupRequest(args); });
}

void FrontendController::RemoveListeners() {
  App* app = App::getInstance();
  if (!app) return;
  for (const auto& [event, listener] : m_listeners) app->RemoveEventListener(event, listener);
  m_listeners.clear();
  // Removed separately, as Awake registered it without putting it in m_listeners.
  app->RemoveEventListener(SceneLoadingState::Complete, m_sceneLoadingListener);
}

// ---- Each frame.

void FrontendController::LateUpdate() {
  Core::MainController::LateUpdate();
  UpdateBackground();
  CheckBackKey();
}

void FrontendController::UpdateBackground() {
  if (!m_backgroundReady) return;
  // Keeps the fraction of the turns made so far: 30 seconds at 0.05 give 1.5 turns and an offset
  // of 0.5. The sum is done in double and wrapped before the cast to float, so the scroll does not
  // grow coarse as the game time rises.
  const double turns = engine::Time::time() * kBackgroundSpeed;
  const float v = std::clamp(static_cast<float>(turns - std::floor(turns)), 0.0f, 1.0f);
  // m_YWrap starts at -1, outside the range of v, so the first pass writes the offset. While the
  // game time stands still the material is left alone.
  if (v == m_YWrap) return;
  if (engine::SpriteRenderer* background = m_ScrollingBackground.get())
    background->material()->SetTextureOffset(kBackgroundTexture, {0, v});
  m_YWrap = v;
}

// Back closes the screen above the main menu, or opens the exit popup on the main menu itself. It
// does nothing while a run is starting, while a popup is open or when the stack is deeper than 2.
void FrontendController::CheckBackKey() {
  if (m_startingGame) return;
  // A popup closed by the back key has already lowered m_PopupStack, so the same press would go on
  // to close the screen beneath it. Skipping one check after a close prevents that.
  if (m_ignoreClosedInput) {
    m_ignoreClosedInput = false;
    return;
  }
  if (m_PopupStack != 0 || !engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  if (StackSize() == 2) PopUI();
  else if (StackSize() == 1) AddPopup<ExitAppPopup>(m_ExitPopupTemplate);
}

// ---- The view stack.

void FrontendController::PushUI(Core::UIView* view) {
  Core::MainController::PushUI(view);
  if (Core::UIView* top = TopView()) Say("screen " + top->gameObject()->name() + " opened");
  // At size 2 a screen has just covered the main menu. A deeper push changes nothing here, because
  // the background object is already on and the buttons are already off.
  if (StackSize() != 2) return;
  if (m_UIBG) m_UIBG->SetActive(true);
  SetMenuButtonsInteractable(false);
  if (m_HasNewCharactersUnSeen) m_HasNewCharactersUnSeen->SetActive(false);
}

void FrontendController::PopUI() {
  Core::MainController::PopUI();
  if (Core::UIView* top = TopView()) Say("screen " + top->gameObject()->name() + " shown");
  // The main menu is on top again. Its slots are refreshed because the equipment may have changed
  // on the screen just closed.
  if (StackSize() != 1) return;
  if (m_UIBG) m_UIBG->SetActive(false);
  RefreshEquipmentSlots();
  SetMenuButtonsInteractable(true);
}

void FrontendController::SetMenuButtonsInteractable(bool interactable) {
  if (m_CharacterBtn) m_CharacterBtn->SetInteractable(interactable);
  if (m_ItemBtn) m_ItemBtn->SetInteractable(interactable);
}

void FrontendController::SnapPanel(int page) {
  if (UIFrontendPrimaryPanel* panel = m_PrimaryPanel.get())
    if (engine::SwipePager* pager = panel->m_SwipePager.get()) pager->SnapTo(page);
}

// Expects the panel not to be on top yet, since it pushes before it turns the page. GoToScreen
// chooses by stack size between this and turning the page alone.
void FrontendController::ShowPanel(int focusOnIndex) {
  if (!m_PrimaryPanel) return;
  PushUI(m_PrimaryPanel.get());
  SnapPanel(focusOnIndex);
  if (focusOnIndex == kItemsPage) OnboardingComplete(OnboardingKey::FirstEquip);
}

void FrontendController::GoToScreen(int focusOnIndex) {
  if (StackSize() < 2) ShowPanel(focusOnIndex);
  else SnapPanel(focusOnIndex);
}

void FrontendController::HidePanel() { PopUI(); }

// ---- Popups.

UIPopup* FrontendController::AddPopupObject(const std::string& templateName) {
  // An empty name returns quietly; a name that does not load is logged as an error.
  if (templateName.empty()) return nullptr;
  auto* popupTemplate = Core::BundleManager::LoadAsset<engine::Template>(kSharedBundle, templateName);
  engine::SceneObject* object = popupTemplate ? popupTemplate->Instantiate(m_popupContainer.get()) : nullptr;
  if (!object) {
    engine::Log::Error("The popup \"" + templateName + "\" is missing from bundle \"shared\"");
    return nullptr;
  }
  UIPopup* popup = object->GetComponent<UIPopup>();
  if (!popup) {
    engine::Log::Error("The template \"" + templateName + "\" is not a popup");
    engine::Engine::Destroy(object);
    return nullptr;
  }
  // Whatever close callback the popup brought along runs first, then the count goes down. The
  // count stays right as long as OnCloseCB runs once per popup, matching the increment below.
  std::function<void()> previous = std::move(popup->OnCloseCB);
  popup->OnCloseCB = [previous = std::move(previous), self = engine::Ref<FrontendController>(this)] {
    if (previous) previous();
    if (self) self->OnPopupClosed();
  };
  ++m_PopupStack;
  Say("popup " + templateName + " opened");
  return popup;
}

void FrontendController::OnPopupClosed() {
  m_ignoreClosedInput = true;
  --m_PopupStack;
}

// Takes the reward list and, as an optional second value, a function that is passed on to the
// popup. Without that second value the popup gets no action.
void FrontendController::ClaimReward(const Core::EventArgs& data) {
  const auto& rewards = std::any_cast<const Core::PairIntList&>(data.at(0));
  std::function<void()> action = data.size() == 2 ? ActionArg(data[1]) : nullptr;
  std::string shown;
  for (const auto& reward : rewards) shown += (shown.empty() ? "" : ", ") + reward.first + " " + std::to_string(reward.second);
  Say("rewards shown: " + (shown.empty() ? std::string("none") : shown));
  if (auto* popup = AddPopup<RewardPopup>(m_RewardPopupTemplate)) popup->Setup(rewards, std::move(action));
}

void FrontendController::OnPopupRequest(const Core::EventArgs& data) {
  const std::string& name = std::any_cast<const std::string&>(data.at(0));
  // An upgrade request carries five values in this order: kind, key, cost, accept and decline. A
  // name that is neither an upgrade kind nor "loot" is ignored.
  if (name == UpgradePopup::kWeaponKind || name == UpgradePopup::kSkillKind) {
    const auto& key = std::any_cast<const std::string&>(data.at(1));
    const auto& cost = std::any_cast<const UpgradeCostData&>(data.at(2));
    auto accept = ActionArg(data.at(3));
    auto decline = ActionArg(data.at(4));
    if (auto* popup = AddPopup<UpgradePopup>(m_UpgradePopupTemplate))
      popup->Setup(name, key, cost, std::move(accept), std::move(decline));
  } else if (name == "loot") {
    if (auto* popup = AddPopup<UIPopup>(m_LootPopupTemplate)) {
      // OnCloseCB already holds the wrapper made by AddPopupObject, so it must be chained and not
      // overwritten: without it m_PopupStack would stay one too high and the back key would stop
      // working. The count drops first, then the first-time hint is completed.
      std::function<void()> previous = std::move(popup->OnCloseCB);
      popup->OnCloseCB = [previous = std::move(previous), self = engine::Ref<FrontendController>(this)] {
        if (previous) previous();
        if (self) self->OnboardingComplete(OnboardingKey::FirstTimeLoot);
      };
    }
  }
}

void FrontendController::LoadingAnimationStart() {
  // A second start while the popup is up adds no other one; a single finish closes it.
  if (m_LoadingPopup) return;
  m_LoadingPopup = AddPopup<LoadingPopup>(m_LoadingPopupTemplate);
  if (LoadingPopup* popup = m_LoadingPopup.get(); popup && popup->m_Animator)
    popup->m_Animator->SetBool(LoadingPopup::kLoadingFlag, true);
}

void FrontendController::LoadingAnimationFinish() {
  LoadingPopup* popup = m_LoadingPopup.get();
  if (!popup) return;
  // Cleared before Stop, so a start that arrives while the old popup is closing makes a new one
  // instead of being turned away.
  m_LoadingPopup.reset();
  Say("request answered, the loading popup closes");
  popup->Stop();
}

void FrontendController::NotEnoughIAP(const Core::EventArgs& data) {
  // With force the panel is pushed over whatever screen is on top; without it, only over the main
  // menu. When the panel is already on top, just the page turns.
  const bool force = !data.empty() && std::any_cast<bool>(data[0]);
  Core::UIView* panel = m_PrimaryPanel.get();
  // Pushing the view on top again would be refused, and the refusal would end the handler
  // before the snap to the shop.
  if (panel && (force || StackSize() < 2) && TopView() != panel) PushUI(panel);
  SnapPanel(kShopPage);
}

// ---- Counters, characters and previews.

void FrontendController::RefreshUI() {
  const App* app = App::getInstance();
  // Before the user record exists the counters keep their present text.
  if (!app || !app->UserData) return;
  const UserDataModel& user = *app->UserData;
  const std::string gold = Balance(user, "gold"), pearls = Balance(user, "pearls"), lives = Balance(user, "extraLives");
  if (UIText_SyncSize* counters = m_SyncText.get()) {
    counters->Set("gold", gold);
    counters->Set("pearls", pearls);
    counters->Set("extraLives", lives);
  }
  Say("counters gold " + gold + ", pearls " + pearls + ", extraLives " + lives);
}

// Brings the visible body, CurrentCharacter, the index and the storage to the new pair. The same
// character in another skin counts as a change.
void FrontendController::ChangeCharacter(const CharacterPair& selected) {
  if (selected == m_CurrentCharacterIndex) return;
  if (m_CurrentCharacterIndex.first >= 0)
    if (FrontendCharacter_FE* body = Body(m_CurrentCharacterIndex.first)) body->SetActive(false);
  if (FrontendCharacter_FE* body = Body(selected.first)) {
    body->SetActive(true);
    body->SetSkin(selected.second);
  }
  const App* app = App::getInstance();
  const std::string key = app ? app->CharacterIDFromIndex(selected.first) : std::string();
  if (app && app->GameDB) CurrentCharacter = app->GameDB->GetCharacterData(key);
  m_CurrentCharacterIndex = selected;
  StoreCharacter(selected);
  Say("character " + key + (selected.second.empty() ? "" : " in skin " + selected.second));
  // Sent last, so that a listener asking for the current character gets the new one.
  Dispatch(AppEvent::CharacterChanged, {key});
}

void FrontendController::ShowCharacter(const CharacterPair& next) {
  // The remembered skin starts as no text, which differs from an empty one. A first request for
  // character 0 with skin "" is therefore carried out and not taken as already shown.
  if (next.first == m_Previous3DCharacter.first && m_Previous3DCharacter.second == next.second) return;
  if (m_Previous3DCharacter.first >= 0)
    if (FrontendCharacter* shown = Flyer(m_Previous3DCharacter.first)) shown->SetActive(false);
  if (next.first < 0) return;
  if (FrontendCharacter* flyer = Flyer(next.first)) flyer->SetActive(true);
  ChangeSkin(next.first, next.second);
  m_Previous3DCharacter = {next.first, next.second};
}

void FrontendController::HideCharacter() {
  if (m_Previous3DCharacter.first >= 0)
    if (FrontendCharacter* shown = Flyer(m_Previous3DCharacter.first)) shown->SetActive(false);
  // With -1 remembered, the pair just hidden differs from the remembered one and can be shown
  // again.
  m_Previous3DCharacter = {-1, std::string()};
}

void FrontendController::ChangeSkin(int id, const std::string& skinId) {
  if (FrontendCharacter* flyer = Flyer(id)) flyer->SetSkin(skinId);
}

void FrontendController::UnlockCharacter(int index) {
  if (FrontendCharacter* flyer = Flyer(index)) flyer->SetUnlocked(true, true);
}

void FrontendController::UnlockSkin(int id) {
  if (FrontendCharacter* flyer = Flyer(id)) flyer->UnlockSkin();
}

void FrontendController::ChangeWeaponFX(const std::string& key, const std::string& characterID, int weaponLevel) {
  Dispatch(UIEvent::OnChangeWeapon, {key, characterID, weaponLevel});
}

engine::SpriteAtlas* FrontendController::GetAtlas(AtlasName atlas) const {
  const auto it = m_atlasDict.find(Core::EnumName(atlas));
  return it == m_atlasDict.end() ? nullptr : it->second.get();
}

engine::Sprite* FrontendController::GetSpriteFromAtlas(AtlasName atlas, const std::string& spriteName) const {
  engine::SpriteAtlas* found = GetAtlas(atlas);
  return found ? found->GetSprite(spriteName) : nullptr;
}

void FrontendController::RefreshCharacterInfo() { RefreshEquipmentSlots(); }

// ---- Requests.

void FrontendController::OnStartGame() {
  // One start at a time, and none before the switch that brought the front end in has ended.
  if (m_startingGame || !m_canRaid) return;
  const App* app = App::getInstance();
  const int sessions = app && app->UserData ? app->UserData->stats.numOfSessions : 0;
  Analytics::LogEvent(AnalyticsEvents::SessionStart, {{AnalyticsEvents::SessionNumber, sessions}});
  // Set before the request goes out, so a second press while it is pending returns at the top of
  // this method and the back key is ignored.
  m_startingGame = true;
  Dispatch(AppEvent::LoadingAnimationStart);
  SessionServer::Start([self = engine::Ref<FrontendController>(this)](bool success) {
    if (!self) return;
    if (success) {
      // On success m_startingGame stays true and the loading popup is not closed here, so neither
      // the back key nor another press can interfere while the scenes switch.
      self->LoadGame();
      return;
    }
    Dispatch(AppEvent::LoadingAnimationFinish);
    // A refused start leaves the menu usable again: the back key and the start button.
    self->m_startingGame = false;
  });
}

// Asks for the two run scenes and the removal of this one in a single switch. The level name goes
// along with it and is empty when there is no gameplay data.
void FrontendController::LoadGame() {
  const App* app = App::getInstance();
  const std::string level = app && app->GameDB && app->GameDB->gameplayData ? app->GameDB->gameplayData->RandomLevel()
                                                                            : std::string();
  LoadInfo hud("", "ingame_hud");
  LoadInfo run("", "mode_original");
  run.SetActive = true;
  Say("run starts on " + level);
  SceneLoadManager::Instance()->SwitchScene({hud, run}, {UnloadInfo("", "frontend_scene", true)},
                                            {level, engine::Vector3()});
}

void FrontendController::OnPremiumGasha() {
  const App* app = App::getInstance();
  if (!app || !app->GameDB || !app->GameDB->gashaData) return;
  const int cost = app->GameDB->gashaData->GetCost(GashaType::Premium);
  // Too few pearls end the purchase before a request is made. The true forces the shop page open
  // even over another screen.
  if (!app->HasFunds(Currency::Pearls, cost)) {
    Dispatch(AppEvent::NotEnoughIAP, {true});
    return;
  }
  Analytics::LogEvent(AnalyticsEvents::BuyGasha);
  Dispatch(AppEvent::LoadingAnimationStart);
  // Captures nothing of the controller, so the answer can be handled after the front end has gone.
  // The loading popup is told to finish before the result is tested, so a failed roll closes it
  // too, and the rewards open after it.
  GashaServer::Roll(GashaType::Premium, [](bool success, const Core::PairIntList& rewards) {
    Dispatch(AppEvent::LoadingAnimationFinish);
    if (!success) return;
    SFXManager::PlaySFX(SFXFile::treasure_chest_01);
    Dispatch(AppEvent::ClaimReward, {rewards});
  });
}

// The explicit std::string matters: OnPopupRequest casts to that type, and a bare literal would be
// held as const char* and make the cast throw.
void FrontendController::OnLootOnboarding_Pressed() { Dispatch(AppEvent::Popup, {std::string("loot")}); }
void FrontendController::OnOpenLootPopup() { Dispatch(AppEvent::Popup, {std::string("loot")}); }

void FrontendController::Action(std::function<void()> action) { StartRoutine(RunAfterFrames(std::move(action))); }

engine::Routine FrontendController::RunAfterFrames(std::function<void()> action) {
  // The function is taken by value, so the routine holds its own copy across the waits, after
  // Action has returned.
  for (int i = 0; i < kActionFrames; ++i) co_await END_OF_FRAME;
  if (action) action();
}

void FrontendController::OnSceneLoadingComplete() {
  // Opens the gate in OnStartGame; it is not closed again during this controller's life.
  m_canRaid = true;
  OnboardingSceneLoaded();
}

// ---- Hooks of the views still to come, and the menu's slots.

void FrontendController::RefreshEquipmentSlots() {
  for (const engine::Ref<UIMainMenuEquipment>& slot : m_Equipment)
    if (slot) slot->Refresh();
}
void FrontendController::OnboardingUpdate() {
  if (m_Onboarding) m_Onboarding->UpdateOnboarding();
}
void FrontendController::OnboardingSceneLoaded() {
  if (m_Onboarding) m_Onboarding->OnSceneLoaded();
}
void FrontendController::OnboardingComplete(OnboardingKey key) {
  if (m_Onboarding) m_Onboarding->OnComplete(key);
}

// ---- Destruction.

void FrontendController::OnDestroy() {
  Core::MainController::OnDestroy();
  // Taken off before the bundle is unloaded, so application events no longer reach this controller
  // while its assets go.
  RemoveListeners();
  if (Core::BundleManager::getInstance()) Core::BundleManager::UnloadBundle(kFrontendBundle, true);
}

}  // namespace Pelleron
