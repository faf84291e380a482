#pragma once

#include <initializer_list>
#include <memory>

#include "core/UString.h"
#include "language/TextIds.h"

class Context;
class HttpUpload;
class MenuButton;
class MessageLog;

// What the upload screens share: the title, a message log that explains and
// then reports, Cancel and Next; one request to the web server that Next
// starts, polled once per frame, whose outcome goes into the log; a success
// turns Next into Finish. A screen sends at most one request.
//
// The request may be dropped at any time, running or not: its worker keeps
// what it needs and its result is then never read.
class UploadPanel {
public:
    UploadPanel();
    ~UploadPanel();
    UploadPanel(const UploadPanel&) = delete;
    UploadPanel& operator=(const UploadPanel&) = delete;

    // Adds the title, the log with the intro lines, Cancel and Next to the
    // screen, in this order.
    void build(Context* screen, TextId title, std::initializer_list<TextId> intro);
    // A failed request adds its error text and the two failure lines; a done
    // one adds "Connected.", the reply's lines and "Done.", and Next becomes
    // an enabled Finish.
    void poll();
    // Disables Next and makes the request for the page of the web server;
    // the caller adds its fields and starts it.
    HttpUpload* createRequest(const char* page);
    // Drops the request.
    void cancelRequest();
    // Adds a line in the current language.
    void addLine(TextId id);

    MessageLog* _log = nullptr;
    std::unique_ptr<HttpUpload> _request;
    MenuButton* _nextButton = nullptr;
};
