/*
 * Builds one HTTP request from two views of the career: the summary built in memory and the
 * profile file read back from disk. The request exists before the save and the read are tried, so
 * a failure in either goes through refuse, which cancels it. The request is started last, once all
 * its fields are in.
 */
#include "career/ContextCareerUpload.h"

#include "career/CareerSummary.h"
#include "core/GameInfo.h"
#include "core/Logger.h"
#include "core/SecretSettings.h"
#include "files/DiskFileTail.h"
#include "net/HttpUpload.h"
#include "shell/Global.h"
#include "widgets/MessageLog.h"

namespace {

const char kFileName[] = GAME_NAME ".pro";

}  // namespace

ContextCareerUpload::ContextCareerUpload()
    : ContextUpload(TEXT_UPLOADCAREER, {TEXT_UPLOADTEXT1, TEXT_UPLOADTEXT2, TEXT_UPLOADTEXT3}) {}

void ContextCareerUpload::refuse(const char* reason) {
    logComponent("startUpload", UString(reason));
    cancelRequest();
    _upload.addLine(TEXT_FAILED);
}

void ContextCareerUpload::startUpload() {
    CareerSummary summary;
    summary.build(GLOBAL->_settings, GLOBAL->_profiles.getCurrent(), SecretSettings::careerKey());
    _upload.addLine(TEXT_STARTINGDOTS);
    HttpUpload* request = _upload.createRequest(PAGE);
    for (int copy = 0; copy < 2; ++copy)
        request->addField("PROfile", kFileName, reinterpret_cast<const char*>(summary.bytes),
                          CareerSummary::CAREER_SUMMARY_SIZE);
    // Saving first makes the disk copy read below match the current profiles.
    if (!GLOBAL->_profiles.saveProfiles())
        return refuse("The profile file could not be saved; the career is not uploaded.");
    DiskFileTail profileFile;
    // The read is capped at 1 << 20 = 1048576 bytes, and a cut result is refused too, so no
    // partial profile file goes out.
    if (!profileFile.read(ProfileData::filePath(), MAX_PROFILE_FILE_BYTES) || profileFile.bCut)
        return refuse("The profile file could not be read back; the career is not uploaded.");
    request->addField("PROdiskfile", kFileName, profileFile.bytes.data(),
                      int32_t(profileFile.bytes.size()));
    request->start();
}
