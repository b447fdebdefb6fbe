#pragma once
// Puts an owned item into a slot of an owned character, and takes it out again.
#include <string>

#include "server/server_base.h"

namespace Pelleron {

class ItemServer : public ServerBase<ItemServer> {
 public:
  // Both posted: 1.0 s later the patch is merged, then the callback hears the flag.
  static void Equip(const std::string& itemId, const std::string& characterId, RequestCallback callback);
  static void Unequip(const std::string& itemId, const std::string& characterId, RequestCallback callback);

  // User id; item id; character id.
  void Internal_Equip(const Bytes& raw, const ReplyCallback& callback);
  void Internal_Unequip(const Bytes& raw, const ReplyCallback& callback);
};

}  // namespace Pelleron
