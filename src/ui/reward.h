#pragma once
// The card that shows one reward (a bank currency or an item) with its icon, title and amount,
// and the small text formatter of stat values. Its sprites come from bundle "shared" directly, so
// cards work in any scene.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/scene_dictionaries.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "ui/ui_localise_label.h"

namespace Pelleron {

class Reward : public engine::SceneComponent {
 public:
  enum class UsedEffect { None = 0, Show = 1, Hide = 2 };

  static constexpr const char* kBankAtlas = "item_bank_atlas";
  static constexpr const char* kItemAtlas = "shared_ui_atlas_1";
  static constexpr const char* kSpriteBundle = "shared";

  Reward();
  Reward(const Reward& other);
  std::unique_ptr<engine::SceneComponent> Clone() const override { return std::make_unique<Reward>(*this); }

  // From the reward table; throws std::runtime_error with "Could not find rewardItem in Setup
  // named <id>" or "Could not find setup function for reward type - <type>", and the type's own
  // errors (a currency without icons). `nativeSize` has no effect: m_ResizeImageNative decides.
  void Setup(const std::string& rewardId, int amount, bool nativeSize, UsedEffect used);
  void Show();
  void Hide();
  void EnableDoubleUp() {}
  void Accept();

  // The icon of a currency for an amount: the sprite of the largest threshold not above it, or
  // of the smallest threshold. A currency without icons throws std::out_of_range.
  static std::string GetBankSpriteName(const std::string& key, int amount);
  // The sprite of the atlas in bundle "shared"; none, with a warning naming both, when missing.
  static engine::Sprite* GetAtlasSprite(const std::string& atlasName, const std::string& id);
  // selected -1: "[a, b, ...]"; otherwise the value at min(selected, count - 1) in the highlight
  // colour.
  static std::string FormatValues(const std::vector<float>& values, int selected, const std::string& highlight);

  const std::string& rewardID() const { return m_rewardID; }
  int rewardAmount() const { return m_rewardAmount; }

  std::function<void(const std::string& rewardID, int amount)> OnAccept;
  engine::Ref<UILocaliseLabel> m_Title;
  engine::Ref<UILocaliseLabel> m_Subtitle;
  engine::Ref<UILocaliseLabel> m_Amount;
  DictionarySceneObject m_Containers;  // "bank" and "item"
  bool m_ResizeImageNative = true;
  bool m_CondenseReward = false;

 private:
  using SetupFunction = bool (Reward::*)(const std::string& key, int amount, UsedEffect used);
  bool Reward_SetupBank(const std::string& key, int amount, UsedEffect used);
  bool Reward_SetupItem(const std::string& key, int amount, UsedEffect used);
  void Reward_SetupCommon(const std::string& titleLoc, const std::string& subtitleLoc, int amount);
  engine::SceneObject* Container(const std::string& name) const;
  void ShowAmount(bool shown);

  std::string m_rewardID;
  int m_rewardAmount = 0;
  std::map<std::string, SetupFunction> m_setupDict;
  static const std::map<std::string, std::map<int, std::string>> s_bank;
};

}  // namespace Pelleron
