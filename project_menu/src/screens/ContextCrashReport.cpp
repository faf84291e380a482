/*
 * Posts up to three crash files to the web server through an upload panel. The one Next button has
 * two meanings, told apart by whether the panel already holds a request: the first press builds
 * and starts the request, a later one closes the screen. The network flag in the global settings
 * is read afresh at construction, on activation and in the destructor, so a wizard run in between
 * changes what the later two do.
 */
#include "screens/ContextCrashReport.h"

#include "core/CrashFiles.h"
#include "core/Logger.h"
#include "files/DiskFileTail.h"
#include "files/FileSystem.h"
#include "net/HttpUpload.h"
#include "screens/ContextNetWizard.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuScreenLayout.h"
#include "widgets/MessageLog.h"

namespace {

bool networkConfigured() {
    return GLOBAL->_settings.bNetworkConfigured != 0;
}

// Cuts at the last forward slash: "logs/crash.txt" gives "crash.txt", and a path without a slash
// comes back whole.
UString baseName(const UString& path) {
    const size_t slash = path.str().rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ContextCrashReport::ContextCrashReport() {
    bDeleteWhenFinished = true;
    bEscapeCloses = false;
    _background.set(GLOBAL->_backdrop);
    _upload.build(this, TEXT_ERRORREPORTTITLE,
                  {TEXT_ERRORREPORTINTRO1, TEXT_ERRORREPORTINTRO2, TEXT_ERRORREPORTINTRO3});
    if (!networkConfigured()) {
        _upload._log->addBlankLine();
        _upload.addLine(TEXT_ERRORREPORTWIZARD1);
        _upload.addLine(TEXT_ERRORREPORTWIZARD2);
        _wizardButton = new MenuButton(0.0f, MenuScreenLayout::bottomRowY(), 0.0f,
                                       MenuScreenLayout::text(TEXT_NETWORKWIZARDDOTS), UString());
        addChild(_wizardButton);
    }
}

ContextCrashReport::~ContextCrashReport() {
    cancelRequest();
    // Deletion depends on the flag as it stands now, not on whether anything was sent: closing
    // with Cancel on a configured network removes the files too.
    if (networkConfigured()) {
        removeFile(getCrashLogPath());
        removeFile(getCrashScreenshotPath());
        removeFile(getRecordingFilePath());
    }
}

void ContextCrashReport::cancelRequest() {
    _upload.cancelRequest();
}

void ContextCrashReport::onActivate(bool bFirst) {
    const bool bConfigured = networkConfigured();
    // Once sent, Next belongs to the request's outcome.
    if (!_upload._request) _upload._nextButton->bDisabled = !bConfigured;
    if (_wizardButton) _wizardButton->bDisabled = bConfigured;
}

void ContextCrashReport::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    _upload.poll();
    if (_wizardButton && _wizardButton->consumeActivated())
        GLOBAL->_contextManager->pushContext(new ContextNetWizard());
    if (!_upload._nextButton->consumeActivated()) return;
    // While the panel holds a request, a press closes the screen instead of sending again.
    if (_upload._request)
        bFinished = true;
    else
        sendReport();
}

int32_t ContextCrashReport::addCrashFile(const char* field, const UString& path) {
    DiskFileTail file;
    // A file that cannot be read adds no part and counts as 0 bytes, so the report still goes out
    // with the others.
    if (!file.read(path, MAX_FILE_BYTES)) return 0;
    // The limit is 2 << 20 = 2,097,152 bytes, so of a 3,000,000-byte log the first 902,848 bytes
    // are left out, and the log says so.
    if (file.bCut)
        logComponent("sendReport",
                     formatString("%s: sending the last %d of %lld bytes.", field,
                                  int(file.bytes.size()), static_cast<long long>(file.fileSize)));
    _upload._request->addField(field, baseName(path), file.bytes.data(),
                               int32_t(file.bytes.size()));
    return int32_t(file.bytes.size());
}

void ContextCrashReport::sendReport() {
    // Has to come before addCrashFile, which adds its parts to the panel's _request.
    HttpUpload* request = _upload.createRequest(PAGE);
    const HighScoreRecord& settings = GLOBAL->_settings;
    const UString gameName = UString::fromField(settings.gameName, sizeof settings.gameName);
    const UString version = UString::fromField(settings.version, sizeof settings.version);
    request->addField("gameName", UString(), gameName.data(), int32_t(gameName.length()));
    request->addField("gameVersion", UString(), version.data(), int32_t(version.length()));
    // Counts the file bytes only, not the two text fields. Three full files make 6,291,456, well
    // inside int32_t.
    int32_t total = addCrashFile("crashLog", getCrashLogPath());
    total += addCrashFile("crashScreenshot", getCrashScreenshotPath());
    total += addCrashFile("crashNetTraffic", getRecordingFilePath());
    UString line = MenuScreenLayout::text(TEXT_ERRORREPORTUPLOADING);
    replaceAll(line, "%s", Global::formatThousands(total));
    _upload._log->addMessage(line);
    _upload.addLine(TEXT_ERRORREPORTPLEASEWAIT);
    // Started last, when all the fields are in place.
    request->start();
}
