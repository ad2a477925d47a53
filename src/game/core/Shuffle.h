#pragma once
// The list shuffle the game's level orders use.
#include "engine/Random.h"

class Utils {
public:
    // Forward Fisher-Yates; the count is read again at every step.
    template <typename List>
    static void Shuffle(List& list) {
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            int j = engine::Random::Range(i, static_cast<int>(list.size()));
            auto a = list[j];
            auto b = list[i];
            list[i] = a;
            list[j] = b;
        }
    }
};
