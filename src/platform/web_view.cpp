/*
 * Simulates a web view from a table of pages, recording each step in a report. Loading posts a
 * delayed finish, which looks up the page, raises the finished event and may post a delayed
 * answer; the answer becomes a message or a mere navigation depending on its scheme. The table,
 * delay and id counter are shared by all views, while each view counts its own loads so that
 * callbacks of a replaced load are ignored.
 */
#include "platform/web_view.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/application.h"
#include "platform/log.h"

namespace engine {
namespace {

// It has no Reset() of its own, so an engine reset assigns a fresh one: ids start at 1 again and
// the next view to awake rereads the settings file.
struct Simulation {
  std::map<std::string, WebViewPage> pages;
  float delay = 0;
  int nextId = 1;
  bool fileRead = false;
};

VendorService<Simulation>& WebViewService() {
  static auto* service = new VendorService<Simulation>(ResetStep::WebView, "web_view.jsonl");
  return *service;
}
Simulation& WebSim() { return WebViewService().state(); }
VendorReport& WebViewReport() { return WebViewService().report(); }

constexpr int kNotFound = 404;

// The scheme of "scheme://rest" or "scheme:rest"; empty without one.
std::string SchemeOf(const std::string& url) {
  // "app:close" gives "app"; a text without a colon, or with one at its start, gives an empty
  // scheme.
  size_t colon = url.find(':');
  return colon == std::string::npos || colon == 0 ? std::string() : url.substr(0, colon);
}

// Reads the whole simulation or nothing; `error` names the first fault.
bool ParseSimulation(const std::string& text, Simulation& into, std::string& error) {
  // Parsing with exceptions off turns malformed text into a discarded value, which the next test
  // reports as an ordinary error.
  nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = "not a JSON object";
    return false;
  }
  if (json.contains("delay")) {
    const auto& d = json["delay"];
    if (!d.is_number() || !(d.get<double>() >= 0) || !std::isfinite(d.get<double>())) {
      error = "\"delay\" must be a number of seconds, 0 or more";
      return false;
    }
    into.delay = d.get<float>();
  }
  if (json.contains("pages")) {
    const auto& pages = json["pages"];
    if (!pages.is_object()) {
      error = "\"pages\" must be an object of URLs";
      return false;
    }
    for (const auto& [url, page] : pages.items()) {
      if (!page.is_object()) {
        error = "page \"" + url + "\" must be an object";
        return false;
      }
      WebViewPage p;
      if (page.contains("status")) {
        const auto& s = page["status"];
        // The range is checked on the wide integer before narrowing: 4294967496 is refused instead
        // of possibly turning into 200.
        if (!s.is_number_integer() || s.get<int64_t>() < 100 || s.get<int64_t>() > 599) {
          error = "page \"" + url + "\": \"status\" must be an HTTP status from 100 to 599";
          return false;
        }
        p.status = s.get<int>();
      }
      if (page.contains("answer")) {
        if (!page["answer"].is_string()) {
          error = "page \"" + url + "\": \"answer\" must be a text";
          return false;
        }
        p.answer = page["answer"].get<std::string>();
      }
      into.pages[url] = p;
    }
  }
  return true;
}

}  // namespace

void WebView::SetPage(const std::string& url, WebViewPage page) { WebSim().pages[url] = std::move(page); }
void WebView::ClearPages() { WebSim().pages.clear(); }
// A negative, infinite or NaN delay becomes 0, which still means the next frame.
void WebView::SetDelay(float realSeconds) { WebSim().delay = std::isfinite(realSeconds) && realSeconds > 0 ? realSeconds : 0; }

bool WebView::LoadSimulationFile(const std::string& path) {
  std::error_code ec;
  // The settings file is optional: without it the present pages and delay stay and the call
  // succeeds.
  if (!std::filesystem::exists(path, ec)) return true;
  const std::string prefix = "Web view simulation settings " + path + ": ";
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    Log::Error(prefix + "cannot be read");
    return false;
  }
  // Parsed into a separate object, so a fault halfway through leaves the running simulation as it
  // was.
  Simulation read;
  std::string error;
  if (!ParseSimulation(text.str(), read, error)) {
    Log::Error(prefix + error);
    return false;
  }
  // Only these two fields are taken over. Assigning the whole object would restart the ids and
  // clear the mark that the file was read.
  WebSim().pages = std::move(read.pages);
  WebSim().delay = read.delay;
  return true;
}

VendorReport& WebView::report() { return WebViewReport(); }

