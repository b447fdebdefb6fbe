/*
 * Describes the character records and their dictionary to the member tables, so that loading,
 * writing and reference lookup can work from names and member pointers. The character table marks
 * which members are references, and the model's table marks the dictionary that such references to
 * characters are looked up in.
 */
#include "data/character_data_model.h"

namespace Pelleron {

// Base<SharedData> brings in the members of the base record, so they are not repeated here. A
// quoted name and its member pointer are written separately: renaming a field leaves the name in
// the data as it was.
const MemberTable<CharacterDataModel::Character>& CharacterDataModel::Character::Members() {
  using C = Character;
  static const MemberTable<C> table = MemberTable<C>("CharacterDataModel.Character")
                                          .Base<SharedData>()
                                          .Add("gameID", &C::gameID)
                                          .Add("colorProfile", &C::colorProfile)
                                          .Add("enabled", &C::enabled)
                                          .Add("isNew", &C::isNew)
                                          .Add("rarity", &C::rarity)
                                          .Add("gamePrefab", &C::gamePrefab)
                                          .Add("iconSmall", &C::iconSmall)
                                          .Add("weaponAtlas", &C::weaponAtlas)
                                          .Add("fe_flyer", &C::fe_flyer)
                                          .Add("fe_fb_ok", &C::fe_fb_ok)
                                          .Add("fe_fb_best", &C::fe_fb_best)
                                          .Add("unlockCost", &C::unlockCost)
                                          .Add("locTitle", &C::locTitle)
                                          .Add("defaultSkin", &C::defaultSkin)
                                          .Add("musicAuthor", &C::musicAuthor)
                                          .Add("musicName", &C::musicName)
                                          .Add("musicFile", &C::musicFile)
                                          .Add("skin", &C::skin, Mark::Reference)
                                          .Add("weapon", &C::weapon, Mark::Reference)
                                          .Add("characterSkill", &C::characterSkill);
  return table;
}

// Without the DataSource mark, a reference to a character, such as the one a skin holds, would
// have no dictionary to be found in.
const MemberTable<CharacterDataModel>& CharacterDataModel::Members() {
  static const MemberTable<CharacterDataModel> table =
      MemberTable<CharacterDataModel>("CharacterDataModel")
          .Add("characterData", &CharacterDataModel::characterData, Mark::DataSource);
  return table;
}

template class MemberTable<CharacterDataModel::Character>;
template class MemberTable<CharacterDataModel>;

}  // namespace Pelleron
