/*
 * Drives web requests through WebRequestHandler against a local HTTP server and checks what is
 * sent, when it is resent and what the caller hears. A test sets the server's answer, passes a
 * request to Start, which runs the handler as a routine on a scene component, and then calls Run
 * to step frames. The callbacks fill raised and replies, while Run fills sendTimes. Start resets
 * only the send record, so a test that loops over cases clears raised and replies itself. The last
 * test goes through RequestServer and listens on the application bus instead.
 */
#include "server/web_request_handler.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/http.h"
#include "platform/testing/harness.h"
#include "platform/time.h"
#include "server/server_base.h"
#include "support/bus_recorder.h"
#include "support/local_http_server.h"

namespace {

using engine::HttpRequest;
using Pelleron::WebRequest;
using Pelleron::WebRequestHandler;

constexpr float kFrame = 1.0f / 60.0f;

// Carries the routine, since StartRoutine is called on a component; destroying its object is how a
// test stops the handler midway.
class Host : public engine::SceneComponent {};

struct Reply {
  bool success;
  int64_t status;
  std::string body;
  // Game time of the callback, to be compared with sendTimes.
  double time;
};

class WebRequestHandlerThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    harness.SetFrameTime(kFrame);
    host = engine::SceneObject::Create("web")->AddComponent<Host>();
    harness.Step();
  }
  // The server member is destroyed only after TearDown, so waiting here lets transfers end while
  // it can still answer them.
  void TearDown() override { EXPECT_TRUE(HttpRequest::WaitForTransfers(10)); }

  void Start(WebRequest request) {
    Pelleron::WebRequestEvents events;
    // Each error becomes one line of text, so a single comparison covers kind, arguments, order
    // and count. A refused connection reads "NetworkError 0 0 " plus the message.
    events.NetworkError = [this](int64_t code, int64_t same, const std::string& error) {
      raised.push_back("NetworkError " + std::to_string(code) + " " + std::to_string(same) + " " + error);
    };
    events.InternalServerError = [this](int64_t code, const std::string& body) {
      raised.push_back("InternalServerError " + std::to_string(code) + " " + body);
    };
    auto onComplete = [this](bool success, int64_t status, std::vector<uint8_t> body) {
      replies.push_back({success, status, std::string(body.begin(), body.end()), engine::Time::time()});
    };
    sendTimes.clear();
    // Must be read before the routine starts. The first send goes out before the next frame step,
    // and a later reading could count it as old and leave it out of sendTimes.
    m_sendsBefore = server.ReceivedCount();
    host->StartRoutine(WebRequestHandler::HandleWebRequest(std::move(request), onComplete, events));
  }

  // Frames for `seconds` of game time. Every transfer ends before the next frame begins, so an
  // answer takes exactly one frame, and the game time at which the server saw each send is known.
  void Run(float seconds) {
    const double end = engine::Time::time() + seconds;
    while (engine::Time::time() < end) {
      ASSERT_TRUE(HttpRequest::WaitForTransfers(10));
      // Noted before the step, because the step moves game time on and would stamp the send one
      // frame late.
      NoteSends();
      harness.Step();
    }
    // Picks up a send made by the last step, which the loop would have noted only on its next
    // pass.
    ASSERT_TRUE(HttpRequest::WaitForTransfers(10));
    NoteSends();
  }

  // Adds one entry for each request received since Start. With 3 requests before Start, 1 time
  // noted and 5 received, 3 + 1 < 5 adds one more.
  void NoteSends() {
    while (m_sendsBefore + sendTimes.size() < server.ReceivedCount()) sendTimes.push_back(engine::Time::time());
  }

  engine::testing::Harness harness;
  test_support::LocalHttpServer server;
  Host* host = nullptr;
  std::vector<std::string> raised;
  std::vector<Reply> replies;
  std::vector<double> sendTimes;

 private:
  size_t m_sendsBefore = 0;
};

