/*
 * Sizes a vertical list from its row template's height, measured on a temporary prototype, so no
 * row has to exist yet.
 */
#include "frontend/list_size.h"

#include <memory>

#include "platform/templates.h"

namespace Pelleron {

float TemplateHeight(const std::string& templateName) {
  std::unique_ptr<engine::SceneObject> holder = engine::Templates::BuildPrototype(templateName);
  if (!holder || holder->children().empty()) return 0;
  return holder->children().front()->transform().rect().height;
}

void SizeListToRows(engine::Transform& list, float spacing, const std::string& templateName, size_t rows) {
  // Three rows 100 high and 10 apart give (100 + 10) x 3 + 10 = 340.
  const float height = (TemplateHeight(templateName) + spacing) * static_cast<float>(rows) + spacing;
  list.SetSizeWithCurrentAnchors(engine::Transform::Axis::Vertical, height);
  engine::LayoutGroup::ForceRebuild(list);
}

}  // namespace Pelleron
