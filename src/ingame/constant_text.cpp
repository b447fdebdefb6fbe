/*
 * Turns the fixed list of praise keys into one random pick.
 */
#include "ingame/constant_text.h"

#include "utility/rng.h"

namespace Pelleron {

std::string ConstantText::RandomPositiveQuip() { return EnumerableHelper::Random(PositiveQuips); }

}  // namespace Pelleron
