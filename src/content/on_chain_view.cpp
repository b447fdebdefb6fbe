/*
 * Builds the on-chain achievements view, the row template its list names, an empty achievements
 * view, and the simulated web pages that stand behind login and item checks. The view and its
 * handler sit on the same object, and the Login and Claim buttons call into the view. The handler
 * is given the same base address and answer prefix that the simulated pages are built from, so the
 * two sides must keep using the same constants. The row template has to be registered before a row
 * is asked for by name.
 */
#include "content/on_chain_view.h"

#include <nlohmann/json.hpp>

#include "content/ui_parts.h"
#include "content/web_service.h"
#include "frontend/api_request_result.h"
#include "frontend/on_chain_achievements.h"
#include "frontend/on_chain_handler.h"
#include "frontend/shop.h"
#include "platform/gif_image.h"
#include "platform/image.h"
#include "platform/layout_group.h"
#include "platform/templates.h"
#include "platform/text.h"
#include "platform/ui_control.h"
#include "platform/web_view.h"

namespace Pelleron::Content {
namespace {

// Four rows of height 200 with three gaps of 16 take 848 of the list's 900; a fifth brings it to
// 1064, past the list's own height.
constexpr engine::Vector2 kRowSize{900, 200};
constexpr float kRowSpacing = 16;

engine::Image* ImageChild(const std::string& name, engine::SceneObject* parent, engine::Vector2 position,
                          engine::Vector2 size) {
  auto* image = Child(name, parent, position, size)->AddComponent<engine::Image>();
  image->raycastTarget = false;
  return image;
}

// The still picture and the animated one occupy the same 160 by 160 place. The animated object
// starts inactive, so a new row shows the still picture until something switches them.
void BuildRow(engine::SceneObject& root) {
  root.transform().SetSizeDelta(kRowSize);
  auto* row = root.AddComponent<FE_Achievement>();
  row->m_Background = root.AddComponent<engine::Image>();
  row->m_Image = ImageChild("Picture", &root, {-360, 0}, {160, 160});
  engine::SceneObject* animated = Child("Animated", &root, {-360, 0}, {160, 160});
  row->m_RawImage = animated->AddComponent<engine::RawImage>();
  auto* gif = animated->AddComponent<engine::GifImage>();
  gif->autoPlay = true;
  row->m_gifImage = gif;
  animated->SetActive(false);
  UILocaliseLabel* desc = Label("Desc", &root, {0, 30}, "", 28);
  row->m_Desc = desc;
  // The localised label and the plain text are two components of one object; the row keeps both,
  // so a change through either lands on the same description.
  row->m_DescLbl = desc->gameObject()->GetComponent<engine::SdfText>();
  row->m_RewardImage = ImageChild("RewardImage", &root, {330, 0}, {200, 120});
  row->m_RewardIcon = ImageChild("RewardIcon", &root, {290, 0}, {64, 64});
  engine::SceneObject* amount = Child("RewardAmount", &root, {360, 0}, {120, 60});
  auto* amountText = amount->AddComponent<engine::SdfText>();
  amountText->fontSize = 32;
  row->m_RewardAmount = amountText;
  engine::SceneObject* button = Child("RewardButton", &root, {0, -60}, {240, 60});
  button->AddComponent<engine::Image>();
  row->m_RewardButton = button->AddComponent<engine::Button>();
  // Collected and Uncollected are holders of zero size at the row's centre. Switching a holder on
  // or off takes its children with it, which is how the tick follows the collected state.
  row->m_collected = Child("Collected", &root, {0, 0}, {0, 0});
  ImageChild("Tick", row->m_collected.get(), {400, 60}, {48, 48});
  row->m_uncollected = Child("Uncollected", &root, {0, 0}, {0, 0});
}

void BuildEmptyView(engine::SceneObject& root) { Stretch(root); }

}  // namespace

void RegisterOnChainTemplates() { engine::Templates::Register(kOnChainRowTemplate, BuildRow); }

engine::SceneObject* BuildOnChainAchievementsView(engine::SceneObject* parent) {
  engine::SceneObject* root = engine::SceneObject::Create("UIOnChainAchievements", parent);
  Backdrop(*root);
  auto* view = root->AddComponent<UIOnChainAchievements>();
  view->m_ShowOnLoad = false;
  engine::Ref<UIOnChainAchievements> self(view);
  PunchButton("Back", root, {-340, 560}, "", [self] {
    // The tap counts only while the view exists, is open and has a controller to close it; in any
    // other state it is dropped.
    if (self && self->IsOpen() && self->BaseController()) self->RequestClose();
  });
  auto* handler = root->AddComponent<OnChanHandler>();
  handler->m_prefixShort = kWebServiceScheme;
  handler->m_prefixFull = kWebServiceAnswerPrefix;
  handler->m_baseAddress = kWebServiceBase;
  view->m_Handler = handler;
  view->m_achievementTemplate = kOnChainRowTemplate;

  Label("Title", root, {0, 560}, "UI_ACHIEVEMENTS", 44);
  engine::SceneObject* list = Child("Content", root, {0, 0}, {kRowSize.x, 900});
  auto* layout = list->AddComponent<engine::VerticalLayoutGroup>();
  layout->spacing = kRowSpacing;
  // Keeps the layout from sharing spare height out among the rows, so a short list is not spread
  // over the full 900.
  layout->childForceExpandHeight = false;
  view->m_Content = layout;

  // Login and Claim share one position, so with both active the later one, Claim, lies on top. The
  // view gets both buttons and can switch between them.
  UIPunchClick* login = PunchButton("Login", root, {0, -560}, "UI_LOGIN", [self] {
    if (self) self->OnLogin();
  });
  // PunchButton returns the click component, while the view wants the engine button on the same
  // object.
  view->m_LoginBtn = login->gameObject()->GetComponent<engine::Button>();
  UIPunchClick* claim = PunchButton("Claim", root, {0, -560}, "UI_CLAIM", [self] {
    if (self) self->OnCheckItems();
  });
  view->m_ClaimBtn = claim->gameObject()->GetComponent<engine::Button>();
  UILocaliseLabel* timer = Label("UpdateTimer", root, {0, -640}, "", 32);
  view->m_UpdateTimer = timer;
  return root;
}

engine::SceneObject* BuildFrontEndAchievementsView(engine::SceneObject* parent) {
  engine::SceneObject* root = engine::SceneObject::Create("UIFrontEndAchievements", parent);
  BuildEmptyView(*root);
  root->AddComponent<UIFrontEndAchievements>()->m_ShowOnLoad = false;
  return root;
}

void InstallSimulatedServicePages() {
  const std::string base = kWebServiceBase;
  // Wraps a JSON answer as the prefix followed by its Base64 text. The ordered JSON type keeps
  // keys in the order written, so the encoded text follows the source order.
  auto answer = [](const nlohmann::ordered_json& json) {
    return std::string(kWebServiceAnswerPrefix) + EncodeBase64(json.dump());
  };
  engine::WebView::SetPage(base + OnChanHandler::kLoginPage + "/",
                           {200, answer({{"action", OnChanHandler::kLoginPage},
                                         {"result", APIRequestResult::kSuccess},
                                         {"info", {{"origin", "demo"}, {"paymail", "demo@pelleron.game"}, {"owner", "demo-account"}}}})});
  // In the braces below, a list made up of name and value pairs becomes a JSON object, while the
  // list of two such objects becomes an array, so "items" is an array of two entries. The page's
  // key ends in a slash, as the login page's does.
  engine::WebView::SetPage(base + OnChanHandler::kItemsPage + "/",
                           {200, answer({{"action", OnChanHandler::kItemsPage},
                                         {"result", APIRequestResult::kSuccess},
                                         {"items", {{{"location", "demo-1"}, {"origin", "demo"}, {"owner", "demo-account"},
                                                     {"contract", "3f1c9a7e2b5d4c08a6e1f0b2c4d6e8a1"}},
                                                    {{"location", "demo-2"}, {"origin", "demo"}, {"owner", "demo-account"},
                                                     {"contract", "c4e6a8b0d2f4e6a8c0b2d4f6a8c0e2b4"}}}}})});
}

}  // namespace Pelleron::Content
