#pragma once

#include "screens/ContextUpload.h"

// "Upload scores": Next sends the whole settings record, with its ten sealed
// high-score rows, to the web server's score page as the file
// "<product>.hst"; the log reports the outcome and a success turns Next into
// Finish. Escape and Cancel close the screen at any time.
class ContextUploadScores : public ContextUpload {
public:
    static constexpr const char* PAGE = "/zrk/highscoreupload.php";

    ContextUploadScores();

private:
    void startUpload() override;
};
