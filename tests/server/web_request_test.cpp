/*
 * Checks WebRequest on its own, without frames or routines: each test sends to a local HTTP server
 * and blocks until the transfer is over. The main subject is Reset, which turns a finished GET,
 * PUT or POST into a fresh request that can be sent again with the same address, body, headers and
 * timeout. The other tests cover a method that Reset refuses, and the state of a request before
 * sending, after a failure and after Dispose.
 */
#include "server/web_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "support/local_http_server.h"

namespace {

using engine::HttpRequest;
using engine::HttpResult;
using Pelleron::WebRequest;

// A failed ASSERT here leaves only this helper, so the calling test goes on to its own checks.
void SendAndWait(WebRequest& request) {
  (void)request.SendWebRequest();
  ASSERT_TRUE(HttpRequest::WaitForTransfers(10));
  ASSERT_TRUE(request.isDone());
}

class WebRequestThreads : public ::testing::Test {
 protected:
  // Lets transfers end before the server member is destroyed, which happens after TearDown.
  void TearDown() override { EXPECT_TRUE(HttpRequest::WaitForTransfers(10)); }
  test_support::LocalHttpServer server;
};

TEST_F(WebRequestThreads, ResetRebuildsTheSameRequestWithItsBodyAndHeaders) {
  // The POST body is no valid UTF-8: a rebuilt request must still send the very same bytes.
  const std::string bytes("x\xff\xfe\0y", 5);
  const struct {
    const char* method;
    // Captureless lambdas convert to this plain function pointer. PUT appears twice to cover both
    // its byte vector and its string overload.
    WebRequest (*make)(const std::string& url, const std::string& body);
    std::string body;
  } cases[] = {
      {"GET", [](const std::string& url, const std::string&) { return WebRequest::Get(url, 5); }, ""},
      {"PUT",
       [](const std::string& url, const std::string& body) {
         return WebRequest::Put(url, std::vector<uint8_t>(body.begin(), body.end()), 5);
       },
       bytes},
      {"PUT", [](const std::string& url, const std::string& body) { return WebRequest::Put(url, body, 5); },
       "text"},
      {"POST", [](const std::string& url, const std::string& body) { return WebRequest::Post(url, body, 5); },
       bytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.body);
    // The server keeps the requests of earlier cases, so this case owns the entries at before and
    // before + 1.
    const size_t before = server.ReceivedCount();
    WebRequest request = c.make(server.Url("/thing?id=3"), c.body);
    request.SetRequestHeader("X-One", "1");
    request.SetRequestHeader("X-Two", "2");
    // Setting a header again replaces its value, and the rebuilt request must carry "one", not
    // "1".
    request.SetRequestHeader("X-One", "one");
    SendAndWait(request);
    EXPECT_EQ(request.result(), HttpResult::Success);

    ASSERT_TRUE(request.Reset());
    EXPECT_FALSE(request.isDone());
    EXPECT_EQ(request.result(), HttpResult::InProgress);
    EXPECT_EQ(request.method(), c.method);
    EXPECT_EQ(request.url(), server.Url("/thing?id=3"));
    SendAndWait(request);

    const auto received = server.Received();
    ASSERT_EQ(received.size(), before + 2);
    for (size_t i = before; i < received.size(); ++i) {
      EXPECT_EQ(received[i].method, c.method);
      EXPECT_EQ(received[i].path, "/thing");
      EXPECT_EQ(received[i].body, c.body);
      EXPECT_EQ(received[i].Header("X-One"), "one");
      EXPECT_EQ(received[i].Header("X-Two"), "2");
    }
    // Compared between the two sends rather than with a fixed value, so the check holds for each
    // method in the table.
    EXPECT_EQ(received[before].Header("Content-Type"), received[before + 1].Header("Content-Type"));
  }
}

TEST_F(WebRequestThreads, ResetKeepsTheTimeout) {
  WebRequest request = WebRequest::Get(server.Url("/"), 1);
  // This send gets a normal answer, so the timeout seen later can only come from the rebuilt
  // request.
  SendAndWait(request);
  ASSERT_TRUE(request.Reset());

  // Shared with the server's thread, which may still be waking from the wait when the test ends.
  struct Gate {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
  };
  auto gate = std::make_shared<Gate>();
  server.SetResponder([gate](const httplib::Request&, httplib::Response& response) {
    std::unique_lock<std::mutex> lock(gate->mutex);
    // Holds the answer back for up to 10 s, well past the request's timeout of 1; the predicate
    // keeps a spurious wake-up from releasing it early.
    gate->released.wait_for(lock, std::chrono::seconds(10), [&] { return gate->release; });
    response.status = 200;
  });
  SendAndWait(request);
  {
    // Set under the mutex so that the change cannot fall between the responder's check of the flag
    // and its going to sleep, which would lose the notification.
    std::lock_guard<std::mutex> lock(gate->mutex);
    gate->release = true;
  }
  gate->released.notify_all();
  EXPECT_EQ(request.result(), HttpResult::ConnectionError);
  EXPECT_EQ(request.error(), "Request timeout");
}

TEST_F(WebRequestThreads, OtherMethodsAreNotRebuilt) {
  server.Answer(404, "gone");
  // Built from a ready HttpRequest, as the test needs a method outside the three that Reset
  // rebuilds.
  WebRequest request(std::make_unique<HttpRequest>("DELETE", server.Url("/x")));
  SendAndWait(request);
  EXPECT_FALSE(request.Reset());
  // Nothing changed: the answer is still there.
  EXPECT_TRUE(request.isDone());
  EXPECT_EQ(request.responseCode(), 404);
  EXPECT_EQ(request.text(), "gone");
  EXPECT_TRUE(request.hasError());
}

TEST_F(WebRequestThreads, HasErrorOnlyForAFinishedFailure) {
  server.Answer(500, "boom");
  WebRequest request = WebRequest::Get(server.Url("/"), 5);
  EXPECT_FALSE(request.hasError());  // in progress
  SendAndWait(request);
  EXPECT_TRUE(request.hasError());
  EXPECT_EQ(request.result(), HttpResult::ProtocolError);
  EXPECT_EQ(request.data(), std::vector<uint8_t>({'b', 'o', 'o', 'm'}));

  // Disposing drops the answer as well: the request reads as not done with code 0, and Reset has
  // nothing left to rebuild.
  request.Dispose();
  EXPECT_FALSE(request.isDone());
  EXPECT_EQ(request.responseCode(), 0);
  EXPECT_FALSE(request.Reset());
}

}  // namespace
