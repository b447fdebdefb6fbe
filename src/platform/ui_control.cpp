/*
 * Works out the state of a control from its flags, the groups above and the selection, and turns
 * each change into a tint. Events lead to Refresh, which calls DoStateTransition only when the
 * state differs from the last one seen. A fade puts the control on a shared list that UpdateAll
 * advances once a frame and prunes. Slider changes go through Set, which constrains the value,
 * moves the visuals and then tells the listeners.
 */
#include "platform/ui_control.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "platform/canvas_group.h"
#include "platform/event_system.h"
#include "platform/log.h"
#include "platform/time.h"

namespace engine {
namespace {

// Controls whose tint is fading, in the order their fades began; dead handles are dropped by the pass.
std::vector<Ref<UIControl>>& Fading() {
  // Allocated once and never deleted, so no handle in it is destroyed at program exit; a reset
  // only empties it.
  static std::vector<Ref<UIControl>>* list = [] {
    auto* l = new std::vector<Ref<UIControl>>;
    Engine::AddResetHook(ResetStep::UserInterface, [] { Fading().clear(); });
    return l;
  }();
  return *list;
}

// Asks by name instead of keeping a flag, so the pass is added again if the engine has dropped its
// systems.
void InstallPass() {
  if (!Engine::HasSystem("ui-controls")) Engine::AddSystem(FrameStep::Animation, "ui-controls", UIControl::UpdateAll);
}

// Alpha is scaled as well: a multiplier of 1.5 turns the default disabled colour (0.78 grey, alpha
// 0.5) into white with alpha 0.75.
Color Scaled(const Color& c, float m) {
  return {Clamp01(c.r * m), Clamp01(c.g * m), Clamp01(c.b * m), Clamp01(c.a * m)};
}

std::string Number(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

Color Mix(const Color& a, const Color& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace

const char* ToString(SelectionState state) {
  switch (state) {
    case SelectionState::Normal: return "Normal";
    case SelectionState::Highlighted: return "Highlighted";
    case SelectionState::Pressed: return "Pressed";
    case SelectionState::Selected: return "Selected";
    case SelectionState::Disabled: return "Disabled";
  }
  return "Normal";
}

Color ColorBlock::ColorOf(SelectionState state) const {
  switch (state) {
    case SelectionState::Normal: return normalColor;
    case SelectionState::Highlighted: return highlightedColor;
    case SelectionState::Pressed: return pressedColor;
    case SelectionState::Selected: return selectedColor;
    case SelectionState::Disabled: return disabledColor;
  }
  return normalColor;
}

// --- UIControl -----------------------------------------------------------------------------

UIControl::UIControl(const UIControl& other)
    : SceneComponent(other),
      IPointerDownHandler(other),
      IPointerUpHandler(other),
      CanvasGroupListener(other),
      colors(other.colors),
      targetGraphic(other.targetGraphic),
      m_interactable(other.m_interactable) {}

void UIControl::SetInteractable(bool interactable) {
  if (m_interactable == interactable) return;
  m_interactable = interactable;
  // The flag is already off here, so a refresh caused by the deselection reads Disabled and the
  // Refresh below finds nothing new.
  if (!interactable && EventSystem::currentSelectedGameObject() == gameObject())
    EventSystem::SetSelectedGameObject(nullptr);
  if (isActiveAndEnabled()) Refresh(TransitionSpeed::Faded);
}

bool UIControl::IsInteractable() const {
  return m_interactable && CanvasGroup::AllowsInteraction(gameObject());
}

// The order is the priority: a pressed control that is also selected reads Pressed, and one that
// may not be used reads Disabled whatever else holds.
SelectionState UIControl::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (m_pointerDown) return SelectionState::Pressed;
  if (gameObject() && EventSystem::currentSelectedGameObject() == gameObject()) return SelectionState::Selected;
  return SelectionState::Normal;
}

void UIControl::OnPointerDown(PointerEventData& /*event*/) {
  if (!IsInteractable()) return;
  m_pointerDown = true;
  Refresh(TransitionSpeed::Faded);
}

// Does not ask for IsInteractable: a control turned off during a press must still forget it, or it
// would read Pressed once turned on again.
void UIControl::OnPointerUp(PointerEventData& /*event*/) {
  if (!m_pointerDown) return;
  m_pointerDown = false;
  Refresh(TransitionSpeed::Faded);
}

void UIControl::Awake() {
  if (!targetGraphic && gameObject()) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void UIControl::OnEnable() {
  // Forgetting the state makes Refresh run a transition even when the state is the same as before.
  m_hasState = false;
  Refresh(TransitionSpeed::Instant);
}

// The press is dropped so that a control hidden under the finger does not come back as Pressed.
void UIControl::OnDisable() {
  std::erase_if(Fading(), [this](const Ref<UIControl>& c) { return !c || c.get() == this; });
  m_pointerDown = false;
  m_hasState = false;
}

void UIControl::Refresh(TransitionSpeed speed) {
  if (!isActiveAndEnabled()) return;
  SelectionState state = currentSelectionState();
  if (m_hasState && state == m_state) return;
  // Stored before the transition runs, so a Refresh made from inside an override compares with the
  // new state and does not repeat it.
  m_hasState = true;
  m_state = state;
  DoStateTransition(state, speed == TransitionSpeed::Instant);
}

void UIControl::DoStateTransition(SelectionState state, bool instant) {
  Color target = Scaled(colors.ColorOf(state), colors.colorMultiplier);
  if (instant || !(colors.fadeDuration > 0)) {
    m_tint = m_fadeFrom = m_fadeTo = target;
    m_fadeDuration = 0;
    return;
  }
  // Starts from the tint shown now, so a redirected fade does not jump: halfway from 1 to 0.78 it
  // goes on from 0.89, and takes the full duration again.
  m_fadeFrom = m_tint;
  m_fadeTo = target;
  m_fadeStart = Time::realtimeSinceStartup();
  // A duration above 0 marks a fade under way, which is already listed; this must be tested before
  // the new duration is stored.
  if (m_fadeDuration <= 0) {
    InstallPass();
    Fading().emplace_back(this);
  }
  m_fadeDuration = colors.fadeDuration;
}

void UIControl::AdvanceFade() {
  if (m_fadeDuration <= 0) return;
  // With 0.03 s gone of 0.1 s, t is 0.3 and a channel going from 1 to 0.78 stands at 0.934.
  float t = static_cast<float>((Time::realtimeSinceStartup() - m_fadeStart) / m_fadeDuration);
  if (t >= 1) {
    m_tint = m_fadeTo;
    m_fadeDuration = 0;
  } else {
    m_tint = Mix(m_fadeFrom, m_fadeTo, t);
  }
}

void UIControl::UpdateAll() {
  // Advancing a fade calls nothing else, so the list cannot change under the walk.
  for (const Ref<UIControl>& c : Fading())
    if (c && c->isActiveAndEnabled()) c->AdvanceFade();
  // Erased after the walk, since erasing within it would invalidate the iterator. Inactive
  // controls can go: enabling sets their tint at once.
  std::erase_if(Fading(), [](const Ref<UIControl>& c) { return !c || !c->isActiveAndEnabled() || c->m_fadeDuration <= 0; });
}

// --- Button --------------------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData& /*event*/) { Press(); }

// Pointer clicks come through here too, so a control turned off between press and release gives no
// click.
void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// --- Slider --------------------------------------------------------------------------------

float Slider::Constrain(float value) const {
  // Sorted because a range may run downwards: with minimum 10 and maximum 0, a value of 12 becomes
  // 10.
  float lo = std::min(m_minValue, m_maxValue), hi = std::max(m_minValue, m_maxValue);
  float v = Clamp(value, lo, hi);
  // Halves go to the even neighbour, as the rounding of colours does.
  if (m_wholeNumbers) v = std::nearbyint(v);
  return v;
}

void Slider::Set(float value, Notify notify) {
  // Tested before the clamp: NaN differs from itself and would pass for a change every time.
  if (!std::isfinite(value)) {
    Log::Error("Slider " + name() + ": the value " + Number(value) + " is not a finite number; it stays " +
               Number(m_value));
    return;
  }
  float v = Constrain(value);
  if (v == m_value) return;
  m_value = v;
  UpdateVisuals();
  // Raised last, so a listener sees the new value and visuals and may set the value again.
  if (notify == Notify::Yes) onValueChanged.Invoke(v);
}

void Slider::SetValue(float value) { Set(value, Notify::Yes); }
void Slider::SetValueWithoutNotify(float value) { Set(value, Notify::No); }

// Holds for a downward range too: from 10 to 0, a value of 4 gives -6 / -10 = 0.6. Equal limits
// would divide by zero.
float Slider::normalizedValue() const {
  if (m_minValue == m_maxValue) return 0;
  return Clamp01((m_value - m_minValue) / (m_maxValue - m_minValue));
}

void Slider::SetNormalizedValue(float normalized) {
  if (!std::isfinite(normalized)) {
    // Passed on unclamped, as clamping would turn infinity into a valid 1.
    Set(normalized, Notify::Yes);  // refused with its error line
    return;
  }
  Set(m_minValue + (m_maxValue - m_minValue) * Clamp01(normalized), Notify::Yes);
}

void Slider::SetMinValue(float value) {
  if (!std::isfinite(value)) {
    Log::Error("Slider " + name() + ": the minimum " + Number(value) + " is not a finite number");
    return;
  }
  m_minValue = value;
  Set(m_value, Notify::Yes);
  // Set returns early when the value stays, yet its place has moved: 5 in 0 to 10 sits at 0.5, and
  // at 0.75 once the minimum is -10.
  UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
  if (!std::isfinite(value)) {
    Log::Error("Slider " + name() + ": the maximum " + Number(value) + " is not a finite number");
    return;
  }
  m_maxValue = value;
  Set(m_value, Notify::Yes);
  UpdateVisuals();
}

// Needs no redraw of its own: the range is the same, so the handle moves only if rounding changes
// the value, and Set sees to that.
void Slider::SetWholeNumbers(bool whole) {
  m_wholeNumbers = whole;
  Set(m_value, Notify::Yes);
}

void Slider::OnPointerDown(PointerEventData& event) {
  UIControl::OnPointerDown(event);
  // Asked again because the base ignores a refused press without reporting it.
  if (IsInteractable()) SetFromScreenPoint(event.position);
}

// Checked at each event, so turning the slider off during a drag freezes its value.
void Slider::OnDrag(PointerEventData& event) {
  if (IsInteractable()) SetFromScreenPoint(event.position);
}

void Slider::SetFromScreenPoint(const Vector2& screen) {
  if (!gameObject()) return;
  Vector2 local;
  if (!EventSystem::ScreenPointToLocal(transform(), screen, &local)) return;
  Rect r = transform().rect();
  if (!(r.width > 0)) return;
  // With a left edge of -100 and a width of 200, a local x of 50 gives 0.75; points past either
  // end are clamped to it.
  SetNormalizedValue((local.x - r.x) / r.width);
}

// Only the horizontal anchors change; the vertical ones are read back and kept. A fill or handle
// that is unset or destroyed is passed over.
void Slider::UpdateVisuals() {
  float n = normalizedValue();
  if (SceneObject* fill = fillRect.get()) {
    Transform& t = fill->transform();
    t.SetAnchors({0, t.anchorMin().y}, {n, t.anchorMax().y});
  }
  if (SceneObject* handle = handleRect.get()) {
    Transform& t = handle->transform();
    t.SetAnchors({n, t.anchorMin().y}, {n, t.anchorMax().y});
  }
}

}  // namespace engine
