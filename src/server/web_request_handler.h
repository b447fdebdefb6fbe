#pragma once
// The request layer's path to a web service: one request sent with retries, its failures reported
// as events, and its outcome handed to a reply callback shaped like the in-process replies.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/routine.h"
#include "server/web_request.h"

namespace Pelleron {

// How the path reports failures; the request layer raises them on the application's bus as the
// network error (code, the same code again, error text) and the internal server error (code,
// body text) events.
struct WebRequestEvents {
  std::function<void(int64_t code, int64_t sameCode, const std::string& error)> NetworkError;
  std::function<void(int64_t code, const std::string& body)> InternalServerError;
};

using WebReplyCallback = std::function<void(bool success, int64_t status, std::vector<uint8_t> body)>;

class WebRequestHandler {
 public:
  static constexpr int32_t s_numRetries = 3;  // sends at most
  static constexpr float s_retryDelay = 2.0f;  // seconds of game time before a resend

  // The routine that sends `request` and answers `onComplete` once: success for a status of
  // 200 to 226. A GET is sent again after any failed answer, a PUT or POST only when no answer
  // came (the server may have acted on it), any other method never. It runs once started on a
  // host; stopping the routine drops the request and the reply.
  static engine::Routine HandleWebRequest(WebRequest request, WebReplyCallback onComplete,
                                          WebRequestEvents events);
};

}  // namespace Pelleron
