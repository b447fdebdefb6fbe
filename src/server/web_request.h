#pragma once
// A request to a web service over the engine's HTTP request, able to rebuild itself for another
// send with the same URL, body, timeout and headers.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/http.h"

namespace Pelleron {

class WebRequest {
 public:
  static WebRequest Get(const std::string& uri, int timeout);
  static WebRequest Put(const std::string& uri, std::vector<uint8_t> bodyData, int timeout);
  static WebRequest Put(const std::string& uri, const std::string& bodyData, int timeout);
  // The body goes out as the text's bytes, and a rebuilt request sends the same bytes again.
  static WebRequest Post(const std::string& uri, const std::string& bodyData, int timeout);

  // Wraps a request made elsewhere (any method); its headers are not known to the wrapper.
  explicit WebRequest(std::unique_ptr<engine::HttpRequest> request);
  WebRequest(WebRequest&&) noexcept = default;
  WebRequest& operator=(WebRequest&&) noexcept = default;

  int64_t responseCode() const;
  std::vector<uint8_t> data() const;
  std::string text() const;
  std::string error() const;
  engine::HttpResult result() const;
  bool hasError() const;
  bool isDone() const;
  float downloadProgress() const;
  float uploadProgress() const;
  std::string url() const;
  std::string method() const;

  void SetRequestHeader(const std::string& name, const std::string& value);
  // Starts the request; a routine awaits the answer with `co_await request.SendWebRequest()`.
  engine::WaitUntil SendWebRequest();
  void Dispose();
  bool Reset();

 private:
  std::unique_ptr<engine::HttpRequest> m_request;
  // Every header set through the wrapper, in the order first set, so a rebuilt request gets them.
  std::vector<std::pair<std::string, std::string>> m_headers;
};

}  // namespace Pelleron