TEST_F(WebRequestHandlerThreads, AFailedGetIsSentThreeTimesTwoSecondsApartThenReported) {
  server.Answer(404, "not here");
  const double start = engine::Time::time();
  Start(WebRequest::Get(server.Url("/user"), 5));
  // Two delays of two seconds and three answer frames take about 4.05 s, so the remaining time
  // would reveal a fourth send.
  Run(10);

  ASSERT_EQ(sendTimes.size(), 3u);
  EXPECT_DOUBLE_EQ(sendTimes[0], start);
  // Each resend waits the retry delay after the answer, which took its one frame.
  EXPECT_NEAR(sendTimes[1] - sendTimes[0], WebRequestHandler::s_retryDelay + kFrame, 1e-4);
  EXPECT_NEAR(sendTimes[2] - sendTimes[1], WebRequestHandler::s_retryDelay + kFrame, 1e-4);
  // The first two failures stay silent: three 404 answers raise one event, after the last attempt.
  EXPECT_EQ(raised, std::vector<std::string>{"InternalServerError 404 not here"});
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_FALSE(replies[0].success);
  EXPECT_EQ(replies[0].status, 404);
  EXPECT_EQ(replies[0].body, "not here");
  // No retry delay follows the third answer; the reply comes in the very next frame.
  EXPECT_NEAR(replies[0].time, sendTimes[2] + kFrame, 1e-4);
}

TEST_F(WebRequestHandlerThreads, EverySendCarriesTheNoCacheHeadersAndTheCallersOwn) {
  // A GET answered with 500 is sent three times, so the headers are checked on both resends as
  // well as on the first request.
  server.Answer(500);
  WebRequest request = WebRequest::Get(server.Url("/"), 5);
  request.SetRequestHeader("Authorization", "Bearer t");
  Start(std::move(request));
  Run(10);
  const auto received = server.Received();
  ASSERT_EQ(received.size(), 3u);
  for (const auto& r : received) {
    EXPECT_EQ(r.Header("Cache-Control"), "max-age=0, no-cache, no-store");
    EXPECT_EQ(r.Header("Pragma"), "no-cache");
    EXPECT_EQ(r.Header("Authorization"), "Bearer t");
  }
}

TEST_F(WebRequestHandlerThreads, AnswersFrom200To226AreSuccesses) {
  // Seven characters of JSON plus the byte 0xff make 8. That byte is not valid UTF-8, so a body
  // that went through text decoding would no longer match.
  const std::string body("{\"a\":1}\xff", 8);
  // 226 and 227 sit on either side of the success limit. The sends column shows that an answered
  // PUT, POST or DELETE is final even when it failed, while a GET answered with 503 is tried three
  // times.
  const struct {
    const char* method;
    int status;
    bool success;
    size_t sends;
  } cases[] = {
      {"GET", 200, true, 1},   {"GET", 226, true, 1},    {"GET", 227, false, 1},
      {"GET", 302, false, 1},  {"PUT", 201, true, 1},    {"PUT", 409, false, 1},
      {"POST", 500, false, 1}, {"DELETE", 404, false, 1}, {"GET", 503, false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.status));
    raised.clear();
    replies.clear();
    server.Answer(c.status, body);
    const std::string method = c.method;
    WebRequest request = method == "GET"    ? WebRequest::Get(server.Url("/"), 5)
                         : method == "PUT"  ? WebRequest::Put(server.Url("/"), body, 5)
                         : method == "POST" ? WebRequest::Post(server.Url("/"), body, 5)
                                            : WebRequest(std::make_unique<HttpRequest>(method, server.Url("/")));
    Start(std::move(request));
    // Long enough for the two retry delays of the GET answered with 503, so unexpected resends in
    // the other cases would show too.
    Run(6);
    EXPECT_EQ(sendTimes.size(), c.sends);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].success, c.success);
    EXPECT_EQ(replies[0].status, c.status);
    EXPECT_EQ(replies[0].body, body);
    if (c.success) {
      EXPECT_TRUE(raised.empty());
    } else {
      EXPECT_EQ(raised, std::vector<std::string>{"InternalServerError " + std::to_string(c.status) + " " + body});
    }
  }
}

