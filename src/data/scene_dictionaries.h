#pragma once
// Name-keyed tables of scene objects and text components that templates fill, in the order they
// were filled.
#include "platform/object.h"
#include "platform/scene_object.h"
#include "platform/text.h"
#include "utility/ordered_dictionary.h"

namespace Pelleron {

using DictionarySceneObject = OrderedDictionary<engine::Ref<engine::SceneObject>>;
using DictionaryText = OrderedDictionary<engine::Ref<engine::SdfText>>;

}  // namespace Pelleron
