#pragma once
// The engine's HTTP request: one request to a URL with a method, headers, an optional body and a
// timeout. The transfer runs on a worker thread of its own; the game only ever reads the request
// from the main thread, which takes the outcome over the first time it asks after the transfer has
// ended, so what it reads stays the same for the rest of the frame once it has seen the end. A
// routine waits for the answer with `co_await request.SendWebRequest()`.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/routine.h"

namespace engine {

enum class HttpResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

const char* ToString(HttpResult result);

class HttpRequest {
 public:
  // `contentType` is sent with the body unless a "Content-Type" header is set on the request.
  HttpRequest(std::string method, std::string url, std::vector<uint8_t> uploadData = {},
              std::string contentType = {});
  ~HttpRequest();  // abandons a transfer still running; its answer is dropped
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  const std::string& method() const { return m_method; }
  const std::string& url() const { return m_url; }
  const std::vector<uint8_t>& uploadData() const { return m_uploadData; }

  // Seconds the connection, each send and each receive may take; 0 or less: no limit of ours.
  int timeout() const { return m_timeout; }
  void SetTimeout(int seconds);
  void SetRequestHeader(const std::string& name, const std::string& value);
  std::string GetRequestHeader(const std::string& name) const;  // empty when not set

  // Starts the transfer; a request is sent at most once (a second call throws std::logic_error).
  void Send();
  // Send, and a wait that ends on the first frame after the transfer has ended.
  WaitUntil SendWebRequest();
  bool isSent() const { return m_transfer != nullptr; }

  bool isDone() const;
  HttpResult result() const;
  int64_t responseCode() const;  // 0 when no answer came
  const std::string& error() const;  // empty on success
  const std::vector<uint8_t>& data() const;
  std::string text() const;
  float downloadProgress() const;
  float uploadProgress() const;

  // For tests that run frames against a real server: blocks until no transfer of any request is
  // running, or the real-time limit has passed (false then). Waiting before each frame makes every
  // transfer take exactly one frame, whatever the network's real latency.
  static bool WaitForTransfers(double seconds);
  static int RunningTransfers();

  struct Transfer;  // the part the worker thread shares

 private:
  void TakeOutcome() const;

  std::string m_method;
  std::string m_url;
  std::vector<uint8_t> m_uploadData;
  std::string m_contentType;
  int m_timeout = 0;
  std::vector<std::pair<std::string, std::string>> m_headers;
  std::shared_ptr<Transfer> m_transfer;

  // Main-thread copy of the outcome, filled once by TakeOutcome.
  mutable bool m_done = false;
  mutable HttpResult m_result = HttpResult::InProgress;
  mutable int64_t m_responseCode = 0;
  mutable std::string m_error;
  mutable std::vector<uint8_t> m_data;
};

}  // namespace engine
