#include "AttackMatrix.h"

std::vector<AttackRow> playMatchdAttacks(const AttackOptions&) {
    return {};
}
