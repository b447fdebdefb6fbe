#pragma once
// The pelleron program: parses the command line, boots the game headless and runs its frames.
namespace Pelleron::Content {

int RunProgram(int argc, char** argv);

}  // namespace Pelleron::Content
