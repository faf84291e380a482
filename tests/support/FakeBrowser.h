#pragma once

#include "shell/WebBrowser.h"

// While it lives, menu links open their pages with "true", which takes any
// address and reports success, so that no test starts a real browser; with
// bWorks false, neither the browser nor the desktop's opener exists.
class FakeBrowser {
public:
    explicit FakeBrowser(bool bWorks = true)
        : _command(WebBrowser::command), _fallback(WebBrowser::fallback) {
        WebBrowser::command = bWorks ? "true" : "/nonexistent/zrk-browser";
        WebBrowser::fallback = "/nonexistent/zrk-opener";
    }
    ~FakeBrowser() {
        WebBrowser::command = _command;
        WebBrowser::fallback = _fallback;
    }
    FakeBrowser(const FakeBrowser&) = delete;
    FakeBrowser& operator=(const FakeBrowser&) = delete;

private:
    UString _command;
    UString _fallback;
};
