#pragma once
// The front end's lists size themselves to their rows: (row height + spacing) x rows + spacing.
#include <string>

#include "platform/layout_group.h"

namespace Pelleron {

// The height of the template's root, read from a copy that is never made live; 0 (with the
// template's error line) for a template not registered.
float TemplateHeight(const std::string& templateName);

// Sets the list's vertical size for `rows` rows of the template `spacing` apart and lays it out now.
void SizeListToRows(engine::Transform& list, float spacing, const std::string& templateName, size_t rows);

}  // namespace Pelleron
