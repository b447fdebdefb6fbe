#pragma once
// The front end's first-time hints: the first loot chest, the first item to equip and the one
// store review prompt. Each hint is a group of scene objects shown while its condition holds and
// hidden for good (a stored flag under its key's name) once done.
#include <utility>
#include <vector>

#include "app/settings_keys.h"
#include "platform/engine.h"
#include "platform/routine.h"

namespace Pelleron {

class FE_Onboarding;

class FE_Onboarding_Group : public engine::SceneComponent {
 public:
  virtual bool ShowImmediately() const = 0;
  virtual void Init(FE_Onboarding* onboarding) { Onboarding = onboarding; }
  virtual bool ShouldShow() { return false; }
  virtual void OnShow() {}
  // Once per installation: hides the hint's objects and stores its flag.
  virtual void OnComplete();

  void Show();
  // The hint's objects on or off.
  void SetObjectsActive(bool active);
  OnboardingKey onboardingKey() const { return m_SaveKey; }

  OnboardingKey m_SaveKey = OnboardingKey::None;
  std::vector<engine::Ref<engine::SceneObject>> m_Enable;
  engine::Ref<FE_Onboarding> Onboarding;

 protected:
  bool Done() const;
};

class FE_Onboarding_Loot : public engine::ComponentBase<FE_Onboarding_Loot, FE_Onboarding_Group> {
 public:
  static constexpr const char* kStarterLoot = "starter_loot";
  FE_Onboarding_Loot() { m_SaveKey = OnboardingKey::FirstTimeLoot; }
  bool ShowImmediately() const override { return true; }
  bool ShouldShow() override;
  void OnComplete() override;
};

class FE_Onboarding_Equip : public engine::ComponentBase<FE_Onboarding_Equip, FE_Onboarding_Group> {
 public:
  FE_Onboarding_Equip() { m_SaveKey = OnboardingKey::FirstEquip; }
  bool ShowImmediately() const override { return true; }
  bool ShouldShow() override;
};

class FE_Onboarding_StoreReview : public engine::ComponentBase<FE_Onboarding_StoreReview, FE_Onboarding_Group> {
 public:
  // Seconds after the first launch before the prompt may be asked for.
  static constexpr int kDelaySeconds = 1800;
  FE_Onboarding_StoreReview() { m_SaveKey = OnboardingKey::StoreReview; }
  bool ShowImmediately() const override { return false; }
  bool ShouldShow() override;
  void OnShow() override;
};

class FE_Onboarding : public engine::ComponentBase<FE_Onboarding> {
 public:
  using DictionaryOnboarding = std::vector<std::pair<OnboardingKey, engine::Ref<FE_Onboarding_Group>>>;

  // In the order the hints are considered.
  DictionaryOnboarding m_Onboarding;

  void Start() override;
  void UpdateOnboarding();
  void OnSceneLoaded();
  void OnComplete(OnboardingKey key);
  // Launches the store's review flow and waits for it, on this object (which stays active).
  void StartReview();

  OnboardingKey pending() const { return m_PendingOnboarding; }

 private:
  engine::Routine RunReview();
  void Init();

  OnboardingKey m_PendingOnboarding = OnboardingKey::None;
  bool m_initialised = false;
};

}  // namespace Pelleron
