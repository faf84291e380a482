/*
 * Turns the outcome of a web request into lines of a screen's message log and into the state of
 * its Next button. build() has to run first, since the other steps work on the log and button it
 * stores, which are null until then. createRequest() fills _request, and poll() reads it until
 * cancelRequest() empties it.
 */
#include "widgets/UploadPanel.h"

#include "gfx/Context.h"
#include "net/HttpUpload.h"
#include "net/WebServerSettings.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuScreenLayout.h"
#include "widgets/MessageLog.h"

UploadPanel::UploadPanel() = default;

// Defined here, where HttpUpload is a complete type, because the unique_ptr's deleter needs that
// and the header only declares the class.
UploadPanel::~UploadPanel() = default;

void UploadPanel::build(Context* screen, TextId title, std::initializer_list<TextId> intro) {
    MenuScreenLayout::addTitle(screen, title);
    _log = new MessageLog();
    // A full log stands centred on the middle of the view.
    _log->_origin = Vec3(0.0f, -0.5f * float(_log->_maxLines) * _log->_lineStep, 0.0f);
    for (TextId id : intro) addLine(id);
    screen->addChild(_log);
    MenuScreenLayout::addBackButton(screen, TEXT_CANCEL);
    _nextButton =
        MenuScreenLayout::addBottomButton(screen, MenuScreenLayout::rightButtonX(), TEXT_NEXT);
}

void UploadPanel::addLine(TextId id) {
    _log->addMessage(MenuScreenLayout::text(id));
}

void UploadPanel::poll() {
    if (!_request) return;
    switch (_request->poll()) {
        // Next is left as createRequest() set it, disabled, so a failure offers no way forward.
        case HttpUpload::STATUS_FAILED:
            _log->addMessage(_request->errorText());
            addLine(TEXT_CHECKCONNECTION);
            addLine(TEXT_FAILED);
            break;
        case HttpUpload::STATUS_DONE:
            addLine(TEXT_CONNECTED);
            for (const UString& line : _request->responseLines()) _log->addMessage(line);
            addLine(TEXT_DONEDOT);
            _nextButton->_caption = MenuScreenLayout::text(TEXT_FINISH);
            _nextButton->bDisabled = false;
            break;
        default:
            break;
    }
}

HttpUpload* UploadPanel::createRequest(const char* page) {
    _nextButton->bDisabled = true;
    _request = std::make_unique<HttpUpload>(WebServerSettings::host(), UString(page));
    // Still owned by _request: the pointer dies with cancelRequest(), the next createRequest() or
    // the panel.
    return _request.get();
}

void UploadPanel::cancelRequest() {
    _request.reset();
}
