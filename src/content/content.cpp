/*
 * Fills the registries the game starts from, in one pass: the scan table of classes, then the
 * scenes and templates, then the start-up hooks. It builds no menu or run itself. A registration
 * such as RegisterLootPopupTemplates pairs a name with a builder function, and the builder does
 * its work later, when that name is asked for. RegisterAll therefore has to run before the engine
 * loads its first scene, or the before-load hook would be added too late.
 */
#include "content/content.h"

#include "app/bootloader_controller.h"
#include "content/char_selection_view.h"
#include "content/character_previews.h"
#include "content/effects_manager.h"
#include "content/frontend_scene.h"
#include "content/loot_views.h"
#include "content/menu_views.h"
#include "content/on_chain_view.h"
#include "content/popup_templates.h"
#include "content/results_views.h"
#include "content/run_characters.h"
#include "content/run_effects.h"
#include "content/run_enemies.h"
#include "content/run_layers.h"
#include "content/scenes.h"
#include "content/settings_screens.h"
#include "framework/core.h"
#include "framework/reflection.h"
#include "platform/engine.h"
#include "server/ad_server.h"
#include "server/character_server.h"
#include "server/data_models.h"
#include "server/gasha_server.h"
#include "server/iap_server.h"
#include "server/item_server.h"
#include "server/loot_server.h"
#include "server/on_chain_server.h"
#include "server/session_server.h"
#include "server/skill_server.h"
#include "server/user_server.h"
#include "services/advertisement_module.h"

namespace Pelleron::Content {

void RegisterAll() {
  // Set before the work begins, so a call made from inside one of the registrations below also
  // returns at once instead of adding the classes twice.
  static bool done = false;
  if (done) return;
  done = true;
  // Scan order: the framework's classes, then the game's in declaration order.
  Core::TypeScan::AddFrameworkTypes();
  // The request layer: the servers and DataModels by class name, all with sort value 0 (the
  // game's own classes come before the advertising library's; CharacterServer, with 100, is created
  // last).
  Core::TypeScan::Add(Core::ScanType::Of<AdServer>().AutoStart());
  Core::TypeScan::Add(Core::ScanType::Of<CharacterServer>().AutoStart(100));
  Core::TypeScan::Add(Core::ScanType::Of<DataModels>().AutoStart());
  Core::TypeScan::Add(Core::ScanType::Of<GashaServer>().AutoStart());
  Core::TypeScan::Add(Core::ScanType::Of<IAPServer>().AutoStart());
  Core::TypeScan::Add(Core::ScanType::Of<ItemServer>().AutoStart());
  Core::TypeScan::Add(Core::ScanType::Of<LootServer>().AutoStart());
  Core::TypeScan::Add(Core::ScanType::Of<OnChainServer>().AutoStart());
  Core::TypeScan::Add(Core::ScanType::Of<SessionServer>().AutoStart());
  Core::TypeScan::Add(Core::ScanType::Of<SkillServer>().AutoStart());
  Core::TypeScan::Add(Core::ScanType::Of<UserServer>().AutoStart());
  Core::TypeScan::Add(Core::ScanType::Of<AdvertisementModule>().AutoStart(0));
  // A builder such as BuildLootPopup looks up the templates it needs by name when it runs, so a
  // template may be registered after the one that uses it.
  RegisterRunLayers();
  RegisterRunCharacterTemplates();
  RegisterScenes();
  RegisterPopupTemplates();
  RegisterCharacterPreviewTemplates();
  RegisterMenuTemplates();
  RegisterLootTileTemplate();
  RegisterLootPopupTemplates();
  RegisterCharacterSelectionTemplates();
  RegisterOnChainTemplates();
  RegisterEffectsManagerTemplate();
  RegisterRunEffectTemplates();
  RegisterSettingsTemplates();
  RegisterSkillsPageTemplates();
  RegisterRunEnemyTemplates();
  // Only function addresses are handed over here; nothing runs yet. The bootloader's before-load
  // hook is added ahead of the framework's hooks and its after-load hook behind them, so keep
  // these three lines in this order.
  engine::Engine::AddStartupHook(engine::StartupPhase::BeforeSceneLoad, &BootloaderController::OnApplicationLoad);
  Core::Core::InstallStartupHooks();
  engine::Engine::AddStartupHook(engine::StartupPhase::AfterSceneLoad, &BootloaderController::OnAfterApplicationLoaded);
}

}  // namespace Pelleron::Content
