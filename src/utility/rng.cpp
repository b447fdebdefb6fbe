/*
 * Holds the one random source behind Rng: a Mersenne Twister under a mutex, made on first use from
 * random_device unless Seed or SetSource has put another in place.
 */
#include "utility/rng.h"

#include <mutex>
#include <random>

namespace Pelleron {

namespace {

class GeneratorSource : public RandomSource {
 public:
  explicit GeneratorSource(uint32_t seed) : m_generator(seed) {}
  int Range(int min, int maxExclusive) override {
    if (maxExclusive <= min) return min;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The distribution includes both ends, hence the minus 1: Range(0, 100) draws 0 to 99.
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(m_generator);
  }
  float Range(float min, float maxInclusive) override {
    if (maxInclusive <= min) return min;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Both ends can come out: the draw is on 2^24 steps from min to max.
    auto step = std::uniform_int_distribution<uint32_t>(0, 1u << 24)(m_generator);
    // A float holds each whole number up to 2^24 exactly; from 0 to 10, step 8388608 gives 5.
    return min + (maxInclusive - min) * static_cast<float>(step) / static_cast<float>(1u << 24);
  }

 private:
  std::mutex m_mutex;
  std::mt19937 m_generator;
};

std::mutex s_mutex;
std::shared_ptr<RandomSource> s_source;

}  // namespace

RandomSource& Rng::Source() {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (!s_source) s_source = std::make_shared<GeneratorSource>(std::random_device{}());
  return *s_source;
}

void Rng::Seed(uint32_t seed) { SetSource(std::make_shared<GeneratorSource>(seed)); }

void Rng::SetSource(std::shared_ptr<RandomSource> source) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_source = std::move(source);
}

int Rng::Roll() { return Range(0, 100); }
// Equality wins too, so 30 wins on rolls 0 to 30, 31 in 100; a negative chance loses.
bool Rng::Chance(int chance) { return chance >= Roll(); }

}  // namespace Pelleron
