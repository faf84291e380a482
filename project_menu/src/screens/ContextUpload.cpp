/*
 * Drives an upload panel: the panel keeps the request and the log, while this base class decides
 * what Next does and leaves the sending to the derived class's startUpload().
 */
#include "screens/ContextUpload.h"

#include "shell/Global.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/MenuButton.h"

ContextUpload::ContextUpload(TextId title, std::initializer_list<TextId> intro) {
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    _upload.build(this, title, intro);
}

ContextUpload::~ContextUpload() {
    cancelRequest();
}

void ContextUpload::cancelRequest() {
    _upload.cancelRequest();
}

void ContextUpload::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    // Polled before the button is read, so that a press is judged by the request's newest state.
    _upload.poll();
    if (!_upload._nextButton->consumeActivated()) return;
    if (_upload._request)
        bFinished = true;
    else
        startUpload();
}
