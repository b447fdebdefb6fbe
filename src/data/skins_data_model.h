/*
 * Holds the skins as shared records by id, each pointing to the character it belongs to.
 */
#pragma once
// File "SkinsDataModel": the skins by id.
#include <memory>
#include <string>

#include "data/character_data_model.h"

namespace Pelleron {

class SkinsDataModel {
 public:
  class Skin : public SharedData {
   public:
    // Shared with the character model, so a change made through this pointer shows everywhere that
    // record is used.
    std::shared_ptr<CharacterDataModel::Character> character;
    std::string skinID;
    std::string icon;
    std::string gamePrefab;
    std::string ingamePrefab;
    int unlockCost = 0;
    std::string vfxOverride;
    // False until set, so a default-constructed skin is not enabled.
    bool enabled = false;
    static const MemberTable<Skin>& Members();
  };

  OrderedDictionary<std::shared_ptr<Skin>> skinData;

  static const MemberTable<SkinsDataModel>& Members();
};

extern template class MemberTable<SkinsDataModel::Skin>;
extern template class MemberTable<SkinsDataModel>;

}  // namespace Pelleron
