#pragma once

#include "shell/ContextMenuScreen.h"
#include "widgets/UploadPanel.h"

class MenuButton;

// "Error Reporting", shown at the start after a fatal error: it offers to send
// the crash log, the crash screenshot and the last game's recording to the web
// server. While the network is not configured it says so and offers the
// network wizard instead of Next. Escape does nothing here; Cancel and Finish
// close it. When it goes while the network is configured, the crash files are
// deleted, so the report is offered once; otherwise they stay for the next
// start.
class ContextCrashReport : public ContextMenuScreen {
public:
    static constexpr const char* PAGE = "/zrk/crashreport.php";
    // Each crash file is sent whole up to this size; of a longer one only
    // its last bytes go.
    static constexpr int32_t MAX_FILE_BYTES = 2 << 20;

    ContextCrashReport();
    // Drops the request, then deletes the crash files when the network is
    // configured.
    ~ContextCrashReport() override;

    // Next is usable exactly while the network is configured, the wizard
    // button exactly while it is not.
    void onActivate(bool bFirst) override;
    // The children, the request's outcome, the wizard button, then Next or
    // Finish.
    void tickContents(double t, double dt) override;
    void cancelRequest();

    UploadPanel _upload;
    // Only when the network was not configured at construction.
    MenuButton* _wizardButton = nullptr;

private:
    void sendReport();
    // Adds the file as a file part named after its base name; the bytes
    // added, 0 when the file is missing.
    int32_t addCrashFile(const char* field, const UString& path);
};
