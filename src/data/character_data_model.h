/*
 * Holds each playable character as a shared record in a dictionary that keeps the order of its
 * file. A character points to its skin reward and weapon by shared pointers, which are settled
 * against other models after loading.
 */
#pragma once
// File "CharacterDataModel": the playable characters by id.
#include <memory>
#include <string>

#include "data/game_enums.h"
#include "data/reward_data_model.h"
#include "data/value_types.h"
#include "data/weapons_data_model.h"

namespace Pelleron {

class CharacterDataModel {
 public:
  class Character : public SharedData {
   public:
    enum class Slot { Skill1 = 0, Skill2 = 1, Skill3 = 2, Skill4 = 3 };

    // Must equal the character's position in the file, counted from 0, and also picks the bullet
    // template: 3 asks for PF_Bullet_03.
    int gameID = 0;
    ColorStyle colorProfile = ColorStyle::Blue;
    bool enabled = false;
    bool isNew = false;
    Rarity rarity;
    std::string gamePrefab;
    std::string iconSmall;
    AtlasName weaponAtlas = AtlasName::None;
    std::string fe_flyer;
    std::string fe_fb_ok;
    std::string fe_fb_best;
    int unlockCost = 0;
    std::string locTitle;
    std::string defaultSkin;
    std::string musicAuthor;
    std::string musicName;
    MusicFile musicFile = MusicFile::none;
    // The special skin: the reward record's "key" is the skin's id.
    std::shared_ptr<RewardDataModel::RewardItem> skin;
    std::shared_ptr<WeaponData> weapon;
    CharacterSkill characterSkill = CharacterSkill::Unknown;

    static const MemberTable<Character>& Members();
  };

  // The order is part of the data, since gameID follows it.
  OrderedDictionary<std::shared_ptr<Character>> characterData;

  static const MemberTable<CharacterDataModel>& Members();
};

extern template class MemberTable<CharacterDataModel::Character>;
extern template class MemberTable<CharacterDataModel>;

}  // namespace Pelleron
