/*
 * Runs the game's web pages one at a time, from opening to a single result. HandleRequest records
 * the page in m_openPage and loads it in a new web view; the view's callbacks and Update then wait
 * for an answer, a failed load or the time limit. Each outcome reaches End, directly or through
 * Fail. A non-empty m_openPage is the sign that a page still owes its listeners a result.
 */
#include "frontend/on_chain_handler.h"

#include "platform/log.h"
#include "platform/screen.h"
#include "platform/time.h"

namespace Pelleron {

void OnChanHandler::HandleRequest(const std::string& path) {
  // The old page has to end before the fields below are overwritten, otherwise its listeners would
  // hear nothing and its view would stay behind.
  if (!m_openPage.empty()) Fail("a new page was opened before it answered");
  engine::WebView* view = gameObject()->AddComponent<engine::WebView>();
  m_currentWebView = view;
  m_openPage = path;
  m_openedAt = engine::Time::realtimeSinceStartup();
  view->SetFrame({0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())});
  view->AddUrlScheme(m_prefixShort);
  view->SetShowSpinnerWhileLoading(true);
  // Both listeners test this reference before using it, so a callback that comes after the handler
  // is gone does nothing.
  engine::Ref<OnChanHandler> self(this);
  view->onPageFinished.AddListener([self](engine::WebView* webView, int status, const std::string& url) {
    if (self) self->OnPageFinished(webView, status, url);
  });
  view->onMessageReceived.AddListener([self](engine::WebView* webView, const engine::WebViewMessage& message) {
    if (self) self->OnMessage(webView, message);
  });
  view->Load(m_baseAddress + path + "/");
}

void OnChanHandler::OnPageFinished(engine::WebView* webView, int statusCode, const std::string& url) {
  // A late callback from a replaced view must not show or end the page that is open now.
  if (webView != m_currentWebView.get() || m_openPage.empty()) return;
  // Statuses 200 to 399 count as loaded: 302 shows the view, 404 or 0 ends the page.
  if (statusCode < 200 || statusCode >= 400) {
    Fail("the page " + url + " failed to load (status " + std::to_string(statusCode) + ")");
    return;
  }
  PresentWebView();
}

void OnChanHandler::PresentWebView() {
  if (m_showing || !m_currentWebView) return;
  m_showing = true;
  m_currentWebView->Show();
}

void OnChanHandler::DestroWebView() {
  engine::WebView* view = m_currentWebView.get();
  m_currentWebView = nullptr;
  if (m_showing && view) view->Hide();
  m_showing = false;
  if (view) engine::Engine::Destroy(view);
}

bool OnChanHandler::UnderService(const std::string& url) const {
  // The empty test matters because every address starts with an empty string.
  return !m_baseAddress.empty() && url.starts_with(m_baseAddress);
}

void OnChanHandler::OnMessage(engine::WebView* webView, const engine::WebViewMessage& message) {
  // Only the open page of the open view may answer, once, and only from the service's address.
  if (webView != m_currentWebView.get() || m_openPage.empty() || !UnderService(webView->url())) {
    engine::Log::Warning("OnChanHandler: an answer from " + (webView ? webView->url() : std::string("no page")) +
                         " that no open page of the service gave was dropped");
    return;
  }
  DecodedAnswer answer = MessageToJson(m_prefixFull, message.rawMessage);
  if (!answer.ok()) {
    engine::Log::Error("OnChanHandler: the answer of " + m_openPage + " cannot be read: " + answer.error);
    Fail("its answer cannot be read");
    return;
  }
  if (answer.value->action != m_openPage) {
    engine::Log::Warning("OnChanHandler: the page " + m_openPage + " answered for the action \"" +
                         answer.value->action + "\"");
    Fail("it answered for another action");
    return;
  }
  End(*answer.value);
}

void OnChanHandler::Fail(const std::string& why) {
  engine::Log::Warning("OnChanHandler: the page " + m_openPage + " ends as a failure: " + why);
  APIRequestResult failed;
  failed.action = m_openPage;
  End(failed);
}

void OnChanHandler::End(const APIRequestResult& result) {
  // The page name is moved out and the view destroyed before the listeners run, so a listener can
  // open the next page at once without it failing the old one.
  const std::string page = std::move(m_openPage);
  m_openPage.clear();
  DestroWebView();
  if (page == kLoginPage) OnLoginComplete.Invoke(result);
  else if (page == kItemsPage) OnGetItems.Invoke(result);
}

void OnChanHandler::Update() {
  if (m_openPage.empty()) return;
  // A view destroyed elsewhere can no longer answer, so the page ends now instead of waiting for
  // the limit. A page opened at 30 s ends on the first update at or after 150 s.
  if (!m_currentWebView) {
    Fail("its web view is gone");
  } else if (engine::Time::realtimeSinceStartup() - m_openedAt >= kAnswerTimeLimit) {
    Fail("no answer within " + std::to_string(static_cast<int>(kAnswerTimeLimit)) + " s");
  }
}

void OnChanHandler::OnDisable() {
  if (!m_openPage.empty()) Fail("the handler was hidden or destroyed");
}

}  // namespace Pelleron
