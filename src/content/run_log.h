#pragma once
// A readable line ("Run: ...") for each thing a player notices in a run: waves, the boss, level
// changes, power-ups, gold, the fatal hit and its reason, the results and whether they were
// saved, the free-gold offer and the way out. Everything is heard from the run's event hub and the
// application's bus as it happens.
namespace Pelleron::Content {

class RunLog {
 public:
  // Listens from the next scene load on (install it before the first scene); an engine reset
  // ends the listening, so a harness installs it again after each restart.
  static void Install();
};

}  // namespace Pelleron::Content
