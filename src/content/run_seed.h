#pragma once
// A repeatable run: `--seed N` puts every source of chance and time the game reads on the seed and
// the frames, and the run's hash tells at the end whether two runs came out the same.
#include <cstdint>
#include <string>

namespace Pelleron::Content {

// Where the Unix clock of a seeded run starts (2026-01-01 00:00 UTC); it advances with the engine's
// real-time clock, so it starts there again after an engine reset.
constexpr int64_t kSeededUnixStart = 1'767'225'600;

// The game's random source, the new player's id, the Unix clock and the advertising simulation
// (reports on the main thread in step with the frames). An engine reset puts the advertising back
// on its own thread, so a harness seeds again after each restart.
void SeedRun(uint32_t seed);
// Back to device seeds, the system clock and free-running adverts.
void UnseedRun();

// A 64-bit hash of the run's state: the user record in memory, the stored files ("data.dat",
// "general.dat", "playerprefs.json") and every object of the loaded scenes (name, active flag,
// world position to a hundredth).
uint64_t RunStateHash();
// "run hash: " and the hash in 16 lower-case hexadecimal digits.
std::string RunHashLine();

}  // namespace Pelleron::Content
