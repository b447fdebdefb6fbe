/*
 * Runs the application object from creation to a loaded game and keeps its shared state current.
 * Awake sets up the user record, the id and an empty database and starts the review request;
 * LoadDefaultSettings later fills the database, picks the language, loads its table and announces
 * that data is ready. Record patches arrive as events on the object's own bus, are merged into a
 * fresh record and are announced again under a different event. Language switches go through
 * ChangeLanguage, which also moves the one font bundle reference held here. Scene loads update the
 * current main controller.
 */
#include "app/app.h"

#include <algorithm>
#include <stdexcept>

#include "app/settings_keys.h"
#include "data/json_token_update.h"
#include "data/settings_bundle.h"
#include "framework/bundle_manager.h"
#include "framework/game_storage.h"
#include "framework/localisation_db.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "services/analytics.h"
#include "utility/epoch.h"
#include "utility/project_utility.h"

namespace Pelleron {

using Core::BundleManager;
using Core::GameStorage;
using Core::LocalisationDB;

namespace {
// A function-local static is built on first use, so version() can answer even before Awake has
// run.
std::unique_ptr<GameVersion>& VersionSlot() {
  static std::unique_ptr<GameVersion> slot;
  return slot;
}
}  // namespace

const GameVersion& App::version() {
  if (!VersionSlot()) VersionSlot() = std::make_unique<GameVersion>(engine::Application::version());
  return *VersionSlot();
}

// ---------------------------------------------------------------------------------------------
// Creation

void App::Awake() {
  VersionSlot() = std::make_unique<GameVersion>(engine::Application::version());
  UserData = std::make_shared<UserDataModel>();
  // The listener holds a checked reference instead of a bare this, so a call that outlives the
  // object does nothing.
  engine::Ref<App> self(this);
  m_onServerUserDataUpdated = [self](const Core::EventArgs& args) {
    if (App* app = self.get()) app->OnServerUserDataUpdated(args);
  };
  AddEventListener(SystemEvent::UserDataUpdated, m_onServerUserDataUpdated);
  UserID = ProjectUtility::ReadFile(ProjectUtility::GeneralFile);
  if (!UserID.empty() && !UserDataModel::IsWellFormedId(UserID)) {
    // The first load then takes up whatever record "data.dat" holds and writes its id back.
    engine::Log::Warning("[App] \"" + std::string(ProjectUtility::GeneralFile) +
                         "\" does not hold a well-formed user id; it is read as missing");
    UserID.clear();
  }
  Version = engine::Application::version();
  GameDB = std::make_shared<GameDatabase>();
  m_secondsSinceEpoch = Epoch::UnixSeconds();

  const std::string launched = Core::EnumName(SystemEvent::AppLaunched);
  // Written only when the key is absent, so it keeps the time of the first launch across later
  // ones.
  if (!GameStorage::HasKey(launched)) GameStorage::PutLong(launched, Epoch::UnixSeconds());

  // Leaves Awake early: with the flag set there is no manager, CanReview() stays false and
  // Review() returns null. Setup that every start needs belongs above this line.
  if (GameStorage::GetBool(OnboardingKey::StoreReview, false)) return;
  m_reviewManager = std::make_unique<engine::ReviewManager>();
  StartRoutine(RequestReviewFlow());
}

// Checks the request once a frame. Until it has succeeded m_reviewFlow stays null, which is how
// CanReview() tells that there is nothing to launch yet.
engine::Routine App::RequestReviewFlow() {
  auto request = m_reviewManager->RequestReviewFlow();
  while (!request->isDone()) co_await engine::NextFrame{};
  // A refused request is not reported: there is simply no review to offer.
  if (request->succeeded()) m_reviewFlow = request->result();
}

void App::OnEnable() {
  // The flag is not cleared on disable, so enabling the object again does not add a second
  // listener and handle each scene twice.
  if (m_listensToScenes) return;
  m_listensToScenes = true;
  engine::Ref<App> self(this);
  engine::SceneManager::AddSceneLoadedListener([self](engine::Scene& scene, engine::LoadSceneMode) {
    App* app = self.get();
    if (app && app->isActiveAndEnabled()) app->OnSceneLoaded(scene);
  });
}

// The scene listener stays registered; its isActiveAndEnabled() check ignores scenes loaded while
// this object is disabled.
void App::OnDisable() {}

// The first root object with a main controller wins. A scene without one leaves Controller
// unchanged.
void App::OnSceneLoaded(engine::Scene& scene) {
  // Overlay scenes carry only an AddativeController and never replace the main one.
  for (engine::SceneObject* root : scene.GetRootGameObjects()) {
    if (auto* controller = root->GetComponent<Core::MainController>()) {
      Controller = controller;
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The bus

void App::AddEventListener(Core::EnumEventKey eventID, Core::EventListener listener) {
  if (m_eventDispatcher) m_eventDispatcher->AddEventListener(eventID, std::move(listener));
}

void App::RemoveEventListener(Core::EnumEventKey eventID, Core::EventListener listener) {
  if (m_eventDispatcher) m_eventDispatcher->RemoveEventListener(eventID, std::move(listener));
}

bool App::HasEvent(Core::EnumEventKey eventID) const { return m_eventDispatcher && m_eventDispatcher->HasEvent(eventID); }

void App::DispatchEvent(Core::EnumEventKey eventID, const Core::EventArgs& args) {
  if (m_eventDispatcher) m_eventDispatcher->DispatchEvent(eventID, args);
}

// Accepts the patch as the first argument in three forms: by value, by shared pointer or by raw
// pointer to const. any_cast matches types exactly, so a sender passing a pointer to non-const is
// ignored, as is a null pointer. The patch is used only during this call.
void App::OnServerUserDataUpdated(const Core::EventArgs& args) {
  if (args.empty()) return;
  const JsonTokenUpdate* patch = nullptr;
  if (auto* p = std::any_cast<JsonTokenUpdate>(&args[0]))
    patch = p;
  else if (auto* pp = std::any_cast<std::shared_ptr<JsonTokenUpdate>>(&args[0]))
    patch = pp->get();
  else if (auto* raw = std::any_cast<const JsonTokenUpdate*>(&args[0]))
    patch = *raw;
  if (!patch) return;
  try {
    // The pointer is assigned only after the merge has returned, so an exception leaves the old
    // record in place. Code still holding the previous shared pointer keeps the record from before
    // the patch.
    UserData = std::make_shared<UserDataModel>(patch->MergeThroughDocument(*UserData));
  } catch (const std::exception& e) {
    // The record stays as it was; the saved record is the server side's and is untouched.
    engine::Log::Error(std::string("[App] A user record patch does not fit the record and was dropped: ") + e.what());
    return;
  }
  // This is the App event, not the System event that led here: its listeners already see the
  // merged record, and sending the System one would re-enter this handler.
  DispatchEvent(AppEvent::UserDataUpdated, {});
}

void App::SetUser(const std::string& userID) {
  UserID = userID;
  Analytics::SetUser(userID);
}

// ---------------------------------------------------------------------------------------------
// Loading the data, the language and its tables

void App::StopForBadData(const std::string& what) {
  engine::Log::Error("[App] " + what + ": the game cannot start without its data and stops");
  engine::Application::Quit(1);
}

bool App::LoadDefaultSettings() {
  // Set only at the very end, so a failed load can be tried again, while a call after success
  // returns true without raising DataReady twice.
  if (m_DefaultLoaded) return true;
  engine::Tweens::SetCapacity(500, 20);

  // Each refused file (or a bundle that cannot load) has its own error line, naming it.
  if (!LoadSettingsBundle(*GameDB, kSettingsBundle)) {
    StopForBadData("A data file of bundle \"settings\" failed to load");
    return false;
  }

  Language = ChooseLanguage();

  auto* table = BundleManager::LoadAsset<engine::TextAsset>(kLocalisationBundle, kLocalisationAsset);
  if (!table) {
    StopForBadData("The language table \"localisation\" of bundle \"localisation\" is missing");
    return false;
  }
  if (!LocalisationDB::LoadLanguageTable(table->text(), kLocalisationAsset)) {
    StopForBadData("The language table \"localisation\" failed to load");
    return false;
  }

  // Comes after the table has loaded, because ChangeLanguage gives up when the localisation store
  // refuses the language.
  ChangeLanguage(Language);
  m_DefaultLoaded = true;
  DispatchEvent(SystemEvent::DataReady, {});
  return true;
}

// Plain Chinese is narrowed to Simplified before the conversion to a game language.
GameLanguage App::DeviceLanguage() {
  engine::SystemLanguage device = engine::Application::systemLanguage();
  if (device == engine::SystemLanguage::Chinese) device = engine::SystemLanguage::ChineseSimplified;
  return TypesExtension::Convert(device);
}

// With no stored key the device's language is taken and saved. A stored empty string means English
// and is left as it is; an unknown name or None is replaced by the device's language.
GameLanguage App::ChooseLanguage() {
  if (GameStorage::HasKey(kUserLanguageKey)) {
    std::string stored = GameStorage::GetString(kUserLanguageKey, "");
    if (stored.empty()) return GameLanguage::English;
    auto language = Core::EnumFromName<GameLanguage>(stored);
    if (language && *language != GameLanguage::None) return *language;
    // A bad value would fail every start: take the device's language and write over it.
    GameLanguage device = DeviceLanguage();
    engine::Log::Warning("Stored language '" + stored + "' is not a language; using " + Core::EnumName(device));
    GameStorage::PutEnum(kUserLanguageKey, device);
    return device;
  }
  GameLanguage device = DeviceLanguage();
  GameStorage::PutEnum(kUserLanguageKey, device);
  return device;
}

void App::ChangeLanguage(GameLanguage language) {
  const std::string name = Core::EnumName(language);
  // A refused language changes nothing: font, saved choice and listeners are untouched.
  if (!LocalisationDB::SetLanguage(name)) return;

  // A language without a font entry still becomes current and is saved; only the font part is
  // skipped, and listeners get false.
  auto entry = std::find_if(m_LanguageFonts.begin(), m_LanguageFonts.end(),
                            [language](const LanguageFont& f) { return f.Language == language; });
  bool fontChanged = false;
  if (entry == m_LanguageFonts.end()) {
    engine::Log::Error("[App] No font is set for the language " + name + "; the current font stays");
  } else if (!Font || Font->name() != entry->FontBundleName) {
    // Take the new bundle before letting go of the old one, so a bundle both depend on stays.
    // This object releases only references it took, so the counts stay balanced whatever the
    // order of switches.
    if (entry->Bundle != m_heldFontBundle) {
      // Going from bundle A to B loads B, then unloads A. If B fails to load, A is still released
      // and the held name stays empty, so no reference is released twice.
      std::string previous = m_heldFontBundle;
      m_heldFontBundle.clear();
      if (BundleManager::LoadBundle(entry->Bundle))
        m_heldFontBundle = entry->Bundle;
      else
        engine::Log::Error("[App] The font bundle \"" + entry->Bundle + "\" of " + name + " could not be loaded");
      if (!previous.empty()) BundleManager::UnloadBundle(previous, true);
    }
    Font = BundleManager::LoadAsset<engine::SdfFont>(entry->Bundle, entry->FontBundleName);
    FontMaterials.clear();
    for (engine::Material* m : BundleManager::LoadAssets<engine::Material>(entry->Bundle)) FontMaterials.emplace_back(m);
    if (!Font) engine::Log::Error("[App] The font \"" + entry->FontBundleName + "\" is not in bundle \"" + entry->Bundle + "\"");
    // True even when the font was not found, so listeners may meet a null Font. The next
    // ChangeLanguage call then tries again, because a null Font counts as different.
    fontChanged = true;
  }
  if (entry != m_LanguageFonts.end()) LanguageBundle = *entry;
  Language = language;
  GameStorage::PutEnum(kUserLanguageKey, language);
  // Raised last, so listeners read the new Language, Font and materials.
  LocalisationDB::OnLanguageChanged.Invoke(fontChanged);
}

// ---------------------------------------------------------------------------------------------
// Review, switches, clocks

std::shared_ptr<engine::ReviewOperation> App::Review() {
  if (!m_reviewManager || !m_reviewFlow) return nullptr;
  return m_reviewManager->LaunchReviewFlow(m_reviewFlow);
}

// Compares with the saved flag, which counts as on when absent, and does not write it. A caller
// that saves the new value first makes this call do nothing.
void App::SetMusicState(bool newState) {
  if (newState == GameStorage::GetBool(SettingsSaveKey::MusicState, true)) return;
  engine::AudioListener::SetPause(!newState);
  engine::AudioListener::SetVolume(newState ? 1.0f : 0.0f);
}

// Sound effects and the score display read their own flags when they are used.
void App::SetSoundFXState(bool /*newState*/) {}
void App::SetHudScoreShow(bool /*newState*/) {}

// Puts an empty database in place; holders of the earlier shared pointer keep the old one.
void App::InitGameDB() { GameDB = std::make_shared<GameDatabase>(); }

// Reads the clock at each call, unlike secondsSinceEpoch(), which stays at the time taken in
// Awake.
int64_t App::secondsNow() { return Epoch::UnixSeconds(); }

}  // namespace Pelleron
