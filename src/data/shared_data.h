#pragma once
// Records that other records refer to by id, and the base of the two JSON-backed roots.
#include <string>
#include <string_view>

#include "utility/member_table.h"

namespace Pelleron {

class SharedData {
 public:
  virtual ~SharedData() = default;

  std::string ID;
  std::string Category;

  // "bank.gold" gives Category "bank" and ID "gold"; a third part is dropped; a text without "."
  // sets only the ID. An empty id is logged and changes nothing.
  void SetID(std::string_view id);
  // The record's full type name, as the log lines name it.
  std::string TypeName() const;

  static const MemberTable<SharedData>& Members();
};

// Base of GameDatabase and UserDataModel.
class DBObject {
 public:
  virtual ~DBObject() = default;
  bool operator==(const DBObject&) const = default;
  // A new record read from a JSON text.
  template <Record T>
  static T Parse(std::string_view json) {
    return ParseJson<T>(json);
  }
};

extern template class MemberTable<SharedData>;

}  // namespace Pelleron
