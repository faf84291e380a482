#pragma once

#include "gfx/Context.h"
#include "language/TextIds.h"
#include "widgets/UploadPanel.h"

// A screen that sends something to the web server: its panel holds the log
// and Cancel/Next; Next starts the upload, and once one has been sent Next is
// Finish and closes the screen. Escape and Cancel close it at any time.
class ContextUpload : public Context {
public:
    // Drops the request, which a running worker finishes unread.
    ~ContextUpload() override;

    // The children, the request's outcome, then Next or Finish.
    void tickContents(double t, double dt) override;
    void cancelRequest();

    UploadPanel _upload;

protected:
    ContextUpload(TextId title, std::initializer_list<TextId> intro);

    virtual void startUpload() = 0;
};
