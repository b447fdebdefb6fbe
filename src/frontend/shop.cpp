/*
 * Turns the store packs of the vault data into buttons and runs one purchase at a time. A press
 * goes from the button through BuyProduct to the server, and the answer comes back to
 * OnPackAnswer, which logs the purchase and raises the reward event. m_RequestRunning is held from
 * the press until the answer. Each loading start event is matched by a finish, even when the view
 * is gone by the time the answer arrives.
 */
#include "frontend/shop.h"

#include <cstdio>
#include <cstdlib>

#include "app/app.h"
#include "app/app_events.h"
#include "app/sfx_manager.h"
#include "data/vault_data_model.h"
#include "platform/log.h"
#include "platform/templates.h"
#include "server/iap_server.h"
#include "services/ad_manager.h"
#include "services/analytics.h"
#include "ui/reward_button.h"

namespace Pelleron {
namespace {

// Null while the app or its data is not there yet; callers test it before use.
const VaultDataModel* Vault() {
  App* app = App::Instance();
  return app && app->GameDB ? app->GameDB->vaultData.get() : nullptr;
}

// The price as its data text reads: the float to seven significant digits, not its binary
// expansion (4.99, not 4.98999977).
double PriceAsDecimal(float price) {
  // Seven significant digits take at most 13 characters with sign and exponent, so 32 bytes cannot
  // truncate the text.
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(price));
  return std::strtod(text, nullptr);
}

}  // namespace

void UIFrontEndShop::OnAwake() {
  Core::UIView::OnAwake();
  LoadProducts();
}

void UIFrontEndShop::LoadProducts() {
  const VaultDataModel* vault = Vault();
  if (!vault) return;
  engine::Ref<UIFrontEndShop> self(this);
  for (const auto& [productId, item] : vault->iaps) {
    engine::SceneObject* object = engine::Templates::Instantiate(m_iapTemplate, m_bankContainer.get());
    IAPRewardButton* button = object ? object->GetComponent<IAPRewardButton>() : nullptr;
    if (!button) {
      engine::Log::Error("[UIFrontEndShop] The pack template \"" + m_iapTemplate + "\" has no pack button");
      // Every pack uses the same template, so the first failure ends the loop rather than logging
      // once per product.
      return;
    }
    // Named by its product, so each pack has a path of its own.
    object->SetName(productId);
    // The handler holds a Ref and tests it, so a press that outlives the view does nothing.
    button->Setup(productId, item.reward, item.cost, item.amount, [self](const std::string& id) {
      if (self) self->BuyProduct(id);
    });
    button->SetButtonState(item.enabled);
  }
}

void UIFrontEndShop::BuyProduct(const std::string& productId) {
  if (m_RequestRunning) return;
  App* app = App::Instance();
  if (!app) return;
  // Set only once the app is known, because an earlier return would leave no answer to clear it,
  // and before the loading event so that a press during its dispatch is ignored.
  m_RequestRunning = true;
  const VaultDataModel* vault = Vault();
  if (!vault || !vault->iaps.ContainsKey(productId))
    engine::Log::Warning("[UIFrontEndShop] No store pack \"" + productId + "\" in the data: the request will be refused");
  app->DispatchEvent(AppEvent::LoadingAnimationStart);
  const std::string userId = app->UserData && app->UserData->UID ? *app->UserData->UID : std::string();
  engine::Ref<UIFrontEndShop> self(this);
  IAPServer::ClaimPack(productId, userId, [self, productId](bool success, const Core::PairIntList& rewardItems) {
    if (UIFrontEndShop* shop = self.get()) {
      shop->OnPackAnswer(productId, success, rewardItems);
    } else if (App* app = App::Instance()) {
      // The loading popup still waits for its end.
      app->DispatchEvent(AppEvent::LoadingAnimationFinish);
    }
  });
}

void UIFrontEndShop::OnPackAnswer(const std::string& productId, bool success, const Core::PairIntList& rewardItems) {
  // Cleared before any early return, so a refused pack or a missing app leaves the page able to
  // buy again.
  m_RequestRunning = false;
  App* app = App::Instance();
  if (!app) return;
  app->DispatchEvent(AppEvent::LoadingAnimationFinish);
  if (!success) return;
  const VaultDataModel* vault = Vault();
  const VaultDataModel::StoreItem* item = vault && !productId.empty() ? vault->iaps.Find(productId) : nullptr;
  if (item) {
    // Only the log depends on the pack being in the data; the sound and the reward event below
    // follow every granted answer.
    Analytics::LogPurchase(AnalyticsEvents::PurchaseBuy, productId, PriceAsDecimal(item->baseCost),
                           AnalyticsEvents::PurchaseCurrency);
  }
  SFXManager::PlaySFX(SFXFile::treasure_chest_01);
  app->DispatchEvent(AppEvent::ClaimReward, {rewardItems});
}

void UIFrontEndShop::LoadNativeAd() {
  AdManager::GetNativeContents(m_nativeContent);
  if (m_nativeContent.empty() || !m_nativeAdContainer) return;
  m_nativeAdContainer->SetActive(true);
  engine::Templates::Instantiate(m_nativeImageTemplate, m_nativeAdContainer.get());
}

}  // namespace Pelleron
