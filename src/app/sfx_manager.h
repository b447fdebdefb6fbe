#pragma once
// The sound-effect outputs with the stored effects volume ("game.sfx"); effects play only while
// the flag "SoundState" is set and the volume is above 0. SFXManager::PlaySFX is the entry the
// game plays a named effect through.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "framework/enum_name.h"
#include "framework/singleton.h"
#include "platform/audio.h"

namespace engine {
class AudioClip;
}

namespace Pelleron {

// The value names are the names of the effects manager's sound entries.
enum class SFXFile {
  none = 0,
  blop_high = 1,
  blop_low = 2,
  blop_mid = 3,
  blop_neutral = 4,
  death_hit_metal = 5,
  death_hit_punch = 6,
  death_hit_underwater = 7,
  death_hit_water = 8,
  power_up_1 = 9,
  power_up_2 = 10,
  special_skill_popup_1 = 11,
  special_skill_popup_2 = 12,
  special_skill_popup_3 = 13,
  special_skill_popup_4 = 14,
  treasure_chest_01 = 15,
  skill_pop_1 = 16,
  coins_small_1 = 17,
  coins_small_2 = 18,
  coins_small_3 = 19,
  grand_click_9 = 20,
  death_stone_hit_36 = 21,
  death_underwater_hit_4 = 22,
  death_wood_hit_34 = 23,
  alert_big = 24,
  beast_raw = 25,
  major_alert = 26,
  minor_alert_one = 27,
  hit_medium = 28,
  swoosh_constant = 29,
};

constexpr auto EnumEntries(SFXFile) {
  using F = SFXFile;
  return std::to_array<Core::EnumEntry<F>>({
      {F::none, "none"},
      {F::blop_high, "blop_high"},
      {F::blop_low, "blop_low"},
      {F::blop_mid, "blop_mid"},
      {F::blop_neutral, "blop_neutral"},
      {F::death_hit_metal, "death_hit_metal"},
      {F::death_hit_punch, "death_hit_punch"},
      {F::death_hit_underwater, "death_hit_underwater"},
      {F::death_hit_water, "death_hit_water"},
      {F::power_up_1, "power_up_1"},
      {F::power_up_2, "power_up_2"},
      {F::special_skill_popup_1, "special_skill_popup_1"},
      {F::special_skill_popup_2, "special_skill_popup_2"},
      {F::special_skill_popup_3, "special_skill_popup_3"},
      {F::special_skill_popup_4, "special_skill_popup_4"},
      {F::treasure_chest_01, "treasure_chest_01"},
      {F::skill_pop_1, "skill_pop_1"},
      {F::coins_small_1, "coins_small_1"},
      {F::coins_small_2, "coins_small_2"},
      {F::coins_small_3, "coins_small_3"},
      {F::grand_click_9, "grand_click_9"},
      {F::death_stone_hit_36, "death_stone_hit_36"},
      {F::death_underwater_hit_4, "death_underwater_hit_4"},
      {F::death_wood_hit_34, "death_wood_hit_34"},
      {F::alert_big, "alert_big"},
      {F::beast_raw, "beast_raw"},
      {F::major_alert, "major_alert"},
      {F::minor_alert_one, "minor_alert_one"},
      {F::hit_medium, "hit_medium"},
      {F::swoosh_constant, "swoosh_constant"},
  });
}

class SFXManager : public Core::Singleton<SFXManager> {
 public:
  enum class Source { Master = 0, Sub_Alpha = 1, Sub_Beta = 2 };

  static constexpr const char* kVolumeKey = "game.sfx";
  static constexpr float kDefaultVolume = 0.7f;

  float Volume() const;
  // Clamped to 0..1 and applied to the master output only; storing "game.sfx" is the caller's.
  void SetVolume(float volume);

  // Both play the clip once, over other sounds, on the output of `source`.
  void PlayOneShot(engine::AudioClip* clip, Source source);
  void Play(engine::AudioClip* clip, Source source);

  // Plays a named effect through the player the pooled effects manager installs; nothing before
  // one is installed.
  static void PlaySFX(SFXFile file);
  using EffectPlayer = std::function<void(SFXFile)>;
  static void SetEffectPlayer(EffectPlayer player);

  void Awake() override;

  // The effect outputs, set on the scene object; made on the manager's own object otherwise.
  engine::Ref<engine::AudioSource> m_MasterSFX;
  engine::Ref<engine::AudioSource> m_Sub_Alpha;
  engine::Ref<engine::AudioSource> m_Sub_Beta;
  engine::Ref<engine::AudioSource> m_WeaponLoop;

 private:
  engine::AudioSource* Output(Source source) const;
  static inline EffectPlayer s_effectPlayer;
};

}  // namespace Pelleron
