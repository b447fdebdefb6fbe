#pragma once
// Opens a page of the game's web service in a full-screen web view and turns its answer into an
// APIRequestResult. Every page opened ends exactly once, with its answer or as a failure (an
// answer that cannot be read or names another action, a page that fails to load, a newer page,
// no answer in time), and its web view is destroyed then. The result goes to the listeners of
// the page opened.
#include <string>

#include "frontend/api_request_result.h"
#include "platform/control_event.h"
#include "platform/engine.h"
#include "platform/web_view.h"

namespace Pelleron {

class OnChanHandler : public engine::ComponentBase<OnChanHandler> {
 public:
  static constexpr const char* kLoginPage = "request_login";
  static constexpr const char* kItemsPage = "request_get_items";
  // Real seconds a page may take to answer.
  static constexpr float kAnswerTimeLimit = 120.0f;

  // Set in the scene: the scheme the pages answer through, the text cut from an answer before it
  // is decoded, and the service's address (ending in "/").
  std::string m_prefixShort;
  std::string m_prefixFull;
  std::string m_baseAddress;

  engine::ControlEvent<const APIRequestResult&> OnLoginComplete{"OnChanHandler.OnLoginComplete"};
  engine::ControlEvent<const APIRequestResult&> OnGetItems{"OnChanHandler.OnGetItems"};

  // Opens "<base><path>/"; a page still open ends first, as a failure.
  void HandleRequest(const std::string& path);
  void request_login() { HandleRequest(kLoginPage); }
  void request_get_items() { HandleRequest(kItemsPage); }

  void OnPageFinished(engine::WebView* webView, int statusCode, const std::string& url);
  void PresentWebView();
  // Hides the view when shown and destroys it.
  void DestroWebView();
  static DecodedAnswer MessageToJson(const std::string& prefix, const std::string& rawMessage) {
    return DecodeAnswer(prefix, rawMessage);
  }

  engine::WebView* currentWebView() const { return m_currentWebView.get(); }
  bool showing() const { return m_showing; }
  // The page open now ("" for none).
  const std::string& openPage() const { return m_openPage; }

  void Update() override;
  // A page still open when the handler is hidden or destroyed ends as a failure.
  void OnDisable() override;

 private:
  void OnMessage(engine::WebView* webView, const engine::WebViewMessage& message);
  bool UnderService(const std::string& url) const;
  // Ends the open page: the view goes and the page's listeners hear `result`.
  void End(const APIRequestResult& result);
  void Fail(const std::string& why);

  engine::Ref<engine::WebView> m_currentWebView;
  bool m_showing = false;
  std::string m_openPage;
  double m_openedAt = 0;
};

}  // namespace Pelleron
