/*
 * Derives the borders and edge midpoints from a size centred on the origin: width 8 and height 10
 * give left -4, right 4, top 5 and bottom -5.
 */
#include "ingame/world_info.h"

namespace Pelleron {

void WorldInfo::Init(engine::SceneObject* worldContainer, float width, float height) {
  top = height / 2;
  bottom = -height / 2;
  left = -width / 2;
  right = width / 2;
  StartingPosition = {0, 0, 0};
  TopPosition = {0, top, 0};
  BottomPosition = {0, bottom, 0};
  LeftPosition = {left, 0, 0};
  RightPosition = {right, 0, 0};
  container = worldContainer;
}

}  // namespace Pelleron
