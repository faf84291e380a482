/*
 * Tests how the crash report screen behaves around its upload: what it shows with and without a
 * configured network, how it lets the user into the network wizard first, and what closing does to
 * the crash files. The flag in the settings decides all of this, so open() sets it before it
 * builds the screen. Nothing is sent here.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/CrashFiles.h"
#include "files/FileSystem.h"
#include "input/KeyIndex.h"
#include "screens/ContextCrashReport.h"
#include "screens/ContextNetWizard.h"
#include "support/ScreenFixture.h"
#include "widgets/MenuButton.h"
#include "widgets/MessageLog.h"

namespace {

const Vec3 kCancel(-300.0f, -250.0f, 0.0f);

class ContextCrashReportTest : public ScreenFixture {
protected:
    // The report on top, built with the network configured or not.
    ContextCrashReport* open(bool bConfigured) {
        global->_settings.bNetworkConfigured = bConfigured ? 1 : 0;
        report = new ContextCrashReport();
        stack().pushContext(report);
        frame();
        return report;
    }

    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        for (const UString& line : report->_upload._log->_lines) lines.push_back(line.str());
        return lines;
    }

    static void writeCrashFiles() {
        // Each temporary stream closes at once, so the files are on disk before the report is
        // built.
        for (const UString& path : crashFiles()) std::ofstream(path.c_str()) << "crash";
    }

    static std::vector<UString> crashFiles() {
        return {getCrashLogPath(), getCrashScreenshotPath(), getRecordingFilePath()};
    }

    // Once the report has closed, this is only compared with top() and not followed.
    ContextCrashReport* report = nullptr;
};

TEST_F(ContextCrashReportTest, WithTheNetworkConfiguredNextIsReadyAtOnce) {
    open(true);
    EXPECT_EQ(logLines(), (std::vector<std::string>{language->getText(TEXT_ERRORREPORTINTRO1),
                                                    language->getText(TEXT_ERRORREPORTINTRO2),
                                                    language->getText(TEXT_ERRORREPORTINTRO3)}));
    EXPECT_EQ(report->_wizardButton, nullptr);
    EXPECT_FALSE(report->_upload._nextButton->bDisabled);
}

TEST_F(ContextCrashReportTest, WithoutTheNetworkTheWizardComesFirst) {
    open(false);
    const std::vector<std::string> lines = logLines();
    // Three intro lines, an empty one and two about the wizard.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], language->getText(TEXT_ERRORREPORTWIZARD1));
    EXPECT_EQ(lines[5], language->getText(TEXT_ERRORREPORTWIZARD2));
    ASSERT_NE(report->_wizardButton, nullptr);
    EXPECT_FLOAT_EQ(report->_wizardButton->position.x, 0.0f);
    EXPECT_TRUE(report->_upload._nextButton->bDisabled);
    EXPECT_FALSE(report->_wizardButton->bDisabled);

    clickAt(report->_wizardButton->position);
    ASSERT_NE(dynamic_cast<ContextNetWizard*>(top()), nullptr);
    // The wizard's last page sets the flag.
    global->_settings.bNetworkConfigured = 1;
    // Ends the wizard directly instead of clicking through its pages; the next frame takes it off
    // and lets the report see the flag.
    top()->bFinished = true;
    frame();
    ASSERT_EQ(top(), report);
    EXPECT_FALSE(report->_upload._nextButton->bDisabled);
    EXPECT_TRUE(report->_wizardButton->bDisabled);
    // Coming back enables Next without adding to the log.
    EXPECT_EQ(logLines().size(), 6u);
}

TEST_F(ContextCrashReportTest, EscapeDoesNothing) {
    open(true);
    pressKey(DIK_ESCAPE);
    frame();
    EXPECT_EQ(top(), report);
}

TEST_F(ContextCrashReportTest, ClosingDeletesTheCrashFilesOnlyWithTheNetworkConfigured) {
    // The files are written anew in each pass. Unconfigured, all three must survive Cancel, as the
    // report could not have been sent; configured, Cancel deletes them even though nothing was
    // uploaded.
    for (const bool bConfigured : {false, true}) {
        SCOPED_TRACE(bConfigured);
        writeCrashFiles();
        open(bConfigured);
        clickAt(kCancel);
        ASSERT_NE(top(), report);
        for (const UString& path : crashFiles())
            EXPECT_EQ(fileExists(path), !bConfigured) << path.c_str();
    }
}

}  // namespace
