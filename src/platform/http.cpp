/*
 * Sends one HTTP request on a detached worker thread and hands its outcome back to the thread that
 * polls the request. Send checks the URL, prepares the httplib client and starts the worker, which
 * blocks in Run until it can store an outcome with Finish. The two sides share a reference-counted
 * Transfer, so either may end first. The getters go through TakeOutcome, which copies a finished
 * outcome into the request once. A process-wide count of running workers lets WaitForTransfers
 * block until none is left.
 */
#include "platform/http.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <strings.h>
#include <thread>

namespace engine {

namespace {

// Every transfer of the process, for WaitForTransfers. Never destroyed: a detached worker may
// still be finishing while the process exits.
struct RunningTransfers {
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;
};

RunningTransfers& Running() {
  static auto* running = new RunningTransfers();
  return *running;
}

void TransferStarted() {
  std::lock_guard<std::mutex> lock(Running().mutex);
  ++Running().count;
}

void TransferEnded() {
  // The count changes under the mutex that waiters hold while testing it, so a waiter cannot miss
  // the change between its test and its sleep.
  std::lock_guard<std::mutex> lock(Running().mutex);
  --Running().count;
  Running().changed.notify_all();
}

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// "scheme://host[:port]" and the rest ("/path?query", the fragment dropped).
bool SplitUrl(const std::string& url, std::string& origin, std::string& target) {
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos || schemeEnd == 0) return false;
  const auto hostStart = schemeEnd + 3;
  // The search starts after "://", or the scheme's own slashes would end the host.
  auto hostEnd = url.find_first_of("/?#", hostStart);
  if (hostEnd == std::string::npos) hostEnd = url.size();
  if (hostEnd == hostStart) return false;
  origin = url.substr(0, hostEnd);
  target = url.substr(hostEnd);
  const auto fragment = target.find('#');
  if (fragment != std::string::npos) target.erase(fragment);
  if (target.empty() || target[0] != '/') target.insert(target.begin(), '/');
  return true;
}

std::string ErrorText(httplib::Error error, bool timedOut) {
  // The timeout is tested first because httplib reports an expired wait as a plain read, write or
  // connection error.
  if (timedOut) return "Request timeout";
  switch (error) {
    case httplib::Error::Connection:
    case httplib::Error::ConnectionTimeout:
    case httplib::Error::BindIPAddress: return "Cannot connect to destination host";
    case httplib::Error::Read: return "Failed to receive data";
    case httplib::Error::Write: return "Failed to send data";
    case httplib::Error::Canceled: return "Request aborted";
    case httplib::Error::ExceedRedirectCount: return "Redirect limit exceeded";
    case httplib::Error::SSLConnection:
    case httplib::Error::SSLLoadingCerts:
    case httplib::Error::SSLServerVerification: return "Unable to complete SSL connection";
    case httplib::Error::Compression: return "Failed to decompress data";
    default: return "Unknown Error";
  }
}

}  // namespace

const char* ToString(HttpResult result) {
  switch (result) {
    case HttpResult::InProgress: return "InProgress";
    case HttpResult::Success: return "Success";
    case HttpResult::ConnectionError: return "ConnectionError";
    case HttpResult::ProtocolError: return "ProtocolError";
    case HttpResult::DataProcessingError: return "DataProcessingError";
  }
  return "Unknown";
}

// Shared by the request, the worker, the progress callback and any wait on it. The mutex guards
// `finished` and the outcome fields after it; the flag and progress values outside it are atomic.
// Send creates the client before the worker starts, and from then on the worker uses it.
struct HttpRequest::Transfer {
  std::unique_ptr<httplib::Client> client;
  std::atomic<bool> abandoned{false};
  std::atomic<float> downloadProgress{0};
  std::atomic<float> uploadProgress{0};

  std::mutex mutex;
  bool finished = false;
  HttpResult result = HttpResult::InProgress;
  int64_t responseCode = 0;
  std::string error;
  std::string body;

  void Finish(HttpResult r, int64_t code, std::string err, std::string content) {
    {
      // `finished` is set under the same lock as the outcome, so a reader that sees it true also
      // sees the complete outcome.
      std::lock_guard<std::mutex> lock(mutex);
      result = r;
      responseCode = code;
      error = std::move(err);
      body = std::move(content);
      finished = true;
    }
    downloadProgress = 1;
    uploadProgress = 1;
  }

