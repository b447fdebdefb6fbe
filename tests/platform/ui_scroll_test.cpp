/*
 * Tests ScrollRect and SwipePager by calling their drag handlers directly with hand-made events,
 * so no canvas or pointer is involved. Each fixture builds a small tree whose sizes make the
 * expected positions easy to work out. The scroll tests read the content's anchored position right
 * after a call. The pager tests must let time run first, because a snap moves over several frames
 * and reports its page at the end.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/canvas_group.h"
#include "platform/engine.h"
#include "platform/testing/harness.h"
#include "platform/time.h"
#include "platform/ui_scroll.h"

using namespace engine;

namespace {

PointerEventData DragBy(Vector2 delta) {
  PointerEventData event;
  event.delta = delta;
  return event;
}

// Plays a whole gesture in the order begin, drag, end, with the full distance in one drag event.
// The target must implement all three interfaces, because begin and end are reached by casting
// from the drag handler.
void Drag(IDragHandler& target, Vector2 delta) {
  auto* begin = dynamic_cast<IBeginDragHandler*>(&target);
  auto* end = dynamic_cast<IEndDragHandler*>(&target);
  PointerEventData event = DragBy(delta);
  begin->OnBeginDrag(event);
  target.OnDrag(event);
  end->OnEndDrag(event);
}

class ScrollRectTest : public ::testing::Test {
 protected:
  // A 200 x 100 view over a 200 x 400 list whose top starts at the view's top.
  void SetUp() override {
    SceneObject* view = SceneObject::Create("view");
    view->transform().SetSizeDelta({200, 100});
    scroll = view->AddComponent<ScrollRect>();
    list = SceneObject::Create("list", view);
    // With the pivot at the top edge, the anchored y is the height of the list's top above the
    // view's centre. The view is 100 high, so 50 puts both tops together, and the 300 hidden units
    // put the far end at 350.
    list->transform().SetPivot({0.5f, 1});
    list->transform().SetSizeDelta({200, 400});
    list->transform().SetAnchoredPosition({0, 50});
    scroll->content = list;
  }
  engine::testing::Harness harness;
  ScrollRect* scroll = nullptr;
  SceneObject* list = nullptr;
};

TEST_F(ScrollRectTest, VerticalOneIsTheTopAndAContentThatFitsReadsZero) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);  // as wide as the view
  struct Case {
    float set;
    float anchoredY;
    float reads;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Halfway is 50 + 300 / 2 = 200, and -3 and 4 are clamped to the ends. NaN leaves the list where
  // it was, so its row has to follow one that ends at 50.
  const Case cases[] = {{0, 350, 0}, {0.5f, 200, 0.5f}, {1, 50, 1}, {-3, 350, 0}, {4, 50, 1}, {nan, 50, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    scroll->SetVerticalNormalizedPosition(c.set);
    EXPECT_NEAR(list->transform().anchoredPosition().y, c.anchoredY, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.reads, 1e-4f);
  }
}

TEST_F(ScrollRectTest, DragsMoveTheContentWithinItsEnds) {
  struct Case {
    const char* name;
    float viewScale;
    Vector2 delta;
    float anchoredY;
  };
  // From the top at 50, a drag of 60 up gives 110, and 1000 stops at the end, 350. Deltas are
  // screen pixels: on a view scaled by 2, 60 pixels are 30 units of the list, hence 80.
  const Case cases[] = {
      {"up a little", 1, {0, 60}, 110},
      {"up past the end", 1, {0, 1000}, 350},
      {"down past the top", 1, {0, -1000}, 50},
      {"sideways on a vertical list", 1, {80, 0}, 50},
      {"pixels on a view drawn twice as large", 2, {0, 60}, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the top before each case, since the rows are independent and count from 50.
    scroll->SetVerticalNormalizedPosition(1);
    scroll->transform().SetLocalScale({c.viewScale, c.viewScale, 1});
    Drag(*scroll, c.delta);
    EXPECT_NEAR(list->transform().anchoredPosition().y, c.anchoredY, 1e-3f);
    EXPECT_NEAR(list->transform().anchoredPosition().x, 0, 1e-3f);
  }
}

class SwipePagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject* root = SceneObject::Create("pager");
    root->transform().SetSizeDelta({720, 1280});
    pager = root->AddComponent<SwipePager>();
    content = SceneObject::Create("content", root);
    for (int i = 0; i < 3; ++i) {
      SceneObject* page = SceneObject::Create("page" + std::to_string(i), content);
      page->AddComponent<CanvasGroup>();
      pages.push_back(page);
    }
    pager->content = content;
    pager->onPageChanged.AddListener([this](int page) { reports.push_back(page); });
    // The settle counts real time: a paused game still snaps.
    Time::SetTimeScale(0);
    // One frame for the pager to lay out its pages; the first test expects them side by side and
    // as wide as the pager without any further step.
    harness.Step();
  }
  // The extra 0.05 s carries the run past the frame in which the snap ends and the report is made.
  void Settle() { harness.RunFor(SwipePager::kSnapSeconds + 0.05f); }

  engine::testing::Harness harness;
  SwipePager* pager = nullptr;
  SceneObject* content = nullptr;
  std::vector<SceneObject*> pages;
  std::vector<int> reports;
};

TEST_F(SwipePagerTest, SnapSettlesOverRealTimeThenReportsAlsoTheCurrentPage) {
  EXPECT_EQ(pages[1]->transform().anchoredPosition(), Vector2(720, 0));
  EXPECT_EQ(pages[2]->transform().rect().width, 720);
  pager->SnapTo(2);
  harness.RunFor(SwipePager::kSnapSeconds / 2);
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(pager->isSnapping());
  Settle();
  EXPECT_EQ(reports, (std::vector<int>{2}));
  EXPECT_EQ(pager->currentPage(), 2);
  EXPECT_EQ(content->transform().anchoredPosition().x, -1440);

  pager->SnapTo(2);
  // Replaces the snap just started, so the two calls together give one report. That report comes
  // even though page 2 was already current.
  pager->SnapTo(9);  // past the last page: the last
  Settle();
  EXPECT_EQ(reports, (std::vector<int>{2, 2}));
}

TEST_F(SwipePagerTest, ADragMovesOnePageAtMost) {
  struct Case {
    const char* name;
    int from;
    float dx;
    int to;
  };
  // 5000 pixels are almost seven pages of 720, yet the pager moves by one. A short drag, or one
  // past the first page, snaps back to where it began and still reports that page.
  const Case cases[] = {
      {"a swipe right goes back a page", 2, 200, 1},
      {"a long swipe still goes one page", 2, 5000, 1},
      {"a swipe left goes on a page", 0, -200, 1},
      {"a short drag stays", 1, 30, 1},
      {"no page before the first", 0, 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pager->SnapTo(c.from);
    Settle();
    // The SnapTo that sets up the case has reported as well, and that entry must not count.
    reports.clear();
    Drag(*pager, {c.dx, 0});
    Settle();
    EXPECT_EQ(reports, (std::vector<int>{c.to}));
    EXPECT_EQ(content->transform().anchoredPosition().x, -720.0f * static_cast<float>(c.to));
  }
}

// All three settings matter: a group at alpha 0 would still take taps if it stayed interactable
// and kept blocking raycasts.
TEST_F(SwipePagerTest, HideAllPagesHidesEveryPageGroup) {
  pager->HideAllPages();
  for (SceneObject* page : pages) {
    auto* group = page->GetComponent<CanvasGroup>();
    EXPECT_EQ(group->alpha(), 0);
    EXPECT_FALSE(group->interactable());
    EXPECT_FALSE(group->blocksRaycasts);
  }
}

}  // namespace
