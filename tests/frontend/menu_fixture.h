#pragma once
// The main menu, the primary panel with three counting pages and the shop at page 3, under a
// controller of their own, started on the booted game; the primary panel opened on a page.
#include <string>
#include <vector>

#include "content/menu_views.h"
#include "content/ui_parts.h"
#include "framework/controller.h"
#include "frontend_fixture.h"
#include "platform/analytics_sdk.h"
#include "platform/online_services.h"

namespace frontend_test {

// A page that says when it is entered and left.
class CountingPage : public engine::ComponentBase<CountingPage, Core::UIView> {
 public:
  void OnEnter() override { log->push_back(gameObject()->name() + " enter"); }
  void OnExit() override { log->push_back(gameObject()->name() + " exit"); }
  std::vector<std::string>* log = nullptr;
};

class MenuTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    engine::SceneObject* root = engine::SceneObject::Create("Frontend", canvas);
    Content::Stretch(*root);
    controller = root->AddComponent<Core::MainController>();
    menu = Content::BuildMainMenu(root, {});
    panel = Content::BuildPrimaryPanel(root, [this] { ++closes; });
    for (const char* name : {"Page0", "Page1", "Page2"}) {
      engine::SceneObject* page = engine::SceneObject::Create(name, panel->m_Content.get());
      page->AddComponent<engine::CanvasGroup>();
      auto* view = page->AddComponent<CountingPage>();
      view->m_ShowOnLoad = true;
      view->log = &pageLog;
      pages.push_back(view);
    }
    shop = Content::BuildShop(*panel);
    ASSERT_TRUE(h.RunUntil([this] { return controller->HasStartFinished(); }, 5));
    h.log().Clear();
  }

  // The panel pushed over the menu and settled on the page.
  void OpenPanel(int page) {
    controller->PushUI(panel);
    panel->ChangePanel(page);
    h.RunFor(0.5f);
  }
  // A tap with its press played out.
  engine::testing::TapResult Press(engine::SceneObject* object) {
    auto result = UiDriver::Tap(PathOf(object));
    h.RunFor(0.5f);
    return result;
  }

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

  // The purchases the engine vendor's analytics received: "product price currency".
  static std::vector<std::string> Purchases() {
    std::vector<std::string> out;
    for (const auto& r : engine::OnlineServices::report().records("analytics.transaction"))
      out.push_back(r["product"].get<std::string>() + " " + r["price"].dump() + " " + r["currency"].get<std::string>());
    return out;
  }

  Core::MainController* controller = nullptr;
  Content::MainMenuParts menu;
  UIFrontendPrimaryPanel* panel = nullptr;
  std::vector<CountingPage*> pages;
  UIFrontEndShop* shop = nullptr;
  std::vector<std::string> pageLog;
  int closes = 0;
};

}  // namespace frontend_test
