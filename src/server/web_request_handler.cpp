/*
 * Sends one request, repeats it while the rules allow, and reports its last answer through the
 * events and one reply.
 */
#include "server/web_request_handler.h"

#include <utility>

namespace Pelleron {

namespace {

bool MaySendAgain(const WebRequest& request) {
  if (!request.hasError()) return false;
  if (request.method() == "GET") return true;
  return request.result() == engine::HttpResult::ConnectionError;
}

}  // namespace

engine::Routine WebRequestHandler::HandleWebRequest(WebRequest request, WebReplyCallback onComplete,
                                                    WebRequestEvents events) {
  request.SetRequestHeader("Cache-Control", "max-age=0, no-cache, no-store");
  request.SetRequestHeader("Pragma", "no-cache");

  for (int32_t sends = 1;; ++sends) {
    auto answered = request.SendWebRequest();
    co_await answered;
    // Reset comes last because it throws the answer away: when an earlier test ends the loop, the
    // answer is still there for the lines below. With a limit of 3, only sends 1 and 2 can be
    // followed by another.
    if (sends >= s_numRetries || !MaySendAgain(request) || !request.Reset()) break;
    co_await engine::WaitSeconds(s_retryDelay);
  }

  const int64_t status = request.responseCode();
  if (request.result() == engine::HttpResult::ConnectionError) {
    if (events.NetworkError) events.NetworkError(status, status, request.error());
    request.Dispose();
    // The caller hears of the failure too, instead of waiting for a reply that never comes.
    if (onComplete) onComplete(false, 0, {});
    co_return;
  }

  const bool success = status >= 200 && status <= 226;
  if (!success && events.InternalServerError) events.InternalServerError(status, request.text());
  // The body is taken before Dispose, after which data() would be empty.
  std::vector<uint8_t> body = request.data();
  request.Dispose();
  if (onComplete) onComplete(success, status, std::move(body));
}

}  // namespace Pelleron
