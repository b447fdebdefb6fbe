#pragma once
// Pressable user-interface controls: the shared base (interactable through the canvas groups
// above, a state with a colour tint that fades on real time), the button and the slider.
// Interactable here means the control's own flag and every canvas group above allowing it; a
// change of either, of the press or of the selection reaches the control at once and gives it
// one DoStateTransition.
#include <string>

#include "platform/canvas_group.h"
#include "platform/control_event.h"
#include "platform/engine.h"
#include "platform/graphic.h"
#include "platform/pointer_events.h"

namespace engine {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
const char* ToString(SelectionState state);

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  // Real seconds of the fade from one state's colour to the next.
  float fadeDuration = 0.1f;

  Color ColorOf(SelectionState state) const;
};

class UIControl : public SceneComponent,
                  public IPointerDownHandler,
                  public IPointerUpHandler,
                  public CanvasGroupListener {
 public:
  UIControl() = default;
  UIControl(const UIControl& other);

  // The control's own flag.
  bool interactable() const { return m_interactable; }
  void SetInteractable(bool interactable);
  // The own flag and every canvas group above allowing interaction.
  bool IsInteractable() const;

  SelectionState currentSelectionState() const;
  // The tint the target graphic is drawn with now (its own colour times this).
  Color tintColor() const { return m_tint; }

  ColorBlock colors;
  Ref<Graphic> targetGraphic;

  // A group above changed, or the selection: the state is read again now.
  void OnCanvasGroupChanged() override { RefreshState(); }
  // Moved under other groups: the same.
  void OnTransformParentChanged() override { RefreshState(); }
  void RefreshState() { Refresh(TransitionSpeed::Faded); }

  void OnPointerDown(PointerEventData& event) override;
  void OnPointerUp(PointerEventData& event) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The frame's pass over the colour fades under way.
  static void UpdateAll();

 protected:
  // Runs on every change of state (and once, instant, when the control is enabled). The base
  // tints the target graphic with the colour block's colour of the state.
  virtual void DoStateTransition(SelectionState state, bool instant);

 private:
  enum class TransitionSpeed { Instant, Faded };
  void Refresh(TransitionSpeed speed);
  void AdvanceFade();

  bool m_interactable = true;
  bool m_pointerDown = false;
  bool m_hasState = false;
  SelectionState m_state = SelectionState::Normal;
  Color m_tint = Color::white();
  Color m_fadeFrom = Color::white();
  Color m_fadeTo = Color::white();
  double m_fadeStart = 0;
  float m_fadeDuration = 0;
};

class Button : public ComponentBase<Button, UIControl>, public IPointerClickHandler {
 public:
  ControlEvent<> onClick{"Button.onClick"};

  // A tap released on the button: the click, when the button is active and interactable.
  void OnPointerClick(PointerEventData& event) override;
  // The same click from code (the test driver, the scripted player).
  void Press();
};

// A horizontal slider from left (minValue) to right (maxValue). The fill object, when set, is
// stretched from the left edge to the value; the handle object is anchored at the value.
class Slider : public ComponentBase<Slider, UIControl>, public IDragHandler {
 public:
  ControlEvent<float> onValueChanged{"Slider.onValueChanged"};
  Ref<SceneObject> fillRect;
  Ref<SceneObject> handleRect;

  float value() const { return m_value; }
  // Clamped to the range (rounded with whole numbers); raises onValueChanged when it changed.
  // A non-finite value is refused with an error line and the value stays.
  void SetValue(float value);
  // The same without raising anything.
  void SetValueWithoutNotify(float value);
  float normalizedValue() const;
  void SetNormalizedValue(float normalized);

  float minValue() const { return m_minValue; }
  float maxValue() const { return m_maxValue; }
  bool wholeNumbers() const { return m_wholeNumbers; }
  // A new range or rounding takes the value along (clamped, raising onValueChanged on a change).
  void SetMinValue(float value);
  void SetMaxValue(float value);
  void SetWholeNumbers(bool whole);

  // A press sets the value under the finger; a drag follows it.
  void OnPointerDown(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;

 private:
  enum class Notify { Yes, No };
  void Set(float value, Notify notify);
  float Constrain(float value) const;
  void SetFromScreenPoint(const Vector2& screen);
  void UpdateVisuals();

  float m_minValue = 0;
  float m_maxValue = 1;
  bool m_wholeNumbers = false;
  float m_value = 0;
};

}  // namespace engine
