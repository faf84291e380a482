/*
 * Runs the score upload screen around an UploadPanel. Each frame polls the request before reading
 * Next, whose press starts an upload if there is no request and otherwise finishes the screen.
 */
#include "menu/ContextUploadScores.h"

#include "core/GameInfo.h"
#include "menu/ContextBackdrop.h"
#include "menu/MenuButton.h"
#include "net/HttpUpload.h"
#include "shell/Global.h"
#include "shell/HighScoreRecord.h"

ContextUploadScores::ContextUploadScores() {
    bDeleteWhenFinished = true;
    _background = GLOBAL->_backdrop;
    _upload.build(this, TEXT_UPLOADSCORES, {TEXT_UPLOADTEXT1, TEXT_UPLOADTEXT2, TEXT_UPLOADTEXT3});
}

ContextUploadScores::~ContextUploadScores() {
    cancelRequest();
}

void ContextUploadScores::cancelRequest() {
    _upload.cancelRequest();
}

void ContextUploadScores::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    _upload.poll();
    if (!_upload._nextButton->consumeActivated()) return;
    if (_upload._request)
        bFinished = true;
    else
        startUpload();
}

void ContextUploadScores::startUpload() {
    _upload.addLine(TEXT_STARTINGDOTS);
    HttpUpload* request = _upload.createRequest(PAGE);
    const HighScoreRecord& record = GLOBAL->_settings;
    // The record is sent as its raw memory, so changing its layout changes the uploaded file.
    // GAME_NAME must be a string literal to join with the extension.
    request->addField("HSTfile", GAME_NAME ".hst", reinterpret_cast<const char*>(&record),
                      int32_t(sizeof record));
    request->start();
}
