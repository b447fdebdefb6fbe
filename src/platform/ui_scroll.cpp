/*
 * Turns pointer drags and requested positions into anchored positions of a content object. The
 * scroll view keeps no position of its own: it measures the content against the viewport each time
 * and moves it by the difference. The pager instead owns an offset, which drags change directly
 * and a snap eases over several updates; the layout step then places the pages from it. Ending a
 * drag always starts a snap, and the page is reported only when a snap completes.
 */
#include "platform/ui_scroll.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas_group.h"
#include "platform/time.h"

namespace engine {
namespace {

// A screen-pixel drag in the units of the transform's space.
Vector2 DragInUnits(const Transform& space, const Vector2& pixels) {
  const Vector3 scale = space.lossyScale();
  // At a scale of 2, a drag of 30 pixels is 15 units. An axis scaled to zero gives no movement
  // rather than a division by zero.
  return {scale.x == 0 ? 0 : pixels.x / scale.x, scale.y == 0 ? 0 : pixels.y / scale.y};
}

}  // namespace

// --- ScrollRect ------------------------------------------------------------------------------

Transform* ScrollRect::viewTransform() const {
  if (viewport) return &viewport->transform();
  return gameObject() ? &transform() : nullptr;
}

bool ScrollRect::Bounds(Rect* contentRect, Rect* viewRect) const {
  Transform* view = viewTransform();
  if (!view || !content) return false;
  const auto corners = content->transform().GetWorldCorners();
  // Opposite corners may come out swapped when the content is mirrored against the view, so the
  // rectangle is built from their minimum and absolute difference, which keeps its size from going
  // negative.
  const Vector3 low = view->InverseTransformPoint(corners[0]);
  const Vector3 high = view->InverseTransformPoint(corners[2]);
  *contentRect = {std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x), std::fabs(high.y - low.y)};
  *viewRect = view->rect();
  return true;
}

Vector2 ScrollRect::normalizedPosition() const {
  Rect c, v;
  if (!Bounds(&c, &v)) return {};
  // With content 300 wide in a view of 100, 200 is hidden; a content edge 50 left of the view's
  // edge reads 50 / 200 = 0.25.
  const float hiddenX = c.width - v.width, hiddenY = c.height - v.height;
  return {hiddenX > 0 ? (v.x - c.x) / hiddenX : 0, hiddenY > 0 ? (v.y - c.y) / hiddenY : 0};
}

void ScrollRect::SetNormalizedPosition(const Vector2& position) {
  SetAxis(0, position.x);
  SetAxis(1, position.y);
}

void ScrollRect::SetAxis(int axis, float value) {
  Rect c, v;
  // A NaN or infinite value is dropped here, before it can reach the content's anchored position.
  if (!std::isfinite(value) || !Bounds(&c, &v)) return;
  const float hidden = axis == 0 ? c.width - v.width : c.height - v.height;
  if (hidden <= 0) return;
  const float current = axis == 0 ? c.x : c.y;
  // The reverse of normalizedPosition: with 200 hidden and the view's edge at 0, a value of 0.25
  // wants the content's edge at -50.
  const float wanted = (axis == 0 ? v.x : v.y) - Clamp01(value) * hidden;
  // The content moves in the viewport's units; its own parent's units may differ in scale.
  const Vector3 viewScale = viewTransform()->lossyScale();
  const Transform* contentParent = content->transform().parent();
  const Vector3 parentScale = contentParent ? contentParent->lossyScale() : Vector3{1, 1, 1};
  // With the view at scale 2 and the parent at scale 1, a move of 10 view units is 20 parent
  // units.
  const float ratio = axis == 0 ? (parentScale.x == 0 ? 0 : viewScale.x / parentScale.x)
                                : (parentScale.y == 0 ? 0 : viewScale.y / parentScale.y);
  // The difference is added to the present anchored position, so the content's anchors and pivot
  // need not be known, and the other axis stays as it was.
  Vector2 anchored = content->transform().anchoredPosition();
  (axis == 0 ? anchored.x : anchored.y) += (wanted - current) * ratio;
  content->transform().SetAnchoredPosition(anchored);
}

void ScrollRect::OnBeginDrag(PointerEventData& /*event*/) {}

void ScrollRect::OnDrag(PointerEventData& event) {
  Rect c, v;
  if (!Bounds(&c, &v)) return;
  const Vector2 move = DragInUnits(*viewTransform(), event.delta);
  // Dragging the content right shows more of its left: the normalized position falls.
  const Vector2 now = normalizedPosition();
  // A drag of 20 units with 200 hidden changes the position by 0.1. The hidden size is tested
  // before dividing by it, and SetAxis clamps the result at the ends.
  const float hiddenX = c.width - v.width, hiddenY = c.height - v.height;
  if (horizontal && hiddenX > 0) SetAxis(0, now.x - move.x / hiddenX);
  if (vertical && hiddenY > 0) SetAxis(1, now.y - move.y / hiddenY);
}

