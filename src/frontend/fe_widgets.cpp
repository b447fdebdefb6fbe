/*
 * Implements widgets that bind their handlers once, on waking, and take what they need at the time
 * of the call. A tab button's handlers read the stored key and actions when pressed, so an owner
 * can reset and refill the item without binding again. The tab background instead follows an app
 * event, and the particle widget checks its system every frame.
 */
#include "frontend/fe_widgets.h"

#include <stdexcept>

#include "app/app.h"
#include "app/app_events.h"

namespace Pelleron {

// ---------------------------------------------------------------------------------------------
// FE_TabItem

void FE_TabItem::Awake() {
  // Overrides whatever State was set before this item woke, so an owner that wants another state
  // must set it afterwards.
  if (engine::Button* button = ButtonControl()) button->SetInteractable(m_defaultState);
  engine::Ref<FE_TabItem> self(this);
  if (m_NegativeButton) {
    m_NegativeButton->AddOnComplete([self] {
      if (self && self->m_OnNegativePressed) self->m_OnNegativePressed();
    });
  }
  if (m_Button) {
    m_Button->AddOnComplete([self] {
      // Both key and action are read at the press, so changes made by SetKey or RegisterCallback
      // after waking take effect.
      if (self && self->m_OnPressed) self->m_OnPressed(self->m_ButtonKey);
    });
  }
}

// Returns null when no punch button is bound, which callers must check.
engine::Button* FE_TabItem::ButtonControl() {
  if (!m_ButtonCache && m_Button) {
    // The punch button binds its control when it wakes, which may come after this item's.
    m_Button->Init();
    m_ButtonCache = m_Button->button();
  }
  return m_ButtonCache.get();
}

FE_TabItem& FE_TabItem::SetKey(const std::string& key) {
  m_ButtonKey = key;
  return *this;
}

FE_TabItem& FE_TabItem::SetImage(engine::Sprite* sprite) {
  if (m_Image) {
    m_Image->SetSprite(sprite);
    m_Image->gameObject()->SetActive(sprite != nullptr);
  }
  return *this;
}

FE_TabItem& FE_TabItem::SetBackgroundColor(const engine::Color8& color) {
  if (m_Background) m_Background->SetColor(color);
  return *this;
}

FE_TabItem& FE_TabItem::SetCounter(int amount) {
  if (amount > 0 && m_Counter) {
    m_Counter->SetText(std::to_string(amount));
    // The label's parent is the badge, so the whole badge appears, not just the number.
    if (engine::SceneObject* badge = m_Counter->gameObject()->parent()) badge->SetActive(true);
  }
  return *this;
}

FE_TabItem& FE_TabItem::RegisterCallback(std::function<void(const std::string&)> action) {
  // SetKey must therefore come first, and again after each Reset, which empties the key.
  if (m_ButtonKey.empty()) throw std::logic_error("Button does not have an ID");
  if (action) m_OnPressed = std::move(action);
  return *this;
}

FE_TabItem& FE_TabItem::State(bool enable) {
  if (engine::Button* button = ButtonControl()) button->SetInteractable(enable);
  return *this;
}

FE_TabItem& FE_TabItem::NegativeButton(std::function<void()> action) {
  // Has to be tested before the move below, which leaves action in an unspecified state.
  if (m_NegativeButton) m_NegativeButton->gameObject()->SetActive(action != nullptr);
  m_OnNegativePressed = std::move(action);
  return *this;
}

// Leaves the background colour and the counter alone, so an owner reusing the item must set these
// itself.
void FE_TabItem::Reset() {
  State(false);
  SetKey("");
  SetImage(nullptr);
  NegativeButton(nullptr);
  // Cleared directly because RegisterCallback would throw on the key just emptied, and it ignores
  // an empty action anyway.
  m_OnPressed = nullptr;
}

// ---------------------------------------------------------------------------------------------
// FE_TabBullet

void FE_TabBullet::Awake() {
  engine::Ref<FE_TabBullet> self(this);
  m_onChangeWeapon = Core::EventListener([self](const Core::EventArgs& data) {
    if (self) self->OnChangeWeapon(data);
  });
  if (App* app = App::Instance()) app->AddEventListener(UIEvent::OnChangeWeapon, m_onChangeWeapon);
}

void FE_TabBullet::OnDestroy() {
  if (!m_onChangeWeapon) return;
  if (App* app = App::getInstance()) app->RemoveEventListener(UIEvent::OnChangeWeapon, m_onChangeWeapon);
}

void FE_TabBullet::OnChangeWeapon(const Core::EventArgs& data) {
  // A value of another type gives null here instead of an exception, and the look-up then uses an
  // empty key.
  const std::string* key = data.empty() ? nullptr : std::any_cast<std::string>(&data[0]);
  App* app = App::Instance();
  if (!app || !app->GameDB) return;
  const std::shared_ptr<VisualData> visual = app->GameDB->GetVisualData_Visual(key ? *key : std::string());
  // Without visual data the tab keeps the colour it had.
  if (visual) SetBackgroundColor(engine::Color8(visual->color));
}

void FE_TabBullet::SetBackgroundColor(const engine::Color8& color) {
  if (m_Background) m_Background->SetColor(color);
}

// ---------------------------------------------------------------------------------------------
// FE_VFX_Particle

void FE_VFX_Particle::Start() {
  if (!m_Particles) m_Particles = GetComponent<engine::ParticleSystem>();
}

void FE_VFX_Particle::Play(bool withChildren) {
  // A play in the frame its object was activated comes before the start's look-up.
  if (!m_Particles) m_Particles = GetComponent<engine::ParticleSystem>();
  if (m_Particles) m_Particles->Play(withChildren);
}

void FE_VFX_Particle::Update() {
  // Deactivating the object also ends these updates, so the check costs nothing while the effect
  // is idle.
  if (!m_Particles || !m_Particles->isPlaying()) gameObject()->SetActive(false);
}

}  // namespace Pelleron
