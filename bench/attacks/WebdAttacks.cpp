#include "AttackMatrix.h"

std::vector<AttackRow> playWebdAttacks(const AttackOptions&) {
    return {};
}
