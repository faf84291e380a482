/*
 * Runs an upload screen around an UploadPanel: each frame ticks the children, polls the request
 * and then reads Next, which starts the upload while no request exists and closes the screen once
 * one does.
 */
#include "menu/ContextUpload.h"

#include "menu/ContextBackdrop.h"
#include "menu/MenuButton.h"
#include "shell/Global.h"

ContextUpload::ContextUpload(TextId title, std::initializer_list<TextId> intro) {
    bDeleteWhenFinished = true;
    _background = GLOBAL->_backdrop.get();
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
    _upload.poll();
    if (!_upload._nextButton->consumeActivated()) return;
    if (_upload._request)
        bFinished = true;
    else
        startUpload();
}
