/*
 * Times the weapon's volleys and picks the pattern that fires them. Setup comes first, as it
 * supplies the trail, the bullet template and the interval. From then on Update runs the power-up
 * time down, fills the fire timer while firing is on and hands the weapon itself to the current
 * pattern's Fire. Power-ups overwrite only the current pattern; the default is what Update returns
 * to when their time is up.
 */
#include "ingame/player_weapon.h"

#include <string>

#include "app/app.h"
#include "framework/bundle_manager.h"
#include "framework/game_storage.h"
#include "framework/text_format.h"
#include "ingame/bullet.h"
#include "ingame/game_director.h"
#include "ingame/stat_calculator.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/time.h"

namespace Pelleron {

namespace {

constexpr const char* kSelectedSkinKey = "character.second";
// The speed the weapon asks its patterns for (each fires at its own).
constexpr float kVolleySpeed = WeaponBehaviour::kBulletSpeed;

std::shared_ptr<GameDatabase> Database() {
  App* app = App::Instance();
  return app ? app->GameDB : nullptr;
}

}  // namespace

IG_PlayerWeapon::IG_PlayerWeapon() { MakeBehaviours(); }

// The pattern map owns its entries through unique_ptr and cannot be copied, so it starts empty
// here and is filled anew; each new pattern then takes the trail name of its counterpart in the
// source.
IG_PlayerWeapon::IG_PlayerWeapon(const IG_PlayerWeapon& other)
    : ComponentBase(other),
      m_BulletPositions(other.m_BulletPositions),
      s_commonQuality(other.s_commonQuality),
      s_rareQuality(other.s_rareQuality),
      s_superRareQuality(other.s_superRareQuality),
      s_legendaryQuality(other.s_legendaryQuality),
      m_BulletTemplate(other.m_BulletTemplate),
      m_Stats(other.m_Stats),
      m_Firing(other.m_Firing),
      m_startingFireRate(other.m_startingFireRate),
      m_FireTimer(other.m_FireTimer),
      m_currentFireRate(other.m_currentFireRate),
      m_useModifiedBehaviour(other.m_useModifiedBehaviour),
      m_characterData(other.m_characterData),
      m_characterInfo(other.m_characterInfo),
      m_currentBehaviour(other.m_currentBehaviour),
      m_defaultBehaviour(other.m_defaultBehaviour),
      m_QualityTemplate(other.m_QualityTemplate) {
  MakeBehaviours();
  for (auto& [type, behaviour] : m_behaviours) behaviour->Attach(other.behaviour(type).attachmentName());
}

// Update looks the current pattern up with at(), which throws on a missing key, so a type that can
// become current needs its entry here.
void IG_PlayerWeapon::MakeBehaviours() {
  m_behaviours[WeaponBehaviour::Types::Single] = std::make_unique<IG_WeaponBehaviour_Single>();
  m_behaviours[WeaponBehaviour::Types::DoubleTake] = std::make_unique<IG_WeaponBehaviour_DoubleTake>();
  m_behaviours[WeaponBehaviour::Types::TripleTake] = std::make_unique<IG_WeaponBehaviour_TripleTake>();
}

void IG_PlayerWeapon::Setup(std::shared_ptr<const CharacterDataModel::Character> character,
                            const CharacterInfo& characterInfo, int weaponLevel,
                            std::shared_ptr<const StatCalculator> stats) {
  m_characterData = std::move(character);
  m_characterInfo = characterInfo;
  m_Stats = std::move(stats);
  for (size_t i = 0; i < m_BulletPositions.size(); ++i)
    if (!m_BulletPositions[i])
      engine::Log::Error("IG_PlayerWeapon: " + gameObject()->name() + " has no muzzle " + std::to_string(i) +
                         "; it fires without it");
  // Reads the character and equipment stored above, so it must follow them, and the patterns can
  // take the trail only once it is chosen.
  GenerateWeaponQuality();
  for (auto& [type, behaviour] : m_behaviours) behaviour->Attach(m_QualityTemplate);
  if (m_characterData)
    m_BulletTemplate = GetBulletTemplate(m_characterData->gameID, weaponLevel);
  else
    engine::Log::Error("IG_PlayerWeapon: set up without a character; it fires nothing");
  const float interval = m_Stats ? m_Stats->AttackFireRate() : kStartingFireRate;
  m_startingFireRate = interval;
  m_currentFireRate = interval;
  m_FireTimer = interval;
}

void IG_PlayerWeapon::Firing(bool firing) {
  if (firing == m_Firing) return;
  // Stopping refills the timer, so the next start fires on its first Update outside a rampage
  // instead of waiting out an interval.
  if (!firing) m_FireTimer = m_currentFireRate;
  m_Firing = firing;
}

// Sets the default too, so a power-up that ends falls back to the skill's pattern. No behaviour
// change is raised.
void IG_PlayerWeapon::ActivateSpecial(WeaponBehaviour::Types type) {
  m_currentBehaviour = type;
  m_defaultBehaviour = type;
}

void IG_PlayerWeapon::DoubleTake(float duration) {
  if (m_currentBehaviour == WeaponBehaviour::Types::DoubleTake ||
      m_currentBehaviour == WeaponBehaviour::Types::TripleTake)
    return;
  const WeaponBehaviour::Types previous = m_currentBehaviour;
  m_useModifiedBehaviour = duration;
  m_currentBehaviour = WeaponBehaviour::Types::DoubleTake;
  BehaviourChanged(previous);
}

// Taken during a double, it replaces the pattern and the time left: with 4 seconds of double
// remaining, TripleTake(10) runs 10 seconds, then gives way to the default without resuming those
// 4.
void IG_PlayerWeapon::TripleTake(float duration) {
  if (m_currentBehaviour == WeaponBehaviour::Types::TripleTake) return;
  const WeaponBehaviour::Types previous = m_currentBehaviour;
  m_useModifiedBehaviour = duration;
  m_currentBehaviour = WeaponBehaviour::Types::TripleTake;
  BehaviourChanged(previous);
}

// Leaves the default and a running power-up's time alone, so that time can still end this pattern.
void IG_PlayerWeapon::ChangeWeapon(WeaponBehaviour::Types newBehaviour) {
  const WeaponBehaviour::Types previous = m_currentBehaviour;
  m_currentBehaviour = newBehaviour;
  BehaviourChanged(previous);
}

void IG_PlayerWeapon::BehaviourChanged(WeaponBehaviour::Types previous) {
  GameDirector::PlayerBehaviourChanged.Raise(this, previous, m_currentBehaviour);
}

void IG_PlayerWeapon::Update() {
  const float frame = engine::Time::deltaTime();
  if (m_useModifiedBehaviour > 0) {
    m_useModifiedBehaviour -= frame;
    if (m_useModifiedBehaviour <= 0 && m_currentBehaviour != WeaponBehaviour::Types::Single) {
      const WeaponBehaviour::Types previous = m_currentBehaviour;
      m_currentBehaviour = m_defaultBehaviour;
      BehaviourChanged(previous);
    }
  }
  // A rampage holds the fire timer still, while the power-up time above keeps running out.
  if (GameDirector::IsRampaging || !m_Firing) return;
  m_FireTimer += frame;
  if (m_FireTimer >= m_currentFireRate) {
    m_behaviours.at(m_currentBehaviour)->Fire(*this, kVolleySpeed);
    // Subtracting instead of zeroing keeps the overshoot: at an interval of 0.15, a timer of 0.25
    // fires and starts the next interval at 0.10.
    m_FireTimer -= m_currentFireRate;
  }
}

// Half the level, rounded up: level 5 gives 2 + 1 = 3, level 4 gives 2 + 0 = 2.
int IG_PlayerWeapon::BulletSpriteNumber(int level) { return level <= 0 ? 0 : level / 2 + level % 2; }

engine::SceneObject* IG_PlayerWeapon::GetBulletTemplate(int characterID, int level) {
  const std::string name = "PF_Bullet_" + Core::FormatValue(characterID, "00");
  auto* asset = Core::BundleManager::LoadAsset<engine::Template>(kBulletBundle, name);
  engine::SceneObject* templateObject = asset ? asset->gameObject() : nullptr;
  if (!templateObject) {
    engine::Log::Error("IG_PlayerWeapon: no bullet template " + name + " in bundle " + kBulletBundle +
                       "; the weapon fires nothing");
    return nullptr;
  }
  auto* bullet = templateObject->GetComponent<BulletBase>();
  if (!bullet) {
    engine::Log::Error("IG_PlayerWeapon: the bullet template " + name + " has no BulletBase; the weapon fires nothing");
    return nullptr;
  }
  bullet->SetLevel(Core::FormatValue(BulletSpriteNumber(level), "00"));
  return templateObject;
}

void IG_PlayerWeapon::GenerateWeaponQuality() {
  const std::shared_ptr<GameDatabase> db = Database();
  const std::string skin = Core::GameStorage::GetString(kSelectedSkinKey, "");
  // A stored skin that the data knows decides alone; an unknown one falls through to the items.
  if (!skin.empty() && db && db->skinData)
    if (const auto* found = db->skinData->skinData.Find(skin); found && *found) {
      m_QualityTemplate = (*found)->vfxOverride;
      return;
    }

  const std::string items[] = {m_characterInfo.GetSlot("weapon", ""), m_characterInfo.GetSlot("armour", ""),
                               m_characterInfo.GetSlot("accessory", "")};
  // An accessory alone does not count: without weapon and armour the trail keeps the value it had.
  if (items[0].empty() && items[1].empty()) return;
  const ColorStyle colour = m_characterData ? m_characterData->colorProfile : ColorStyle::Blue;
  m_QualityTemplate = s_commonQuality[colour];
  // Legendary first, then rare before super rare.
  const std::pair<const Rarity*, std::map<ColorStyle, std::string>*> bands[] = {
      {&Rarity::Legendary, &s_legendaryQuality}, {&Rarity::Rare, &s_rareQuality}, {&Rarity::SuperRare, &s_superRareQuality}};
  // The band is the outer loop, so one item of an earlier band outweighs the rest: a rare
  // accessory beside a super rare weapon takes the rare table. Without a match the common trail
  // stays.
  for (const auto& [rarity, table] : bands)
    for (const std::string& item : items)
      if (IsRarity(item, *rarity)) {
        m_QualityTemplate = (*table)[colour];
        return;
      }
}

bool IG_PlayerWeapon::IsRarity(const std::string& itemId, const Rarity& rarity) {
  const std::shared_ptr<GameDatabase> db = Database();
  if (!db || !db->itemData) return false;
  const auto* item = db->itemData->itemData.Find(itemId);
  return item && *item && (*item)->rarity == rarity;
}

}  // namespace Pelleron
