/*
 * Reuses world objects through one pool per template name and works out positions at the world's
 * borders. Spawn makes a pool on the first request for a name and hands out an instance from it;
 * ReturnFromPool gives the instance back under that name. The pools are given Instantiate to make
 * their instances. The container and the borders are read from WorldInfo at each call.
 */
#include "ingame/ig_world_handler.h"

#include <algorithm>

#include "framework/crc32.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace Pelleron {

using engine::SceneObject;
using engine::Vector3;

SceneObject* IG_WorldHandler::Spawn(SceneObject* templateObject) {
  if (!templateObject) {
    engine::Log::Error("IG_WorldHandler.Spawn: no template");
    return nullptr;
  }
  const std::string& name = templateObject->name();
  // The name alone is the key: templates that share a name share a pool, which is built with the
  // first of them.
  auto it = m_Pools.find(name);
  if (it == m_Pools.end())
    it = m_Pools.emplace(name, std::make_unique<SceneObjectPool>(Core::Crc32::Crc(name), templateObject, &Instantiate)).first;
  return it->second->AllocateObject();
}

void IG_WorldHandler::ReturnFromPool(const std::string& name, SceneObject* obj) {
  auto it = m_Pools.find(name);
  if (it != m_Pools.end()) it->second->FreeObject(obj);
}

SceneObject* IG_WorldHandler::Instantiate(SceneObject* templateObject) {
  if (!templateObject) return nullptr;
  SceneObject* instance = engine::Engine::Instantiate(*templateObject, WorldInfo::container.get());
  instance->transform().SetPosition({0, 0, 0});
  instance->transform().SetEulerAngles({0, 0, 0});
  return instance;
}

Vector3 IG_WorldHandler::ClampWithinX(Vector3 pos, engine::Vector2 anchorSize) {
  // The left limit is applied last and so has the final word. In a world from -5 to 5, an anchor 2
  // wide turns x = 7 into 4. An anchor 12 wide makes the limits cross, at -1 and 1, and the result
  // is 1.
  pos.x = std::min(pos.x, WorldInfo::right - anchorSize.x / 2);
  pos.x = std::max(pos.x, WorldInfo::left + anchorSize.x / 2);
  return pos;
}

void IG_WorldHandler::Place(SceneObject* instance, const ISpriteHelper* size, ScreenSide side, UILocation location) {
  using L = UILocation;
  const bool top = location == L::Top || location == L::TopLeft || location == L::TopRight;
  const bool bottom = location == L::Bottom || location == L::BottomLeft || location == L::BottomRight;
  const bool leftSide = location == L::TopLeft || location == L::Left || location == L::BottomLeft;
  const bool rightSide = location == L::TopRight || location == L::Right || location == L::BottomRight;

  // An axis that no flag touches stays 0: Top sets only y, and Center leaves the object at the
  // origin.
  Vector3 pos{0, 0, 0};
  if (top) pos.y = WorldInfo::top;
  if (bottom) pos.y = WorldInfo::bottom;
  if (leftSide) pos.x = WorldInfo::left;
  if (rightSide) pos.x = WorldInfo::right;

  if (size) {
    const engine::Vector2 s = size->GetWorldSize();
    // On screen the object sits just inside its border, off screen just outside; sideways it is
    // always inside.
    const float inward = side == ScreenSide::OnScreen ? 1.0f : -1.0f;
    // With the top border at 5 and an object 2 high, on screen gives y = 4 and off screen y = 6.
    if (bottom) pos.y += inward * s.y / 2;
    if (top) pos.y -= inward * s.y / 2;
    if (leftSide) pos.x += s.x / 2;
    if (rightSide) pos.x -= s.x / 2;
  }
  instance->transform().SetPosition(pos);
}

}  // namespace Pelleron
