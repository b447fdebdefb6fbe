#include "framework/flexible_grid_layout.h"

#include <cmath>

namespace Pelleron::Core {
namespace {
int CeilDiv(int count, int by) { return static_cast<int>(std::ceil(count / static_cast<float>(by))); }
}  // namespace

void FlexibleGridLayout::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  if (!gameObject()) return;
  const int children = static_cast<int>(gameObject()->childCount());

  if (m_fitType == FitType::UniForm || m_fitType == FitType::Width || m_fitType == FitType::Height) {
    m_fitToX = true;
    m_fitToY = true;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(children))));
    m_rows = side;
    m_cols = side;
  }
  // A zero count gives no grid: leave the cells and children as they are.
  if (m_fitType == FitType::Height || m_fitType == FitType::FixedRows) {
    if (m_rows == 0) return;
    m_cols = CeilDiv(children, m_rows);
  } else if (m_fitType == FitType::Width || m_fitType == FitType::FixedCols) {
    if (m_cols == 0) return;
    m_rows = CeilDiv(children, m_cols);
  }
  if (m_singleRow) m_rows = 1;
  if (m_rows == 0 || m_cols == 0) return;

  const engine::Rect container = transform().rect();
  const float cols = static_cast<float>(m_cols);
  const float rows = static_cast<float>(m_rows);
  // The padding shares are whole-number quotients and the spacing term is twice the spacing over
  // the count: the grids set up in the scenes are sized against exactly this rule.
  const float cellWidth = m_fitToX ? container.width / cols - 2 * m_spacing.x / cols -
                                         static_cast<float>(padding.left / m_cols) -
                                         static_cast<float>(padding.right / m_cols)
                                   : m_cellSize.x;
  const float cellHeight = m_fitToY ? container.height / rows - 2 * m_spacing.y / rows -
                                          static_cast<float>(padding.top / m_rows) -
                                          static_cast<float>(padding.bottom / m_rows)
                                    : m_cellSize.y;
  m_cellSize = {cellWidth, cellHeight};

  const auto& laidOut = rectChildren();
  for (size_t i = 0; i < laidOut.size(); ++i) {
    const int row = static_cast<int>(i) / m_cols;
    const int column = static_cast<int>(i) % m_cols;
    const float x = cellWidth * column + m_spacing.x * column + padding.left;
    const float y = cellHeight * row + m_spacing.y * row + padding.top;
    SetChildAlongAxis(*laidOut[i], 0, x, cellWidth);
    SetChildAlongAxis(*laidOut[i], 1, y, cellHeight);
  }
}

}  // namespace Pelleron::Core
