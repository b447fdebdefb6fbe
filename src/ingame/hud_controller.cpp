#include "ingame/hud_controller.h"

namespace Pelleron {}  // namespace Pelleron
