#include "frontend/list_size.h"

#include <memory>

#include "platform/templates.h"

namespace Pelleron {

float TemplateHeight(const std::string& templateName) {
  std::unique_ptr<engine::SceneObject> holder = engine::Templates::BuildPrototype(templateName);
  if (!holder || holder->children().empty()) return 0;
  return holder->children().front()->transform().rect().height;
}

void SizeListToRows(engine::VerticalLayoutGroup& list, const std::string& templateName, size_t rows) {
  engine::Transform& rect = list.gameObject()->transform();
  const float height = (TemplateHeight(templateName) + list.spacing) * static_cast<float>(rows) + list.spacing;
  rect.SetSizeWithCurrentAnchors(engine::Transform::Axis::Vertical, height);
  engine::LayoutGroup::ForceRebuild(rect);
}

}  // namespace Pelleron
