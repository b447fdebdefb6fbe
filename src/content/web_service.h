#pragma once
// The game's web service as the front end reaches it: where its pages live and the URL scheme
// through which they answer. Pages are "<base>/<path>/"; an answer is "<scheme>://<Base64 text>".
namespace Pelleron::Content {

inline constexpr const char* kWebServiceBase = "https://account.pelleron.game/";
// The scheme the web view reports to the handler, and the text cut from an answer before decoding.
inline constexpr const char* kWebServiceScheme = "pelleron";
inline constexpr const char* kWebServiceAnswerPrefix = "pelleron://";

}  // namespace Pelleron::Content
