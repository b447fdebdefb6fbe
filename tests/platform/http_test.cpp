/*
 * Sends real requests to a server on the local machine and checks what the request object reports
 * afterwards. Sending returns while the transfer is still running, so the tests wait for all
 * transfers, for at most ten seconds, before they read a result. The server answers at once or,
 * after its answers are held, when the fixture releases them, which makes timeouts and abandoned
 * requests repeatable.
 */
#include "platform/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "support/local_http_server.h"

namespace engine {
// gtest finds this by the namespace of the type, so it has to be in engine; failed comparisons
// then show the result's name.
void PrintTo(HttpResult result, std::ostream* os) { *os << ToString(result); }
}  // namespace engine

namespace {

using engine::HttpRequest;
using engine::HttpResult;
using test_support::LocalHttpServer;

class HttpRequestThreads : public ::testing::Test {
 protected:
  // Releasing comes first, or a held answer would use up the wait. This also runs after a failed
  // check, so a test that stopped early leaves no answer held.
  void TearDown() override {
    Release();
    EXPECT_TRUE(HttpRequest::WaitForTransfers(10));
  }

  // Holds every answer of the server until Release (or 10 s).
  void HoldAnswers() {
    server.SetResponder([this](const httplib::Request&, httplib::Response& response) {
      std::unique_lock<std::mutex> lock(m_mutex);
      // Runs on a server thread. The condition is checked before sleeping and after each wake-up,
      // so a release that came earlier is not missed and a stray wake-up does not let the answer
      // out.
      m_released.wait_for(lock, std::chrono::seconds(10), [this] { return m_release; });
      response.status = 200;
      response.set_content("late", "text/plain");
    });
  }
  void Release() {
    {
      // Changing the flag under the lock keeps it from slipping in between a waiter's check and
      // its sleep, where the notification would be lost. The flag stays set, so later answers are
      // not held.
      std::lock_guard<std::mutex> lock(m_mutex);
      m_release = true;
    }
    m_released.notify_all();
  }

  // A failed ASSERT here leaves this helper but not the test that called it, which goes on to its
  // own checks.
  static void Finish(HttpRequest& request) {
    request.Send();
    ASSERT_TRUE(HttpRequest::WaitForTransfers(10));
    ASSERT_TRUE(request.isDone());
  }

  LocalHttpServer server;

 private:
  std::mutex m_mutex;
  std::condition_variable m_released;
  bool m_release = false;
};

TEST_F(HttpRequestThreads, GetAnswersStatusAndBodyOnlyOnceDone) {
  server.Answer(200, "hello");
  HttpRequest request("GET", server.Url("/path?x=1"));
  // A request not yet sent already counts as in progress, with 0 for the missing status.
  EXPECT_FALSE(request.isDone());
  EXPECT_EQ(request.result(), HttpResult::InProgress);
  EXPECT_EQ(request.responseCode(), 0);

  Finish(request);
  EXPECT_EQ(request.result(), HttpResult::Success);
  EXPECT_EQ(request.responseCode(), 200);
  EXPECT_EQ(request.text(), "hello");
  EXPECT_EQ(request.data(), std::vector<uint8_t>({'h', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(request.error(), "");
  EXPECT_EQ(request.downloadProgress(), 1.0f);
  EXPECT_EQ(request.uploadProgress(), 1.0f);

  const auto received = server.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "GET");
  // The recorded path comes without the query.
  EXPECT_EQ(received[0].path, "/path");
}

TEST_F(HttpRequestThreads, StatusCodesFromFourHundredUpAreProtocolErrors) {
  const struct {
    int status;
    HttpResult result;
    std::string error;
  } cases[] = {
      {200, HttpResult::Success, ""},
      {226, HttpResult::Success, ""},
      {227, HttpResult::Success, ""},
      {399, HttpResult::Success, ""},
      {404, HttpResult::ProtocolError, "HTTP/1.1 404 Not Found"},
      {500, HttpResult::ProtocolError, "HTTP/1.1 500 Internal Server Error"},
  };
  // The body must be readable for errors too, while the error text is the status line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    server.Answer(c.status, "body " + std::to_string(c.status));
    HttpRequest request("GET", server.Url("/"));
    Finish(request);
    EXPECT_EQ(request.result(), c.result);
    EXPECT_EQ(request.responseCode(), c.status);
    EXPECT_EQ(request.error(), c.error);
    EXPECT_EQ(request.text(), "body " + std::to_string(c.status));
  }
}

TEST_F(HttpRequestThreads, BodyAndHeadersArriveAsSet) {
  // The zero byte and 0xff would expose a body handled as a C string or as text. The expected
  // string below needs its length of 4 for the same reason.
  const std::vector<uint8_t> body = {'a', 0, 0xff, 'z'};
  HttpRequest put("PUT", server.Url("/up"), body, "application/octet-stream");
  put.SetRequestHeader("X-Token", "one");
  put.SetRequestHeader("x-token", "two");  // header names are case-insensitive: replaced
  EXPECT_EQ(put.GetRequestHeader("X-TOKEN"), "two");
  Finish(put);

  HttpRequest post("POST", server.Url("/form"), {'k', '=', 'v'}, "application/x-www-form-urlencoded");
  // Replaces the type given to the constructor; the server must see one header, not both.
  post.SetRequestHeader("Content-Type", "application/json");
  Finish(post);

  const auto received = server.Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].method, "PUT");
  EXPECT_EQ(received[0].body, std::string("a\0\xffz", 4));
  EXPECT_EQ(received[0].Header("Content-Type"), "application/octet-stream");
  EXPECT_EQ(received[0].headers.count("X-Token"), 1u);
  EXPECT_EQ(received[0].Header("X-Token"), "two");
  EXPECT_EQ(received[1].method, "POST");
  EXPECT_EQ(received[1].body, "k=v");
  EXPECT_EQ(received[1].headers.count("Content-Type"), 1u);
  EXPECT_EQ(received[1].Header("Content-Type"), "application/json");
}

