#pragma once
// The one persistent application object: the user id, the client's game database, the in-memory
// user record, the text language and its font, the current main controller, and the global event
// bus through which screens, panels, the run and the request layer talk without calling one
// another.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_events.h"
#include "app/upgrade_cost_data.h"
#include "data/game_database.h"
#include "data/game_language.h"
#include "data/user_data_model.h"
#include "data/value_types.h"
#include "framework/controller.h"
#include "framework/event_dispatcher.h"
#include "framework/pair.h"
#include "framework/singleton.h"
#include "platform/assets.h"
#include "platform/store_review.h"

namespace Pelleron {

// Where a language's font lives: the bundle and the font asset's name inside it.
struct LanguageFont {
  GameLanguage Language = GameLanguage::English;
  std::string Bundle;
  std::string FontBundleName;
};

class App : public Core::Singleton<App>, public Core::IEventDispatcher<Core::EnumEventKey> {
 public:
  static constexpr const char* kSettingsBundle = "settings";
  static constexpr const char* kLocalisationBundle = "localisation";
  static constexpr const char* kLocalisationAsset = "localisation";
  static constexpr const char* kUserLanguageKey = "UserLanguage";

  // The application's version, wrapped; set when the object is created.
  static const GameVersion& version();

  // The bus.
  void AddEventListener(Core::EnumEventKey eventID, Core::EventListener listener) override;
  void RemoveEventListener(Core::EnumEventKey eventID, Core::EventListener listener) override;
  bool HasEvent(Core::EnumEventKey eventID) const override;
  // Every listener of the event runs, in the order added, before this returns.
  void DispatchEvent(Core::EnumEventKey eventID, const Core::EventArgs& args = {}) override;

  void SetController(Core::Controller* controller) { Controller = controller; }
  Core::Controller* GetController() const { return Controller.get(); }

  // Sets the user id and hands it to analytics.
  void SetUser(const std::string& userID);

  // Data files, language and language tables, once per process; raises SystemEvent.DataReady.
  // Data that fails to load stops the program (with a non-zero status) instead of running on
  // half of it: false then, and DataReady is not raised.
  bool LoadDefaultSettings();

  // Switches the text language and its font.
  void ChangeLanguage(GameLanguage language);

  // Launches the store's review flow obtained at creation; none without one.
  std::shared_ptr<engine::ReviewOperation> Review();
  bool CanReview() const { return m_reviewFlow != nullptr; }

  void SetMusicState(bool newState);
  void SetSoundFXState(bool newState);
  void SetHudScoreShow(bool newState);

  void InitGameDB();

  // The shared queries on the client's data and the user record (app_queries.cpp); they change
  // nothing. The upgrade-cost and skill-level queries throw their fixed messages.
  UpgradeCostData GetWeaponUpgradeCost(std::string_view characterID, std::string_view skillID) const;
  UpgradeCostData GetNormalUpgradeCost(std::string_view characterID, std::string_view skillID) const;
  int GetSkillLevel(std::string_view characterID, std::string_view skillID) const;
  const WeaponsDataModel::WeaponLevel& GetWeaponLevel(int level) const;
  bool HasFunds(const Currency& currency, int amount) const;
  float GetCharacterProgress(int level, int points, const Rarity& rarity) const;
  float GetCharacterProgress(const CharacterInfo& characterInfo, const Rarity& rarity) const;
  bool IsCharacterUnlocked(std::string_view key) const;
  bool IsCharacterUnlocked(int index) const;
  bool IsCharacterUnlocked(const Core::Pair<int, std::string>& pair) const;
  std::string CharacterIDFromIndex(int index) const;
  std::string CharacterIDFromIndex(const Core::Pair<int, std::string>& pair) const;
  bool Advert_Enabled(std::string_view adkey) const;
  bool Advert_CanUse(std::string_view adKey) const;
  int64_t Advert_TimeRemaining(std::string_view adKey) const;
  bool IsNonSpender() const;

  int64_t secondsSinceEpoch() const { return m_secondsSinceEpoch; }
  static int64_t secondsNow();

  // The bundle of the font this object holds a reference of ("" for none).
  const std::string& heldFontBundle() const { return m_heldFontBundle; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  std::string UserID;
  std::shared_ptr<GameDatabase> GameDB;
  // Replaced by a new record at every merge: fetch it from here when it is needed.
  std::shared_ptr<UserDataModel> UserData;
  GameLanguage Language = GameLanguage::English;
  std::string Version;
  engine::Ref<engine::SdfFont> Font;
  std::vector<engine::Ref<engine::Material>> FontMaterials;
  // One entry per language; set on the scene object.
  std::vector<LanguageFont> m_LanguageFonts;
  engine::Ref<Core::Controller> Controller;
  std::optional<LanguageFont> LanguageBundle;

 private:
  void OnServerUserDataUpdated(const Core::EventArgs& args);
  void OnSceneLoaded(engine::Scene& scene);
  GameLanguage ChooseLanguage();
  static GameLanguage DeviceLanguage();
  engine::Routine RequestReviewFlow();
  void StopForBadData(const std::string& what);

  bool m_DefaultLoaded = false;
  int64_t m_secondsSinceEpoch = 0;
  std::unique_ptr<engine::ReviewManager> m_reviewManager;
  std::shared_ptr<engine::ReviewInfo> m_reviewFlow;
  std::unique_ptr<Core::EventDispatcher<Core::EnumEventKey>> m_eventDispatcher =
      std::make_unique<Core::EventDispatcher<Core::EnumEventKey>>();
  Core::EventListener m_onServerUserDataUpdated;
  bool m_listensToScenes = false;
  std::string m_heldFontBundle;
};

}  // namespace Pelleron
