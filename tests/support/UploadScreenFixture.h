#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/HttpUpload.h"
#include "net/WebServerSettings.h"
#include "support/ScreenFixture.h"
#include "support/WebServerProcess.h"
#include "widgets/MenuButton.h"
#include "widgets/MessageLog.h"
#include "widgets/UploadPanel.h"

// Upload screens run through the screen stack against the project's web
// server, started for each test on a free port of 127.0.0.1; the web-server
// setting points at it for the test's length.
class UploadScreenFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        server = std::make_unique<WebServerProcess>();
        ASSERT_TRUE(server->isListening()) << "zrk-webd did not start";
        savedHost = WebServerSettings::host();
        WebServerSettings::setHost(server->host().c_str());
    }

    void TearDown() override {
        ScreenFixture::TearDown();
        WebServerSettings::setHost(savedHost);
        server.reset();
    }

    // Next, or Finish, at the right end of the bottom row.
    void clickNext() { clickAt(Vec3(300.0f, -250.0f, 0.0f)); }
    void clickCancel() { clickAt(Vec3(-300.0f, -250.0f, 0.0f)); }

    // Frames, a few milliseconds apart, until the panel's request has been
    // reported (or a generous limit has passed); true when it was.
    bool frameUntilReported(const UploadPanel& panel) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < limit) {
            frame();
            if (!panel._request || panel._request->status() != HttpUpload::STATUS_RUNNING) {
                frame();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    static std::vector<std::string> lines(const UploadPanel& panel) {
        std::vector<std::string> found;
        for (const UString& line : panel._log->_lines) found.push_back(line.str());
        return found;
    }

    std::string text(TextId id) const { return language->getText(id); }

    std::unique_ptr<WebServerProcess> server;
    UString savedHost;
};