TEST_F(HttpRequestThreads, FailuresWithoutAnAnswerAreConnectionErrors) {
  // The first address has a port where nothing listens; the other two fail by their form or
  // scheme.
  const struct {
    std::string url;
    std::string error;
  } cases[] = {
      {"http://127.0.0.1:" + std::to_string(test_support::UnusedLoopbackPort()) + "/",
       "Cannot connect to destination host"},
      {"no scheme at all", "Malformed URL"},
      {"gopher://127.0.0.1/", "Unsupported protocol"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    HttpRequest request("GET", c.url);
    Finish(request);
    EXPECT_EQ(request.result(), HttpResult::ConnectionError);
    // Zero means that no status ever arrived, which sets these apart from protocol errors.
    EXPECT_EQ(request.responseCode(), 0);
    EXPECT_EQ(request.error(), c.error);
    EXPECT_TRUE(request.data().empty());
  }
}

TEST_F(HttpRequestThreads, AnAnswerSlowerThanTheTimeoutIsARequestTimeout) {
  HoldAnswers();
  HttpRequest request("GET", server.Url("/slow"));
  // Runs out long before the ten seconds for which the server holds its answer.
  request.SetTimeout(1);
  Finish(request);
  EXPECT_EQ(request.result(), HttpResult::ConnectionError);
  EXPECT_EQ(request.error(), "Request timeout");
  EXPECT_EQ(request.responseCode(), 0);
}

TEST_F(HttpRequestThreads, DroppingARequestInFlightDoesNotWaitForIt) {
  HoldAnswers();
  auto request = std::make_unique<HttpRequest>("GET", server.Url("/held"));
  // The loop below waits until the server has the request, so that it is dropped in mid-transfer
  // and not before it began.
  request->Send();
  while (server.ReceivedCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  request.reset();  // the server still holds the answer: a waiting destructor would hang here
  // The transfer outlives its request object and is still counted until the answer is released.
  EXPECT_EQ(HttpRequest::RunningTransfers(), 1);
  Release();
  EXPECT_TRUE(HttpRequest::WaitForTransfers(10));
}

TEST_F(HttpRequestThreads, ARequestIsSentOnlyOnce) {
  HttpRequest request("GET", server.Url("/"));
  Finish(request);
  // The refusal is an exception at the call; the count below shows that nothing more reached the
  // server.
  EXPECT_THROW(request.Send(), std::logic_error);
  EXPECT_EQ(server.ReceivedCount(), 1u);
}

}  // namespace
