#pragma once
// The game's content, built in code: the scan table of classes, the scenes and templates (their
// objects, component values and the references between them), and the start-up hooks.
namespace Pelleron::Content {

// Registers everything once per process; later calls do nothing.
void RegisterAll();

}  // namespace Pelleron::Content
