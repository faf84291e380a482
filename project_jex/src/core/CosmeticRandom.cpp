/*
 * Reduces std::rand results to a fraction, an index or a sign; the largest fraction is 65535 /
 * 65536, below 1.
 */
#include "core/CosmeticRandom.h"

#include <cstdlib>

float cosmeticRandom() {
    return float(std::rand() & 0xFFFF) / 65536.0f;
}

int cosmeticPick(int count) {
    return std::rand() % count;
}

float cosmeticSign() {
    return (std::rand() & 1) ? 1.0f : -1.0f;
}
