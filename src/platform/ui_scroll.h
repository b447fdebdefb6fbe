#pragma once
// Scroll views and the swipe pager. Both move a content rectangle inside a viewport by drags
// (screen pixels turned into the viewport's units) and stay within it: a scroll view anywhere
// between its ends, a pager on whole pages.
#include "platform/control_event.h"
#include "platform/engine.h"
#include "platform/graphic.h"
#include "platform/pointer_events.h"

namespace engine {

class ScrollRect : public ComponentBase<ScrollRect>, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  // The visible window (none: the scroll view's own object) and what scrolls inside it.
  Ref<SceneObject> viewport;
  Ref<SceneObject> content;
  bool horizontal = true;
  bool vertical = true;

  // Where the content stands, 0..1 on each axis: 0 its left or bottom edge at the viewport's,
  // 1 its right or top edge at the viewport's. An axis whose content fits the viewport reads 0.
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(const Vector2& position);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float value) { SetAxis(0, value); }
  // 1 is the top.
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float value) { SetAxis(1, value); }

  void OnBeginDrag(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;

 private:
  Transform* viewTransform() const;
  // The content's rectangle and the viewport's, both in the viewport's space.
  bool Bounds(Rect* content, Rect* view) const;
  // Sets one axis, clamped to 0..1; an axis whose content fits stays.
  void SetAxis(int axis, float value);
};

// Pages side by side, each the pager's size, the first at the left; the content moves to show
// one. A snap settles over a fixed real time and then reports the page, also when it is the
// page shown already.
class SwipePager : public ComponentBase<SwipePager>, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  // Real seconds a snap takes to settle.
  static constexpr float kSnapSeconds = 0.3f;
  // Share of a page a drag must cover to move to the next or previous page.
  static constexpr float kSwipeShare = 0.1f;

  // The pages are its direct children, in order (none: the pager's own object).
  Ref<SceneObject> content;
  ControlEvent<int> onPageChanged{"Pager page changed"};

  int currentPage() const { return m_currentPage; }
  int pageCount() const;
  bool isSnapping() const { return m_snapping; }
  // Settles on the page (clamped to the pages there are), then raises onPageChanged.
  void SnapTo(int page);
  // Every page's canvas group: transparent, not interactable, blocking no input.
  void HideAllPages();
  // Places the pages and the content for the current offset now.
  void LayoutPages();

  void Update() override;
  void OnBeginDrag(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;

 private:
  SceneObject* contentObject() const;
  float pageWidth() const;

  int m_currentPage = 0;
  // How far the content is moved left, in the pager's units.
  float m_offset = 0;
  bool m_snapping = false;
  int m_targetPage = 0;
  float m_snapFrom = 0;
  float m_snapElapsed = 0;
  int m_dragStartPage = 0;
};

}  // namespace engine
