#pragma once
// The shop page of the primary panel: one button per store pack of the data; a press grants the
// pack through its request and the controller shows what it granted. Also the front-end views
// that have no behaviour of their own.
#include <string>
#include <vector>

#include "data/advertisement_settings.h"
#include "framework/controller.h"
#include "framework/ui_view.h"
#include "frontend/popups.h"
#include "platform/engine.h"

namespace Pelleron {

class UIFrontEndShop : public engine::ComponentBase<UIFrontEndShop, Core::UIView> {
 public:
  // The base, then the packs.
  void OnAwake() override;

  // One button per pack in data order, interactable exactly when the pack is enabled.
  void LoadProducts();
  // Presses while a pack's request runs are ignored. The purchase is logged only for a granted
  // pack, so a refused one counts no revenue.
  void BuyProduct(const std::string& productId);
  // One unfilled slot when the advertising library has a native advert; nothing calls it.
  void LoadNativeAd();

  bool requestRunning() const { return m_RequestRunning; }

  std::string m_iapTemplate;
  std::string m_nativeImageTemplate;
  engine::Ref<engine::SceneObject> m_nativeAdContainer;
  engine::Ref<engine::SceneObject> m_bankContainer;

 private:
  void OnPackAnswer(const std::string& productId, bool success, const Core::PairIntList& rewardItems);

  std::vector<NativeContent> m_nativeContent;
  bool m_RequestRunning = false;
};

class UIFrontEndAchievements : public engine::ComponentBase<UIFrontEndAchievements, Core::UIView> {};
class UIFrontEndFriendSelection : public engine::ComponentBase<UIFrontEndFriendSelection, Core::UIView> {};
class UIFrontEndInventory : public engine::ComponentBase<UIFrontEndInventory, Core::UIView> {};
class UIDebupScreen : public engine::ComponentBase<UIDebupScreen, UIPopup> {};

}  // namespace Pelleron
