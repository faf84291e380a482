#pragma once

#include <cstdint>

// The one home of the program's secret values: the 32-bit record key under
// which high-score entries and saved games are digested, the key that seals
// the career summaries sent to the web server, and the code that
// opens the engine's debug features when the user configuration's "debugCode"
// matches it. The configuration reader may set them at start-up; until then
// they hold their defaults. Secret values are never logged or shown.
class SecretSettings {
public:
    static int32_t recordKey();
    static void setRecordKey(int32_t key);
    static int32_t careerKey();
    static void setCareerKey(int32_t key);
    static int32_t debugUnlockCode();
    static void setDebugUnlockCode(int32_t code);

private:
    static int32_t& storedRecordKey();
    static int32_t& storedCareerKey();
    static int32_t& storedDebugUnlockCode();
};
