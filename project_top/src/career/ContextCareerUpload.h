#pragma once

#include "screens/ContextUpload.h"

// "Upload career": Next saves the profiles, then sends the current profile's
// sealed career summary (twice, as the page expects) and the profile file as
// it lies on the disk to the web server's career page, each under the profile
// file's base name. When the profiles cannot be saved, the log says so and
// nothing is sent. Otherwise as the score upload: the outcome in the log,
// Finish after a success, Escape and Cancel close at any time.
class ContextCareerUpload : public ContextUpload {
public:
    static constexpr const char* PAGE = "/zrk/careerupload.php";
    // The profile file is far smaller; a larger one is not the program's.
    static constexpr int32_t MAX_PROFILE_FILE_BYTES = 1 << 20;

    ContextCareerUpload();

private:
    void startUpload() override;
    // Stops before sending: the reason in the program log, "Failed." in the
    // screen's.
    void refuse(const char* reason);
};
