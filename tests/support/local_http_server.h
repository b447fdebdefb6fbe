#pragma once
// A real HTTP server of the test's own on 127.0.0.1 (an ephemeral port), serving every path and
// method from its own thread and recording what it received.
#include <httplib.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

struct ReceivedRequest {
  std::string method;
  std::string path;
  std::string body;
  httplib::Headers headers;
  std::string Header(const std::string& name) const;
};

class LocalHttpServer {
 public:
  using Responder = std::function<void(const httplib::Request&, httplib::Response&)>;

  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int port() const { return m_port; }
  std::string Url(const std::string& pathAndQuery = "/") const;

  // Every request is answered with this status and body (default 200, empty).
  void Answer(int status, std::string body = {});
  void SetResponder(Responder responder);

  std::vector<ReceivedRequest> Received() const;
  size_t ReceivedCount() const;

 private:
  void Handle(const httplib::Request& request, httplib::Response& response);

  httplib::Server m_server;
  std::thread m_thread;
  int m_port = 0;
  mutable std::mutex m_mutex;
  Responder m_responder;
  std::vector<ReceivedRequest> m_received;
};

// A loopback port that nothing listens on: connecting to it is refused.
int UnusedLoopbackPort();

}  // namespace test_support
