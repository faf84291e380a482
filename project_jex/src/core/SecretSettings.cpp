/*
 * Holds three 32-bit values, each in a function-local static behind a private accessor that
 * returns a reference. Getter and setter go through the same accessor, so a set value is what
 * later reads return until it is set again.
 */
#include "core/SecretSettings.h"

int32_t SecretSettings::recordKey() {
    return storedRecordKey();
}

void SecretSettings::setRecordKey(int32_t key) {
    storedRecordKey() = key;
}

int32_t& SecretSettings::storedRecordKey() {
    static int32_t key = 0x3B9E5A17;
    return key;
}

int32_t SecretSettings::careerKey() {
    return storedCareerKey();
}

void SecretSettings::setCareerKey(int32_t key) {
    storedCareerKey() = key;
}

int32_t& SecretSettings::storedCareerKey() {
    static int32_t key = 0x5C2D91E4;
    return key;
}

int32_t SecretSettings::debugUnlockCode() {
    return storedDebugUnlockCode();
}

void SecretSettings::setDebugUnlockCode(int32_t code) {
    storedDebugUnlockCode() = code;
}

int32_t& SecretSettings::storedDebugUnlockCode() {
    static int32_t code = 48213;
    return code;
}
