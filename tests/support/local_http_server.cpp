/*
 * Runs an HTTP server on a thread of its own, which records each request and answers it through a
 * replaceable responder. The test changes the responder and reads the records while the server is
 * using both, so m_mutex guards the two.
 */
#include "support/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace test_support {

std::string ReceivedRequest::Header(const std::string& name) const {
  auto found = headers.find(name);
  // A missing header and one with an empty value look the same to the caller.
  return found == headers.end() ? std::string() : found->second;
}

LocalHttpServer::LocalHttpServer() {
  // The default responder is in place before the thread starts, since Handle calls it without
  // checking for an empty one.
  Answer(200);
  auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    Handle(request, response);
  };
  m_server.Get(".*", handler);
  m_server.Put(".*", handler);
  m_server.Post(".*", handler);
  m_server.Delete(".*", handler);
  m_server.Patch(".*", handler);
  m_server.Options(".*", handler);
  // Bound here and not on the thread, so the port is known once the constructor returns.
  m_port = m_server.bind_to_any_port("127.0.0.1");
  if (m_port <= 0) throw std::runtime_error("the test server could not bind a loopback port");
  m_thread = std::thread([this] { m_server.listen_after_bind(); });
  // stop() only reaches a server that is already running.
  while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalHttpServer::~LocalHttpServer() {
  m_server.stop();
  // The handlers use this object, so the thread has to end before the members go.
  if (m_thread.joinable()) m_thread.join();
}

std::string LocalHttpServer::Url(const std::string& pathAndQuery) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + pathAndQuery;
}

void LocalHttpServer::Answer(int status, std::string body) {
  SetResponder([status, body](const httplib::Request&, httplib::Response& response) {
    response.status = status;
    response.set_content(body, "text/plain");
  });
}

void LocalHttpServer::SetResponder(Responder responder) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_responder = std::move(responder);
}

std::vector<ReceivedRequest> LocalHttpServer::Received() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_received;
}

size_t LocalHttpServer::ReceivedCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_received.size();
}

void LocalHttpServer::Handle(const httplib::Request& request, httplib::Response& response) {
  Responder responder;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.push_back({request.method, request.path, request.body, request.headers});
    responder = m_responder;
  }
  // Called on a copy and outside the lock, so a slow responder does not block the test's reads,
  // and it may itself call Received or SetResponder, which take the same mutex.
  responder(request, response);
}

int UnusedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("no socket for a free port");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose; getsockname then tells which one it was.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("no free loopback port");
  }
  ::close(fd);  // bound but never listening, and now closed: connections are refused
  return ntohs(address.sin_port);
}

}  // namespace test_support
