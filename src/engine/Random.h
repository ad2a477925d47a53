#pragma once
// The game's random source; one generator, seedable so tests and runs repeat.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed) { Gen().seed(seed); }
    // Integer in [min, max).
    static int Range(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(Gen());
    }
    // Float in [min, max], both ends inclusive.
    static float RangeInclusive(float min, float max) {
        if (max <= min) return min;
        float t = static_cast<float>(Gen()() >> 40) / static_cast<float>((1u << 24) - 1);
        return min + (max - min) * t;
    }
    static float Value() { return RangeInclusive(0.f, 1.f); }
    static std::mt19937_64& Gen() {
        static std::mt19937_64 gen(0x5eed);
        return gen;
    }
};

} // namespace engine
