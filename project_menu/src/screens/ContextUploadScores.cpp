/*
 * Supplies the upload screen with its texts and with a request that carries the score record as
 * raw bytes.
 */
#include "screens/ContextUploadScores.h"

#include "core/GameInfo.h"
#include "net/HttpUpload.h"
#include "shell/Global.h"
#include "shell/HighScoreRecord.h"

ContextUploadScores::ContextUploadScores()
    : ContextUpload(TEXT_UPLOADSCORES, {TEXT_UPLOADTEXT1, TEXT_UPLOADTEXT2, TEXT_UPLOADTEXT3}) {}

void ContextUploadScores::startUpload() {
    _upload.addLine(TEXT_STARTINGDOTS);
    HttpUpload* request = _upload.createRequest(PAGE);
    // Viewed as a HighScoreRecord, so that sizeof covers that record and not what HighScoreFile
    // adds to it.
    const HighScoreRecord& record = GLOBAL->_settings;
    request->addField("HSTfile", GAME_NAME ".hst", reinterpret_cast<const char*>(&record),
                      int32_t(sizeof record));
    request->start();
}