void WebView::Awake() {
  if (!WebSim().fileRead) {
    // Marked before loading, so a faulty file is reported once and not again by every later view.
    // A valid file replaces pages set before the first view awoke.
    WebSim().fileRead = true;
    LoadSimulationFile(Application::persistentDataPath() + "/" + kSimulationFileName);
  }
  m_id = WebSim().nextId++;
  WebViewReport().Add("create", {{"view", m_id}, {"object", gameObject() ? gameObject()->name() : ""}});
}

void WebView::OnDestroy() {
  // A repeated call must not add a second "destroy" record.
  if (m_destroyed) return;
  m_destroyed = true;
  m_loading = false;
  m_showing = false;
  WebViewReport().Add("destroy", {{"view", m_id}});
}

void WebView::SetFrame(const Rect& frame) {
  m_frame = frame;
  WebViewReport().Add("frame", {{"view", m_id}, {"x", frame.x}, {"y", frame.y}, {"width", frame.width}, {"height", frame.height}});
}

void WebView::AddUrlScheme(const std::string& scheme) {
  // A scheme is kept once however often it is added, though each call is reported.
  if (std::find(m_schemes.begin(), m_schemes.end(), scheme) == m_schemes.end()) m_schemes.push_back(scheme);
  WebViewReport().Add("url_scheme", {{"view", m_id}, {"scheme", scheme}});
}

void WebView::SetShowSpinnerWhileLoading(bool show) {
  m_showSpinner = show;
  WebViewReport().Add("spinner", {{"view", m_id}, {"show", show}});
}

void WebView::Show() {
  m_showing = true;
  WebViewReport().Add("show", {{"view", m_id}});
}

void WebView::Hide() {
  m_showing = false;
  WebViewReport().Add("hide", {{"view", m_id}});
}

void WebView::Load(const std::string& url) {
  m_url = url;
  m_loading = true;
  // The callback carries this number. If a second load starts before the first finishes, the first
  // returns with 1 while the view holds 2, and is dropped.
  uint64_t load = ++m_load;
  WebViewReport().Add("load", {{"view", m_id}, {"url", url}});
  Ref<WebView> self(this);
  // Posting even at delay 0 means Load returns before the finished event, so a caller may still
  // attach its handler afterwards.
  VendorCallbacks::Post(WebSim().delay, [self, load] {
    if (WebView* view = self.get()) view->Finish(load);
  });
}

// Checked again at each delayed step, since the view may be destroyed or given another load while
// a callback waits.
bool WebView::Reportable(uint64_t load) const { return !m_destroyed && !IsDestroyPending() && load == m_load; }

void WebView::Finish(uint64_t load) {
  if (!Reportable(load)) return;
  m_loading = false;
  auto it = WebSim().pages.find(m_url);
  // Copied out of the table, so later changes to the pages cannot affect this finish. An unlisted
  // URL gives 404 and no answer.
  const WebViewPage page = it == WebSim().pages.end() ? WebViewPage{kNotFound, std::nullopt} : it->second;
  // A handler may start another load, which overwrites m_url, so the event gets its own copy.
  const std::string url = m_url;
  WebViewReport().Add("page_finished", {{"view", m_id}, {"status", page.status}, {"url", url}});
  if (page.answer) {
    Ref<WebView> self(this);
    std::string answer = *page.answer;
    // The answer keeps the number of this load, so a handler that loads another page below also
    // cancels it.
    VendorCallbacks::Post(WebSim().delay, [self, load, answer] {
      if (WebView* view = self.get()) view->Answer(load, answer);
    });
  }
  // Raised last, as a handler may load again or destroy the view, and nothing here touches the
  // view afterwards.
  onPageFinished.Invoke(this, page.status, url);
}

void WebView::Answer(uint64_t load, const std::string& answer) {
  if (!Reportable(load)) return;
  const std::string scheme = SchemeOf(answer);
  // The scheme must match an added one exactly, including case. With "app" added, "app:close" is a
  // message, while "App:close" counts as navigation.
  if (scheme.empty() || std::find(m_schemes.begin(), m_schemes.end(), scheme) == m_schemes.end()) {
    // A page going to an ordinary address is a navigation, not a message to the game.
    WebViewReport().Add("navigate", {{"view", m_id}, {"url", answer}});
    return;
  }
  WebViewReport().Add("message", {{"view", m_id}, {"raw", answer}});
  onMessageReceived.Invoke(this, WebViewMessage{answer, scheme});
}

}  // namespace engine
