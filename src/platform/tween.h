#pragma once
// The tween library's settings. Tweens themselves come with the screens and the run; the game sets
// how many tweens and sequences the library keeps ready at start-up.
namespace engine {

class Tweens {
 public:
  static void SetCapacity(int tweens, int sequences) {
    s_tweenCapacity = tweens < 0 ? 0 : tweens;
    s_sequenceCapacity = sequences < 0 ? 0 : sequences;
  }
  static int tweenCapacity() { return s_tweenCapacity; }
  static int sequenceCapacity() { return s_sequenceCapacity; }
  static void ResetSettings() { SetCapacity(kDefaultTweens, kDefaultSequences); }

  static constexpr int kDefaultTweens = 200;
  static constexpr int kDefaultSequences = 50;

 private:
  static inline int s_tweenCapacity = kDefaultTweens;
  static inline int s_sequenceCapacity = kDefaultSequences;
};

}  // namespace engine