void ScrollRect::OnEndDrag(PointerEventData& /*event*/) {}

// --- SwipePager ------------------------------------------------------------------------------

SceneObject* SwipePager::contentObject() const { return content ? content.get() : gameObject(); }

int SwipePager::pageCount() const {
  SceneObject* c = contentObject();
  return c ? static_cast<int>(c->childCount()) : 0;
}

float SwipePager::pageWidth() const { return gameObject() ? transform().rect().width : 0; }

void SwipePager::SnapTo(int page) {
  const int count = pageCount();
  // Without pages the upper bound is 0, so the snap still runs and reports page 0.
  m_targetPage = std::clamp(page, 0, std::max(0, count - 1));
  // Starting from the present offset lets a snap replace a running one without a jump. The
  // replaced page is then never reported.
  m_snapFrom = m_offset;
  m_snapElapsed = 0;
  m_snapping = true;
}

void SwipePager::HideAllPages() {
  SceneObject* c = contentObject();
  if (!c) return;
  for (SceneObject* page : c->children())
    if (auto* group = page->GetComponent<CanvasGroup>()) {
      group->SetAlpha(0);
      group->SetInteractable(false);
      group->blocksRaycasts = false;
    }
}

void SwipePager::LayoutPages() {
  SceneObject* c = contentObject();
  if (!c) return;
  const Rect own = transform().rect();
  const std::vector<SceneObject*> pages = c->children();
  for (size_t i = 0; i < pages.size(); ++i) {
    Transform& t = pages[i]->transform();
    t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    t.SetPivot({0.5f, 0.5f});
    t.SetSizeDelta({own.width, own.height});
    // Pages sit in the content's space; the content itself moves when it is not the pager.
    const float shift = c == gameObject() ? m_offset : 0;
    // With pages 400 wide and an offset of 400, page 1 lands at 0. When the pager is its own
    // content, the offset is taken off each page, because moving the content would move the pager
    // itself.
    t.SetAnchoredPosition({static_cast<float>(i) * own.width - shift, 0});
  }
  if (c != gameObject()) c->transform().SetAnchoredPosition({-m_offset, c->transform().anchoredPosition().y});
}

void SwipePager::Update() {
  if (m_snapping) {
    m_snapElapsed += Time::unscaledDeltaTime();
    const float t = Clamp01(m_snapElapsed / kSnapSeconds);
    // Fast at first and slow at the end: halfway through the time, 1 - 0.125 = 0.875 of the
    // distance is covered.
    const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
    // Worked out again at each update, so a pager resized during the snap still ends on a whole
    // page.
    const float target = static_cast<float>(m_targetPage) * pageWidth();
    m_offset = m_snapFrom + (target - m_snapFrom) * eased;
    if (t >= 1) {
      m_offset = target;
      m_snapping = false;
      // The state and layout are settled before the event, so a handler sees the new page and may
      // call SnapTo; returning straight after leaves that new snap untouched.
      m_currentPage = m_targetPage;
      LayoutPages();
      onPageChanged.Invoke(m_currentPage);
      return;
    }
  }
  LayoutPages();
}

void SwipePager::OnBeginDrag(PointerEventData& /*event*/) {
  // A drag takes over from a running snap. The current page is still the last one settled on, so
  // the drag counts from there and not from the page the snap was heading for.
  m_snapping = false;
  m_dragStartPage = m_currentPage;
}

void SwipePager::OnDrag(PointerEventData& event) {
  const float width = pageWidth();
  const float move = DragInUnits(transform(), event.delta).x;
  // Dragging left raises the offset. Three pages of 400 allow 0 to 800, and no pages allow only 0.
  m_offset = std::clamp(m_offset - move, 0.0f, std::max(0, pageCount() - 1) * width);
  LayoutPages();
}

void SwipePager::OnEndDrag(PointerEventData& /*event*/) {
  // However far the drag went, it moves one page at most.
  const float moved = m_offset - static_cast<float>(m_dragStartPage) * pageWidth();
  // For a width of 400 the threshold is 40: from page 1 at 400, ending at 450 goes to page 2,
  // while 430 settles back on page 1. SnapTo clamps a step past either end.
  const float threshold = kSwipeShare * pageWidth();
  int page = m_dragStartPage;
  if (moved > threshold) page += 1;
  if (moved < -threshold) page -= 1;
  SnapTo(page);
}

}  // namespace engine
