#pragma once
// The payload of every request: what each client entry packs and the reader its server half uses.
//
// A payload is the trimmed bytes of a DataBuffer: fields one after another with no header, count of
// fields or gaps. Texts are UTF-8 with a zero byte behind them (an empty text is the zero byte
// alone), counts are 32-bit little-endian, and raw bytes (BSON documents, which carry their own
// length) come last and run to the end.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/data_buffer.h"

namespace Pelleron {

class GashaType;

class RequestPayload {
 public:
  // UserServer.CreateUser and GetUser send nothing (GetUser's id is not passed on).
  static Bytes CreateUser() { return {}; }
  static Bytes GetUser() { return {}; }
  // The server half does not read the id.
  static Bytes SessionStart(std::string_view userId) { return Texts({userId}); }
  // The run record as BSON with its null members left out.
  static Bytes SessionEnd(std::string_view userId, const Bytes& sessionBson) { return TextsThenRaw({userId}, sessionBson); }
  static Bytes CharacterUnlock(std::string_view userId, std::string_view characterId) {
    return Texts({userId, characterId});
  }
  // No skin is the empty text.
  static Bytes CharacterChange(std::string_view userId, std::string_view characterId, std::string_view skinId) {
    return Texts({userId, characterId, skinId});
  }
  static Bytes CharacterBuySkin(std::string_view userId, std::string_view characterId, std::string_view skinId) {
    return Texts({userId, characterId, skinId});
  }
  static Bytes SkillUpgrade(std::string_view userId, std::string_view characterId, std::string_view skillId) {
    return Texts({userId, characterId, skillId});
  }
  static Bytes ItemEquip(std::string_view userId, std::string_view itemId, std::string_view characterId) {
    return Texts({userId, itemId, characterId});
  }
  static Bytes ItemUnequip(std::string_view userId, std::string_view itemId, std::string_view characterId) {
    return Texts({userId, itemId, characterId});
  }
  static Bytes LootCollect(std::string_view userId, std::string_view key) { return Texts({userId, key}); }
  // The type's text, "standard" or "premium".
  static Bytes GashaRoll(std::string_view userId, const GashaType& type);
  static Bytes AdClaimReward(std::string_view userId, std::string_view key) { return Texts({userId, key}); }
  static Bytes OnChainCollect(std::string_view userId, const std::vector<std::string>& keys);
  // Raw: BSON of {"productId": productId}.
  static Bytes IAPClaimPack(std::string_view userId, std::string_view productId);

  static Bytes Texts(std::initializer_list<std::string_view> texts);
  static Bytes TextsThenRaw(std::initializer_list<std::string_view> texts, const Bytes& raw);
};

// Reads a payload back field by field. A field that is not there in full (a text without its zero
// byte, a count that is negative or larger than the bytes left could hold, a count cut short) marks
// the payload damaged: the reader answers empty values from then on and ok() is false, so a server
// half refuses it instead of acting on a guess.
class PayloadReader {
 public:
  explicit PayloadReader(Bytes raw);

  std::string Text();
  // A count of the fields that follow, each at least `minFieldSize` bytes long.
  int32_t Count(int minFieldSize);
  // Every byte from here to the end.
  Bytes Rest();

  bool ok() const { return m_ok; }

 private:
  DataBuffer m_buffer;
  bool m_ok = true;
};

}  // namespace Pelleron
