#pragma once
// The device screen in pixels (portrait phone by default).
namespace engine {

class Screen {
 public:
  static int width() { return s_width; }
  static int height() { return s_height; }
  static void SetResolution(int width, int height) {
    s_width = width;
    s_height = height;
  }
  static float aspect() { return s_height == 0 ? 1.0f : static_cast<float>(s_width) / static_cast<float>(s_height); }

 private:
  static inline int s_width = 720;
  static inline int s_height = 1280;
};

}  // namespace engine