  static void Run(std::shared_ptr<Transfer> transfer, httplib::Request request, int timeout);

  bool Finished() {
    std::lock_guard<std::mutex> lock(mutex);
    return finished;
  }
};

HttpRequest::HttpRequest(std::string method, std::string url, std::vector<uint8_t> uploadData,
                         std::string contentType)
    : m_method(std::move(method)),
      m_url(std::move(url)),
      m_uploadData(std::move(uploadData)),
      m_contentType(std::move(contentType)) {}

HttpRequest::~HttpRequest() {
  // The worker holds its own share of the transfer and ends on its own (a download in progress
  // stops at its next chunk). Nothing waits for it here: stopping the client could block until a
  // slow connect gives up, and dropping a request must never stall a frame.
  if (m_transfer) m_transfer->abandoned = true;
}

void HttpRequest::SetTimeout(int seconds) { m_timeout = seconds; }

void HttpRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  for (auto& header : m_headers) {
    if (SameName(header.first, name)) {
      // The new value replaces the old one, but the name keeps the spelling it was first set with.
      header.second = value;
      return;
    }
  }
  m_headers.emplace_back(name, value);
}

std::string HttpRequest::GetRequestHeader(const std::string& name) const {
  for (const auto& header : m_headers) {
    if (SameName(header.first, name)) return header.second;
  }
  return {};
}

void HttpRequest::Send() {
  // A transfer exists from the first Send on, even if that one failed on its URL, so a failed
  // request cannot be sent again either.
  if (m_transfer) throw std::logic_error("HttpRequest has already been sent: " + m_url);
  m_transfer = std::make_shared<Transfer>();
  auto transfer = m_transfer;

  std::string origin;
  std::string target;
  if (!SplitUrl(m_url, origin, target)) {
    // Failures found before the worker starts finish the transfer on the spot. The caller learns
    // of them through the same getters as a network failure, and the running count is not touched.
    transfer->Finish(HttpResult::ConnectionError, 0, "Malformed URL", {});
    return;
  }
  const std::string scheme = origin.substr(0, origin.find("://"));
  if (!SameName(scheme, "http") && !SameName(scheme, "https")) {
    transfer->Finish(HttpResult::ConnectionError, 0, "Unsupported protocol", {});
    return;
  }
  try {
    transfer->client = std::make_unique<httplib::Client>(origin);
  } catch (const std::exception&) {
    transfer->client.reset();
  }
  // A constructor that threw and a client that is not usable end in the same outcome.
  if (!transfer->client || !transfer->client->is_valid()) {
    transfer->Finish(HttpResult::ConnectionError, 0, "Malformed URL", {});
    return;
  }
  auto& client = *transfer->client;
  if (m_timeout > 0) {
    client.set_connection_timeout(m_timeout);
    client.set_read_timeout(m_timeout);
    client.set_write_timeout(m_timeout);
  }
  // Redirects are answers like any other: the caller sees the 3xx status and decides.

  httplib::Request request;
  request.method = m_method;
  request.path = target;
  for (const auto& [name, value] : m_headers) request.headers.emplace(name, value);
  // A content type without upload data still sends its header, with an empty body.
  if (!m_uploadData.empty() || !m_contentType.empty()) {
    request.body.assign(m_uploadData.begin(), m_uploadData.end());
    if (!m_contentType.empty() && !request.has_header("Content-Type")) {
      request.headers.emplace("Content-Type", m_contentType);
    }
  }
  // Runs on the worker as the answer's body arrives, by which time the upload is over. A total of
  // 0 means the length is unknown and leaves the download progress as it was; 50 of 200 bytes
  // gives 0.25. Returning false makes httplib cancel the download, which is how an abandoned
  // transfer stops.
  request.progress = [transfer](uint64_t current, uint64_t total) {
    transfer->uploadProgress = 1;
    if (total > 0) transfer->downloadProgress = static_cast<float>(current) / static_cast<float>(total);
    return !transfer->abandoned.load();
  };

  // The worker gets a copy of the timeout because the request may be destroyed while it runs.
  const int timeout = m_timeout;
  // Counted before the thread exists, so a WaitForTransfers called right after Send already sees
  // this transfer.
  TransferStarted();
  std::thread([transfer = std::move(transfer), request = std::move(request), timeout]() mutable {
    Transfer::Run(std::move(transfer), std::move(request), timeout);
    TransferEnded();  // the last thing the worker does: everything it held is released by now
  }).detach();
}

