#pragma once

#include "gfx/Context.h"
#include "menu/UploadPanel.h"

// "Upload scores": Next sends the whole settings record, with its ten sealed
// high-score rows, to the web server's score page as the file
// "<product>.hst"; the log reports the outcome and a success turns Next into
// Finish. Escape and Cancel close the screen at any time.
class ContextUploadScores : public Context {
public:
    static constexpr const char* PAGE = "/zrk/highscoreupload.php";

    ContextUploadScores();
    // Drops the request, which a running worker finishes unread.
    ~ContextUploadScores() override;

    // The children, the request's outcome, then Next or Finish.
    void tickContents(double t, double dt) override;
    void cancelRequest();

    UploadPanel _upload;

private:
    void startUpload();
};
