#pragma once
// Debug text drawn over the screen. Headless it is recorded, so it can be looked at.
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {

struct DebugLabel {
  Rect rect;
  std::string text;
  int fontSize = 0;
  Color color;
};

class DebugGui {
 public:
  static void Label(const Rect& rect, const std::string& text, int fontSize, const Color& color) {
    s_labels.push_back(DebugLabel{rect, text, fontSize, color});
  }
  // The labels drawn since the last call.
  static std::vector<DebugLabel> Take() {
    std::vector<DebugLabel> out;
    out.swap(s_labels);
    return out;
  }

 private:
  static inline std::vector<DebugLabel> s_labels;
};

}  // namespace engine
