#pragma once
// A layout group that arranges its children in a grid whose cell size follows the container.
#include "platform/layout_group.h"
#include "platform/math.h"

namespace Pelleron::Core {

class FlexibleGridLayout : public engine::LayoutGroup {
 public:
  enum class FitType { UniForm = 0, Width = 1, Height = 2, FixedRows = 3, FixedCols = 4, FixedGrid = 5 };

  // Set in the scene.
  int m_rows = 0;
  int m_cols = 0;
  engine::Vector2 m_spacing;
  engine::Vector2 m_cellSize;
  FitType m_fitType = FitType::UniForm;
  bool m_singleRow = false;
  bool m_fitToX = false;
  bool m_fitToY = false;

  int rows() const { return m_rows; }
  void SetRows(int rows) { m_rows = rows; }
  int cols() const { return m_cols; }
  void SetCols(int cols) { m_cols = cols; }

  // Sizes the cells and places the children; with no rows or no columns it sizes nothing.
  void CalculateLayoutInputHorizontal() override;

  std::unique_ptr<engine::SceneComponent> Clone() const override {
    return std::make_unique<FlexibleGridLayout>(*this);
  }
};

}  // namespace Pelleron::Core