TEST_F(WebRequestHandlerThreads, ARefusedConnectionRaisesNetworkErrorAndCallsBackOnce) {
  const std::string url = "http://127.0.0.1:" + std::to_string(test_support::UnusedLoopbackPort()) + "/";
  // No answer came, so every method but an unknown one is tried three times: the reply comes
  // after two retry delays (and the frame each failed attempt took).
  const struct {
    const char* method;
    // With a two-second delay and frames of 1/60 s, three attempts reply after 2 * (2 + 1/60) +
    // 1/60 = 4.05 s. DELETE is tried once and replies after a single frame.
    double replyAfter;
  } cases[] = {
      {"GET", 2 * (WebRequestHandler::s_retryDelay + kFrame) + kFrame},
      {"PUT", 2 * (WebRequestHandler::s_retryDelay + kFrame) + kFrame},
      {"POST", 2 * (WebRequestHandler::s_retryDelay + kFrame) + kFrame},
      {"DELETE", kFrame},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    raised.clear();
    replies.clear();
    const std::string method = c.method;
    WebRequest request = method == "GET"    ? WebRequest::Get(url, 5)
                         : method == "PUT"  ? WebRequest::Put(url, std::string("b"), 5)
                         : method == "POST" ? WebRequest::Post(url, "b", 5)
                                            : WebRequest(std::make_unique<HttpRequest>(method, url));
    // Taken before Start because the first attempt belongs to the current frame.
    const double start = engine::Time::time();
    Start(std::move(request));
    Run(6);
    EXPECT_EQ(raised, std::vector<std::string>{"NetworkError 0 0 Cannot connect to destination host"});
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(replies[0].success);
    EXPECT_EQ(replies[0].status, 0);
    EXPECT_EQ(replies[0].body, "");
    EXPECT_NEAR(replies[0].time - start, c.replyAfter, 1e-4);
  }
}

TEST_F(WebRequestHandlerThreads, AStoppedRoutineNeitherResendsNorReplies) {
  server.Answer(404, "x");
  Start(WebRequest::Get(server.Url("/"), 5));
  // One second falls inside the retry delay: the 404 has been handled, but the resend is not yet
  // due.
  Run(1);
  ASSERT_EQ(server.ReceivedCount(), 1u);
  // Ends the routine while it waits. The 6 s that follow would cover both resends and the final
  // reply if it were still running.
  engine::Engine::Destroy(host->gameObject());
  Run(6);
  EXPECT_EQ(server.ReceivedCount(), 1u);
  EXPECT_TRUE(replies.empty());
  EXPECT_TRUE(raised.empty());
}

}  // namespace

// The request layer's own entry raises the two errors on the application's bus.
TEST_F(WebRequestHandlerThreads, TheRequestLayerRaisesItsErrorsOnTheApplicationBus) {
  Pelleron::testing::BusRecorder bus(Pelleron::AppEvent::NetworkError, Pelleron::AppEvent::InternalServerError);
  server.Answer(404, "gone");
  int calls = 0;
  host->StartRoutine(Pelleron::RequestServer::HandleWebRequest(
      WebRequest::Get(server.Url("/x"), 5), [&](bool success, int64_t status, const std::vector<uint8_t>& body) {
        ++calls;
        EXPECT_FALSE(success);
        EXPECT_EQ(status, 404);
        EXPECT_EQ(std::string(body.begin(), body.end()), "gone");
      }));
  // Finishes the first request before the second starts, which fixes the order of the two bus
  // entries checked below.
  Run(6);
  const std::string refused = "http://127.0.0.1:" + std::to_string(test_support::UnusedLoopbackPort()) + "/";
  host->StartRoutine(Pelleron::RequestServer::HandleWebRequest(
      WebRequest::Get(refused, 5), [&](bool, int64_t status, const std::vector<uint8_t>&) {
        ++calls;
        EXPECT_EQ(status, 0);
      }));
  Run(6);
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(bus.names(), (std::vector<std::string>{"AppEvent.InternalServerError", "AppEvent.NetworkError"}));
  // From here on this name hides the fixture's server. any_cast needs the exact stored type, so
  // the checks below also pin the status as int64_t and the body as std::string.
  const auto& server = bus.entries()[0].args;
  ASSERT_EQ(server.size(), 2u);
  EXPECT_EQ(std::any_cast<int64_t>(server[0]), 404);
  EXPECT_EQ(std::any_cast<std::string>(server[1]), "gone");
  const auto& network = bus.entries()[1].args;
  ASSERT_EQ(network.size(), 3u);
  EXPECT_EQ(std::any_cast<int64_t>(network[0]), 0);
  EXPECT_EQ(std::any_cast<int64_t>(network[1]), 0);
  EXPECT_EQ(std::any_cast<std::string>(network[2]), "Cannot connect to destination host");
}
