/*
 * Runs the career upload screen against a test web server and checks what arrives there. SetUp()
 * puts the screen on the stack with two profiles, the second of them holding a career. One test
 * lets the upload finish and compares its parts with a summary built here and with the profile
 * file on disk. The other makes saving impossible and expects no request at all. Both start with
 * clickNext() and then run frames, since the upload moves on with the frames.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "career/CareerSummary.h"
#include "career/ContextCareerUpload.h"
#include "core/SecretSettings.h"
#include "support/ReadFile.h"
#include "support/UploadScreenFixture.h"

namespace {

// The career upload of a profile with a career of its own.
class CareerUploadTest : public UploadScreenFixture {
protected:
    void SetUp() override {
        UploadScreenFixture::SetUp();
        global->_profiles.add("Ada");
        global->_profiles.add("Bob");
        // The career goes to the current profile, which has to be Bob, the one added last; the
        // first test reads the score back from index 1.
        Profile& bob = global->_profiles.getCurrent();
        bob.career.score.set(123456);
        bob.career.time = 3599.9;
        bob.medals[4].set(2);
        screen = new ContextCareerUpload();
        stack().pushContext(screen);
        frame();
    }

    ContextCareerUpload* screen = nullptr;
};

TEST_F(CareerUploadTest, SendsTheSealedSummaryTwiceAndTheProfileFileAsSaved) {
    clickNext();
    ASSERT_TRUE(frameUntilReported(screen->_upload));
    const std::vector<std::string> uploads = server->uploads("careerupload");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(WebServerProcess::readPart(uploads[0], "parts.txt"),
              "01-PROfile\tPROfile\tZRKXmasdemo.pro\n02-PROfile\tPROfile\tZRKXmasdemo.pro\n"
              "03-PROdiskfile\tPROdiskfile\tZRKXmasdemo.pro\n");
    // The same settings, profile and key have to give the same bytes again, so nothing here may
    // change between the upload and this build.
    CareerSummary expected;
    expected.build(global->_settings, global->_profiles.getCurrent(), SecretSettings::careerKey());
    // The length is passed because the summary is binary: a zero byte in it would otherwise end
    // the string early.
    const std::string summary(reinterpret_cast<const char*>(expected.bytes),
                              CareerSummary::CAREER_SUMMARY_SIZE);
    EXPECT_EQ(WebServerProcess::readPart(uploads[0], "01-PROfile"), summary);
    EXPECT_EQ(WebServerProcess::readPart(uploads[0], "02-PROfile"), summary);
    // The upload saved the profiles first: the file holds Bob's career.
    const std::string disk = readFile(ProfileData::filePath().c_str());
    // Two empty strings would compare equal, so the file needs content before the next check means
    // anything.
    ASSERT_FALSE(disk.empty());
    EXPECT_EQ(WebServerProcess::readPart(uploads[0], "03-PROdiskfile"), disk);
    // No load is called on this object, so the score can only come from what its constructor reads
    // from the file.
    ProfileData reloaded;
    EXPECT_EQ(reloaded.get(1).career.score.get(), 123456);
    EXPECT_EQ(lines(screen->_upload).back(), text(TEXT_DONEDOT));
}

TEST_F(CareerUploadTest, AProfileFileThatCannotBeSavedStopsTheUploadAndIsLogged) {
    // A folder where the profile file should go makes every save fail.
    std::filesystem::create_directories(ProfileData::filePath().c_str());
    clickNext();
    // There is no report to wait for here, so a fixed number of frames gives a wrongly started
    // request time to show itself.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(screen->_upload._request, nullptr);
    EXPECT_TRUE(screen->_upload._nextButton->bDisabled);
    EXPECT_EQ(lines(screen->_upload).back(), text(TEXT_FAILED));
    EXPECT_TRUE(server->uploads("careerupload").empty());
    EXPECT_EQ(top(), screen);
    EXPECT_NE(logText().find("The profile file could not be saved; the career is not uploaded."),
              std::string::npos);
}

}  // namespace
