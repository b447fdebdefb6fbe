/*
 * Steps the simulated WebView through time and checks what its listeners hear and which calls its
 * report records. Pages come from a static table, filled by SetPage or a JSON simulation file, so
 * a test prepares table and delay before it calls OpenView. OpenView connects the view to a Heard
 * and starts the load; the events then arrive while the harness steps. The finish comes first, and
 * a page's answer follows it as a message if the view registered its scheme.
 */
#include "platform/web_view.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/testing/harness.h"
#include "platform/time.h"

using namespace engine;

namespace {

const std::string kLogin = "https://pages.test/request_login/";

// What one view told its listeners, in order.
struct Heard {
  std::vector<std::string> events;
  // The listeners keep this object's address, so it must stay in place while the view can still
  // raise events.
  void Listen(WebView* view) {
    view->onPageFinished.AddListener([this](WebView*, int status, const std::string& url) {
      events.push_back("finished " + std::to_string(status) + " " + url);
    });
    view->onMessageReceived.AddListener([this](WebView*, const WebViewMessage& m) { events.push_back("message " + m.rawMessage); });
  }
};

std::vector<std::string> Calls() {
  std::vector<std::string> out;
  for (const auto& r : WebView::report().records()) out.push_back(r["call"].get<std::string>());
  return out;
}

class WebViewTest : public ::testing::Test {
 protected:
  // Listeners are attached before Load, so no event of the load can slip past them. The first test
  // also expects the report to list the setup calls in this order.
  WebView* OpenView(const std::string& url) {
    WebView* view = SceneObject::Create("handler")->AddComponent<WebView>();
    view->SetFrame({0, 0, 720, 1280});
    view->AddUrlScheme("pelleron");
    view->SetShowSpinnerWhileLoading(true);
    heard.Listen(view);
    view->Load(url);
    return view;
  }

  engine::testing::Harness harness;
  Heard heard;
};

}  // namespace

TEST_F(WebViewTest, APageFinishesWithItsStatusThenAnswersThroughTheSchemeAfterTheDelay) {
  WebView::SetPage(kLogin, {200, "pelleron://eyJhY3Rpb24iOiJyZXF1ZXN0X2xvZ2luIn0="});
  WebView::SetDelay(0.5f);
  Time::SetTimeScale(0);  // the delay is real time
  WebView* view = OpenView(kLogin);
  EXPECT_TRUE(view->spinnerVisible());
  harness.Step(29);  // 1/60 s a frame: 0.483 s
  EXPECT_TRUE(heard.events.empty());
  // The 30th frame brings the time to 30/60 = 0.5 s, the whole delay. Only the finish is heard in
  // it; the answer needs more time, and the 30 frames after Show are enough.
  harness.Step();
  ASSERT_EQ(heard.events, (std::vector<std::string>{"finished 200 " + kLogin}));
  EXPECT_FALSE(view->spinnerVisible());
  view->Show();
  harness.Step(30);
  EXPECT_EQ(heard.events.back(), "message pelleron://eyJhY3Rpb24iOiJyZXF1ZXN0X2xvZ2luIn0=");
  view->Hide();
  Engine::Destroy(view);
  harness.Step();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"create", "frame", "url_scheme", "spinner", "load", "page_finished",
                                               "show", "message", "hide", "destroy"}));
  auto finished = WebView::report().records("page_finished").at(0);
  EXPECT_EQ(finished["status"], 200);
  EXPECT_EQ(finished["url"], kLogin);
  // Read while the harness still runs, so each record must already be on disk. Ten lines match the
  // ten calls compared above.
  std::ifstream file(WebView::report().FilePath());
  std::string line;
  int lines = 0;
  while (std::getline(file, line)) ++lines;
  EXPECT_EQ(lines, 10) << "every call is also a line of web_view.jsonl";
}

