#pragma once
// Every event of the global bus is a value of one of these enumerations, identified together with
// its enumeration type: equal numbers of different enumerations are different events. Who raises
// and who handles each is written at the raising and the listening code.
#include <array>

#include "framework/enum_name.h"

namespace Pelleron {

// AppLaunched is never raised: its name is the stored key of the first launch time.
enum class SystemEvent { UserDataUpdated = 0, DataReady = 1, AppLaunched = 2 };

enum class AppEvent {
  InternalServerError = 0,
  NetworkError = 1,
  UserDataUpdated = 2,
  RequestHome = 3,
  RequestQuit = 4,
  RequestRetry = 5,
  Popup = 6,
  LoadingAnimationStart = 7,
  LoadingAnimationFinish = 8,
  Sunshine = 9,
  CharacterChanged = 10,
  NotEnoughIAP = 11,
  ClaimReward = 12,
};

enum class GameEvent { SessionUpdated = 0, GameModuleAdded = 1, BossIntro = 2 };

enum class UIEvent { OnChangeWeapon = 0, OnRefreshCharacterContext = 1 };

enum class DataEvent { ItemEquip = 0, ItemUneuqip = 1 };

enum class GameStateChanged { Paused = 0, Resumed = 1, Onboarding = 2 };

enum class SceneLoadingState { Complete = 0 };

constexpr auto EnumEntries(SystemEvent) {
  using E = SystemEvent;
  return std::to_array<Core::EnumEntry<E>>(
      {{E::UserDataUpdated, "UserDataUpdated"}, {E::DataReady, "DataReady"}, {E::AppLaunched, "AppLaunched"}});
}

constexpr auto EnumEntries(AppEvent) {
  using E = AppEvent;
  return std::to_array<Core::EnumEntry<E>>({
      {E::InternalServerError, "InternalServerError"},
      {E::NetworkError, "NetworkError"},
      {E::UserDataUpdated, "UserDataUpdated"},
      {E::RequestHome, "RequestHome"},
      {E::RequestQuit, "RequestQuit"},
      {E::RequestRetry, "RequestRetry"},
      {E::Popup, "Popup"},
      {E::LoadingAnimationStart, "LoadingAnimationStart"},
      {E::LoadingAnimationFinish, "LoadingAnimationFinish"},
      {E::Sunshine, "Sunshine"},
      {E::CharacterChanged, "CharacterChanged"},
      {E::NotEnoughIAP, "NotEnoughIAP"},
      {E::ClaimReward, "ClaimReward"},
  });
}

constexpr auto EnumEntries(GameEvent) {
  using E = GameEvent;
  return std::to_array<Core::EnumEntry<E>>(
      {{E::SessionUpdated, "SessionUpdated"}, {E::GameModuleAdded, "GameModuleAdded"}, {E::BossIntro, "BossIntro"}});
}

constexpr auto EnumEntries(UIEvent) {
  using E = UIEvent;
  return std::to_array<Core::EnumEntry<E>>(
      {{E::OnChangeWeapon, "OnChangeWeapon"}, {E::OnRefreshCharacterContext, "OnRefreshCharacterContext"}});
}

constexpr auto EnumEntries(DataEvent) {
  using E = DataEvent;
  return std::to_array<Core::EnumEntry<E>>({{E::ItemEquip, "ItemEquip"}, {E::ItemUneuqip, "ItemUneuqip"}});
}

constexpr auto EnumEntries(GameStateChanged) {
  using E = GameStateChanged;
  return std::to_array<Core::EnumEntry<E>>(
      {{E::Paused, "Paused"}, {E::Resumed, "Resumed"}, {E::Onboarding, "Onboarding"}});
}

constexpr auto EnumEntries(SceneLoadingState) {
  return std::to_array<Core::EnumEntry<SceneLoadingState>>({{SceneLoadingState::Complete, "Complete"}});
}

}  // namespace Pelleron
