#pragma once
// The game booted into the front end with the tutorial done: the real controller, main menu,
// primary panel and shop, and helpers to open the panel, press, and read the player's pearls.
#include <string>
#include <vector>

#include "app/settings_keys.h"
#include "content/menu_views.h"
#include "framework/game_storage.h"
#include "frontend/frontend_controller.h"
#include "frontend_fixture.h"
#include "platform/analytics_sdk.h"
#include "platform/online_services.h"
#include "platform/scene_manager.h"

namespace frontend_test {

class MenuTest : public FrontendTest {
 protected:
  void BeforeBoot() override { Core::GameStorage::PutBool(SettingsSaveKey::TutorialComplete, true); }
  void SetUp() override {
    FrontendTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), "frontend_scene");
    controller = FrontendController::Instance();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(h.RunUntil([this] { return controller->HasStartFinished(); }, 5));
    menu = engine::Engine::FindObjectOfType<UIFrontEndMain>(true);
    panel = controller->m_PrimaryPanel.get();
    shop = engine::Engine::FindObjectOfType<UIFrontEndShop>(true);
    ASSERT_TRUE(menu && panel && shop);
    h.log().Clear();
  }

  // The panel opened by the controller on the page, settled there.
  void OpenPanel(int page) {
    controller->ShowPanel(page);
    h.RunFor(0.5f);
  }
  // A tap with its press played out.
  engine::testing::TapResult Press(engine::SceneObject* object) {
    auto result = UiDriver::Tap(PathOf(object));
    h.RunFor(0.5f);
    return result;
  }
  engine::SceneObject* MenuButton(const char* name) const { return menu->gameObject()->Find(name); }

  // The player's pearls, in the saved record and in the application's copy.
  void GivePearls(int savedPearls, int shownPearls) {
    auto record = ProjectUtility::ReadBson<UserDataModel>(std::string_view("data.dat"));
    ASSERT_TRUE(record.has_value());
    record->bank.Set("pearls", savedPearls);
    ASSERT_TRUE(ProjectUtility::WriteBson(*record, "data.dat"));
    App::Instance()->UserData->bank.Set("pearls", shownPearls);
  }
  static int SavedPearls() {
    auto record = ProjectUtility::ReadBson<UserDataModel>(std::string_view("data.dat"));
    return record ? record->bank.at("pearls") : -1;
  }
  static int Pearls() { return App::Instance()->UserData->bank.at("pearls"); }
  // The pearl counter of the menu, as a player reads it.
  std::string PearlCounter() const {
    return UiDriver::PlainText(PathOf(menu->gameObject()->Find("Counters")->Find("pearls")));
  }

  // The purchases the engine vendor's analytics received: "product price currency".
  static std::vector<std::string> Purchases() {
    std::vector<std::string> out;
    for (const auto& r : engine::OnlineServices::report().records("analytics.transaction"))
      out.push_back(r["product"].get<std::string>() + " " + r["price"].dump() + " " + r["currency"].get<std::string>());
    return out;
  }

  FrontendController* controller = nullptr;
  UIFrontEndMain* menu = nullptr;
  UIFrontendPrimaryPanel* panel = nullptr;
  UIFrontEndShop* shop = nullptr;
};

}  // namespace frontend_test
