#pragma once
// The in-app web view, simulated. A view is a component; what it does (frame, URL scheme,
// spinner, load, show, hide, destroy) is reported in order to "web_view.jsonl" in the persistent
// folder. Pages come from a page table: a loaded page finishes after the settable delay of real
// time with its status, and then, after the same delay again, answers by navigating to its answer
// URL, which reaches the view's message event when its scheme is one the view registered. A URL
// not in the table finishes with 404 and stays silent. Everything arrives on the main thread; a
// destroyed view, or a page replaced by a later load, reports nothing more.
//
// Tests set the table in code; the program can take it from "webview_simulation.json" in the
// persistent folder, read when the first view of the process is made:
//   {"delay": 0.5, "pages": {"<url>": {"status": 200, "answer": "<scheme>://<text>"}}}
#include <map>
#include <optional>
#include <string>

#include "platform/control_event.h"
#include "platform/engine.h"
#include "platform/vendor_sdk.h"

namespace engine {

struct WebViewPage {
  int status = 200;
  // The URL the page goes to once loaded; none: the page never answers.
  std::optional<std::string> answer;
};

struct WebViewMessage {
  // The whole answer URL as the page gave it.
  std::string rawMessage;
  std::string scheme;
};

class WebView : public SceneComponent {
 public:
  static constexpr const char* kSimulationFileName = "webview_simulation.json";

  int id() const { return m_id; }
  void SetFrame(const Rect& frame);
  Rect frame() const { return m_frame; }
  // Answers through this scheme ("scheme://...") reach the message event.
  void AddUrlScheme(const std::string& scheme);
  void SetShowSpinnerWhileLoading(bool show);
  bool spinnerVisible() const { return m_showSpinner && m_loading; }
  void Load(const std::string& url);
  const std::string& url() const { return m_url; }
  bool isLoading() const { return m_loading; }
  void Show();
  void Hide();
  bool isShowing() const { return m_showing; }

  // (view, status code, URL)
  ControlEvent<WebView*, int, const std::string&> onPageFinished{"WebView.onPageFinished"};
  ControlEvent<WebView*, const WebViewMessage&> onMessageReceived{"WebView.onMessageReceived"};

  void Awake() override;
  void OnDestroy() override;

  // The simulation, restored to an empty table and no delay by an engine reset.
  static void SetPage(const std::string& url, WebViewPage page);
  static void ClearPages();
  static void SetDelay(float realSeconds);
  // Replaces the table and delay with the file's; false with one error line (nothing changed)
  // for a file that cannot be read or is not of the format above. A missing file is no error.
  static bool LoadSimulationFile(const std::string& path);
  static VendorReport& report();

 private:
  void Finish(uint64_t load);
  void Answer(uint64_t load, const std::string& answer);
  bool Reportable(uint64_t load) const;

  int m_id = 0;
  Rect m_frame;
  std::vector<std::string> m_schemes;
  bool m_showSpinner = false;
  bool m_loading = false;
  bool m_showing = false;
  bool m_destroyed = false;
  std::string m_url;
  uint64_t m_load = 0;
};

}  // namespace engine
