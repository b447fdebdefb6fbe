#pragma once
// What the original set up in its editor, built in code: the scan table of classes, the scenes
// and templates, and the start-up hooks of the program.
namespace Pelleron::Content {

// Registers everything once per process; later calls do nothing.
void RegisterAll();

}  // namespace Pelleron::Content
