#pragma once
namespace Pelleron::Content {

// Every scene of the game, by name.
void RegisterScenes();

}  // namespace Pelleron::Content
