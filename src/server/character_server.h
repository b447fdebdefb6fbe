#pragma once
// The character selection screen's requests: unlock a character with pearls, choose the character
// to play and its skin, buy a skin with pearls. Each merges its patch at once and calls back 1.0 s
// later.
#include <string>

#include "server/server_base.h"

namespace Pelleron {

class CharacterServer : public ServerBase<CharacterServer> {
 public:
  static void Unlock(const std::string& characterId, RequestCallback callback);
  // An empty skin id wears the character's default skin.
  static void Change(const std::string& characterId, const std::string& skinId, RequestCallback callback);
  static void BuySkin(const std::string& characterId, const std::string& skinId, RequestCallback callback);

  // User id; character id.
  void Internal_Unlock(const Bytes& raw, const ReplyCallback& callback);
  // User id; character id; skin id.
  void Internal_Change(const Bytes& raw, const ReplyCallback& callback);
  void Internal_BuySkin(const Bytes& raw, const ReplyCallback& callback);
};

}  // namespace Pelleron