void HttpRequest::Transfer::Run(std::shared_ptr<Transfer> transfer, httplib::Request request,
                                int timeout) {
  const auto start = std::chrono::steady_clock::now();
  httplib::Response response;
  httplib::Error error = httplib::Error::Success;
  const bool answered = transfer->client->send(request, response, error);
  if (answered && error == httplib::Error::Success) {
    const int64_t code = response.status;
    // A status of 400 or more is a protocol error that still carries its code and body; a 302
    // counts as success. A 404 with the reason "Not Found" gives the error "HTTP/1.1 404 Not
    // Found".
    if (code >= 400) {
      std::string text = "HTTP/1.1 " + std::to_string(code);
      if (!response.reason.empty()) text += " " + response.reason;
      transfer->Finish(HttpResult::ProtocolError, code, std::move(text), std::move(response.body));
    } else {
      transfer->Finish(HttpResult::Success, code, {}, std::move(response.body));
    }
  } else {
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // With a timeout of 5, a read error after 5.2 seconds becomes a timeout, while one after 0.3
    // seconds keeps its own text.
    const bool timedOut = timeout > 0 && elapsed >= timeout &&
                          (error == httplib::Error::Read || error == httplib::Error::Write ||
                           error == httplib::Error::Connection ||
                           error == httplib::Error::ConnectionTimeout);
    const HttpResult result = error == httplib::Error::Compression ? HttpResult::DataProcessingError
                                                                   : HttpResult::ConnectionError;
    transfer->Finish(result, 0, ErrorText(error, timedOut), {});
  }
}

WaitUntil HttpRequest::SendWebRequest() {
  Send();
  // The wait holds its own share of the transfer: it stays safe to check after the request is gone.
  return WaitUntil([transfer = m_transfer] { return transfer->Finished(); });
}

void HttpRequest::TakeOutcome() const {
  // Once the outcome is taken the copies never change again, so the references that error() and
  // data() return keep their contents for the life of the request. Before Send the fields stay at
  // their defaults, with the result InProgress.
  if (m_done || !m_transfer) return;
  std::lock_guard<std::mutex> lock(m_transfer->mutex);
  if (!m_transfer->finished) return;
  m_done = true;
  m_result = m_transfer->result;
  m_responseCode = m_transfer->responseCode;
  m_error = m_transfer->error;
  m_data.assign(m_transfer->body.begin(), m_transfer->body.end());
}

bool HttpRequest::isDone() const {
  TakeOutcome();
  return m_done;
}

HttpResult HttpRequest::result() const {
  TakeOutcome();
  return m_result;
}

int64_t HttpRequest::responseCode() const {
  TakeOutcome();
  return m_responseCode;
}

const std::string& HttpRequest::error() const {
  TakeOutcome();
  return m_error;
}

const std::vector<uint8_t>& HttpRequest::data() const {
  TakeOutcome();
  return m_data;
}

std::string HttpRequest::text() const {
  TakeOutcome();
  return std::string(m_data.begin(), m_data.end());
}

float HttpRequest::downloadProgress() const {
  // Asking isDone first gives 1 for a finished transfer even if Finish has not yet raised the
  // progress value, which it does after releasing the lock.
  if (isDone()) return 1;
  return m_transfer ? m_transfer->downloadProgress.load() : 0;
}

float HttpRequest::uploadProgress() const {
  if (isDone()) return 1;
  return m_transfer ? m_transfer->uploadProgress.load() : 0;
}

bool HttpRequest::WaitForTransfers(double seconds) {
  auto& running = Running();
  std::unique_lock<std::mutex> lock(running.mutex);
  // The lock is released while waiting and held again for each test of the count. At the limit the
  // count is tested once more, so 0 seconds simply asks whether anything is running.
  return running.changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                  [&running] { return running.count == 0; });
}

int HttpRequest::RunningTransfers() {
  std::lock_guard<std::mutex> lock(Running().mutex);
  return Running().count;
}

}  // namespace engine
