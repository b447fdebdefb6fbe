/*
 * Makes GET, PUT and POST requests on the engine's HTTP request and rebuilds a request for another
 * send. One helper builds both the first request and the rebuilt one, so they get the same content
 * type and timeout. The wrapper owns the engine request; after Dispose the pointer is null, and
 * the readers answer with zero or empty values instead of failing. Headers are kept next to the
 * request, since Reset replaces the request that carried them.
 */
#include "server/web_request.h"

namespace Pelleron {

namespace {

const char* const kRawContentType = "application/octet-stream";
const char* const kFormContentType = "application/x-www-form-urlencoded";

std::unique_ptr<engine::HttpRequest> MakeRequest(const std::string& method, const std::string& uri,
                                                 std::vector<uint8_t> body, const char* contentType,
                                                 int timeout) {
  // A std::string must not be built from a null pointer, so a GET's missing content type becomes
  // an empty one.
  auto request = std::make_unique<engine::HttpRequest>(method, uri, std::move(body),
                                                       contentType ? contentType : "");
  request->SetTimeout(timeout);
  return request;
}

}  // namespace

WebRequest WebRequest::Get(const std::string& uri, int timeout) {
  return WebRequest(MakeRequest("GET", uri, {}, nullptr, timeout));
}

WebRequest WebRequest::Put(const std::string& uri, std::vector<uint8_t> bodyData, int timeout) {
  return WebRequest(MakeRequest("PUT", uri, std::move(bodyData), kRawContentType, timeout));
}

WebRequest WebRequest::Put(const std::string& uri, const std::string& bodyData, int timeout) {
  return Put(uri, std::vector<uint8_t>(bodyData.begin(), bodyData.end()), timeout);
}

WebRequest WebRequest::Post(const std::string& uri, const std::string& bodyData, int timeout) {
  return WebRequest(MakeRequest("POST", uri, std::vector<uint8_t>(bodyData.begin(), bodyData.end()),
                                kFormContentType, timeout));
}

WebRequest::WebRequest(std::unique_ptr<engine::HttpRequest> request) : m_request(std::move(request)) {}

int64_t WebRequest::responseCode() const { return m_request ? m_request->responseCode() : 0; }

std::vector<uint8_t> WebRequest::data() const {
  return m_request ? m_request->data() : std::vector<uint8_t>{};
}

std::string WebRequest::text() const { return m_request ? m_request->text() : std::string(); }

std::string WebRequest::error() const { return m_request ? m_request->error() : std::string(); }

engine::HttpResult WebRequest::result() const {
  // With no request the state reads as InProgress, so hasError is false and isDone is false as
  // well. Take the answer out before Dispose.
  return m_request ? m_request->result() : engine::HttpResult::InProgress;
}

bool WebRequest::hasError() const {
  const auto r = result();
  return r != engine::HttpResult::InProgress && r != engine::HttpResult::Success;
}

bool WebRequest::isDone() const { return m_request && m_request->isDone(); }

float WebRequest::downloadProgress() const { return m_request ? m_request->downloadProgress() : 0; }

float WebRequest::uploadProgress() const { return m_request ? m_request->uploadProgress() : 0; }

std::string WebRequest::url() const { return m_request ? m_request->url() : std::string(); }

std::string WebRequest::method() const { return m_request ? m_request->method() : std::string(); }

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  if (m_request) m_request->SetRequestHeader(name, value);
  for (auto& header : m_headers) {
    if (header.first == name) {
      header.second = value;
      return;
    }
  }
  m_headers.emplace_back(name, value);
}

engine::WaitUntil WebRequest::SendWebRequest() {
  // A condition that is already true lets the awaiting routine carry on instead of waiting for an
  // answer that cannot come.
  if (!m_request) return engine::WaitUntil([] { return true; });
  return m_request->SendWebRequest();
}

void WebRequest::Dispose() { m_request.reset(); }

bool WebRequest::Reset() {
  if (!m_request) return false;
  const std::string& method = m_request->method();
  std::unique_ptr<engine::HttpRequest> rebuilt;
  if (method == "GET") {
    rebuilt = MakeRequest("GET", m_request->url(), {}, nullptr, m_request->timeout());
  } else if (method == "PUT") {
    rebuilt = MakeRequest("PUT", m_request->url(), m_request->uploadData(), kRawContentType,
                          m_request->timeout());
  } else if (method == "POST") {
    rebuilt = MakeRequest("POST", m_request->url(), m_request->uploadData(), kFormContentType,
                          m_request->timeout());
  } else {
    // The old request stays in place for a method with no rebuild, so its answer can still be
    // read.
    return false;
  }
  for (const auto& [name, value] : m_headers) rebuilt->SetRequestHeader(name, value);
  // Swapped in last: the old request supplies the URL, body and timeout until here, and its answer
  // is gone afterwards.
  m_request = std::move(rebuilt);
  return true;
}

}  // namespace Pelleron
