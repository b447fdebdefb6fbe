#pragma once
// A 3D box collider as a size only: nothing simulates 3D bodies here, but user-interface objects
// that other systems hit-test by their box keep its size in step with their rectangle.
#include <cmath>

#include "platform/log.h"
#include "platform/scene_component.h"
#include "platform/math.h"

namespace engine {

class BoxCollider : public ComponentBase<BoxCollider> {
 public:
  Vector3 size() const { return m_size; }
  // A size that is not a finite number is refused with an error line.
  void SetSize(const Vector3& size) {
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(size.z)) {
      Log::Error("BoxCollider on " + name() + ": size is not a finite number, kept");
      return;
    }
    m_size = size;
  }

 private:
  Vector3 m_size{1, 1, 1};
};

}  // namespace engine
