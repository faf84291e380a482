#include "core/CosmeticRandom.h"

#include <cstdlib>

float cosmeticRandom() {
    return float(std::rand() & 0xFFFF) / 65536.0f;
}