TEST_F(WebViewTest, PagesThatDoNotAnswerTheGame) {
  struct Case {
    const char* what;
    std::string url;
    int status;
    const char* answer;  // none: the page stays silent
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a URL not in the table", "https://pages.test/unknown/", 0, nullptr, {"finished 404 https://pages.test/unknown/"}},
      {"a silent page", kLogin, 200, nullptr, {"finished 200 " + kLogin}},
      {"an answer through a scheme the view did not register", kLogin, 200, "other://x", {"finished 200 " + kLogin}},
      {"a failing page that answers", kLogin, 500, "pelleron://e30=", {"finished 500 " + kLogin, "message pelleron://e30="}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Views of earlier rows are not destroyed here and share the one Heard, so events and pages
    // are cleared before each row.
    heard.events.clear();
    WebView::ClearPages();
    WebViewPage page{c.status, std::nullopt};
    if (c.answer) page.answer = c.answer;
    // The unknown URL never enters the table, so the status 0 in its row goes unused and the 404
    // comes from the failed lookup.
    if (c.url == kLogin) WebView::SetPage(kLogin, page);
    OpenView(c.url);
    harness.Step(5);
    EXPECT_EQ(heard.events, c.expected);
  }
}

TEST_F(WebViewTest, ADestroyedViewOrAReplacedLoadReportsNothingMore) {
  WebView::SetPage(kLogin, {200, "pelleron://e30="});
  WebView::SetPage("https://pages.test/request_get_items/", {200, "pelleron://W10="});
  WebView::SetDelay(0.1f);
  WebView* gone = OpenView(kLogin);
  Engine::Destroy(gone);
  harness.RunFor(1);
  EXPECT_TRUE(heard.events.empty());
  EXPECT_TRUE(WebView::report().records("page_finished").empty());

  WebView* view = OpenView(kLogin);
  harness.Step();
  // One frame is 0.017 s of the 0.1 s delay, so the login load is still pending when this one
  // replaces it.
  view->Load("https://pages.test/request_get_items/");
  harness.RunFor(1);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"finished 200 https://pages.test/request_get_items/",
                                                    "message pelleron://W10="}));
}

TEST_F(WebViewTest, TheSimulationFileGivesThePageTable) {
  std::ofstream(harness.persistentPath() + "/" + WebView::kSimulationFileName)
      << R"({"delay": 0.25, "pages": {")" << kLogin << R"(": {"status": 200, "answer": "pelleron://e30="}}})";
  OpenView(kLogin);
  harness.RunFor(0.2f);
  EXPECT_TRUE(heard.events.empty());
  // 0.2 s was short of the 0.25 s delay. 0.55 s in all leaves room for the finish and for a second
  // wait of 0.25 s before the answer.
  harness.RunFor(0.35f);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"finished 200 " + kLogin, "message pelleron://e30="}));
}

TEST_F(WebViewTest, ABadSimulationFileLogsOneErrorAndChangesNothing) {
  const std::string path = harness.persistentPath() + "/" + WebView::kSimulationFileName;
  const std::pair<const char*, std::string> cases[] = {
      {"not JSON", "{\"delay\": "},
      {"not an object", "[1, 2]"},
      {"a negative delay", R"({"delay": -1})"},
      {"pages not an object", R"({"pages": []})"},
      {"a page not an object", R"({"pages": {"https://a/": 200}})"},
      {"a status out of range", R"({"delay": 2, "pages": {"https://a/": {"status": 900}}})"},
      {"an answer that is no text", R"({"pages": {"https://a/": {"answer": 5}}})"},
  };
  // A rejected file must not be applied in part. The row with status 900 also holds a valid delay
  // of 2: if that were kept over the 0 set below, the finish would not come within the single
  // frame. Status 201 shows that the page set here is still in force.
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    WebView::ClearPages();
    WebView::SetPage(kLogin, {201, std::nullopt});
    WebView::SetDelay(0);
    std::ofstream(path, std::ios::trunc) << text;
    harness.log().Clear();
    EXPECT_FALSE(WebView::LoadSimulationFile(path));
    EXPECT_EQ(harness.log().Count(LogLevel::Error), 1u);
    heard.events.clear();
    OpenView(kLogin);
    harness.Step();
    EXPECT_EQ(heard.events, (std::vector<std::string>{"finished 201 " + kLogin})) << "the table stays as it was";
  }
}
