/*
 * Checks what Logger writes to its file: a header of three lines, then messages prefixed with the
 * milliseconds since the previous line. The tests hand it a fake tick counter, set the counter
 * before each step and compare the file with the expected text. Others cover the crash copy and
 * the choice of folder, which depends on the environment at the time the logger is constructed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Set by the tests and read through fakeTicks, which is passed to Logger as a plain function
// without any state of its own.
uint32_t sFakeTicks = 0;
uint32_t fakeTicks() {
    return sFakeTicks;
}

// The dot does not match a line break, so the captured path ends with its line. Each header line
// starts with a tab, which means no elapsed time was printed.
const char* const HEADER_PATTERN =
    "\tApplication: ZRKXmasdemo version 3\\.60\n"
    "\tLog file: (.*)\n"
    "\tLog date: \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d UTC\n";

class LoggerTest : public ScratchFolder {
protected:
    fs::path logPath() const { return userDataFolder() / "ZRKXmasdemo.log"; }

    // The log's text after the three header lines.
    std::string body() const {
        const std::string text = readFile(logPath());
        std::smatch match;
        EXPECT_TRUE(std::regex_search(text, match, std::regex(std::string("^") + HEADER_PATTERN)))
            << text;
        // The suffix points into the local text, so it must be returned as a string of its own and
        // not as a view.
        return match.suffix();
    }
};

TEST_F(LoggerTest, HeaderNamesProductFileAndDate) {
    sFakeTicks = 500;
    { Logger logger(fakeTicks); }
    const std::string text = readFile(logPath());
    std::smatch match;
    // The whole file has to match, so a logger that received no message writes the header and
    // nothing else.
    ASSERT_TRUE(std::regex_match(text, match, std::regex(HEADER_PATTERN))) << text;
    EXPECT_EQ(match[1].str(), logPath().string());
    EXPECT_EQ(Logger::fileName().str(), logPath().string());
}

struct LineCase {
    const char* name;
    uint32_t firstTick;
    uint32_t secondTick;
    const char* message;
    const char* expected;  // the line of the second message
};

class LoggerLineTest : public LoggerTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LoggerLineTest, PrefixesElapsedMilliseconds) {
    const LineCase& c = GetParam();
    {
        // The tick is set before construction because the header already counts as a previous
        // line; otherwise the "Started." line would get a prefix.
        sFakeTicks = c.firstTick;
        Logger logger(fakeTicks);
        logger.log("%s(): %s", "TimeKeeper", "Started.");
        sFakeTicks = c.secondTick;
        logger.log("%s", c.message);
    }
    EXPECT_EQ(body(), std::string("\tTimeKeeper(): Started.\n") + c.expected);
}

// The difference is taken in unsigned 32-bit arithmetic: from 0xFFFFFFF0 to 0x10 it is 32 despite
// the wrap. A difference of 0 prints no prefix, and further lines inside one message get none
// either.
INSTANTIATE_TEST_SUITE_P(
    Forms, LoggerLineTest,
    ::testing::Values(LineCase{"SameMillisecond", 1000, 1000, "next", "\tnext\n"},
                      LineCase{"Later", 1000, 1015, "next", "+15\tnext\n"},
                      LineCase{"CounterWrapped", 0xFFFFFFF0u, 0x10, "next", "+32\tnext\n"},
                      LineCase{"ContinuationLines", 1000, 1002, "Error: x\n Line: 3",
                               "+2\tError: x\n Line: 3\n"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST_F(LoggerTest, FirstLineHasNoPrefixWhateverTheTick) {
    sFakeTicks = 0;
    { Logger logger(fakeTicks); }
    // The tab and "Application:" together make 13 characters.
    EXPECT_EQ(readFile(logPath()).substr(0, 13), "\tApplication:");
}

TEST_F(LoggerTest, CrashCopyClosesTheLog) {
    sFakeTicks = 7;
    Logger logger(fakeTicks);
    logger.log("before");
    logger.copyForCrash();
    logger.log("after");
    const std::string copy = readFile(userDataFolder() / "crash.ZRKXmasdemo.log");
    // The logger is still alive here, and the equality also shows that "after" reached neither
    // file.
    EXPECT_EQ(copy, readFile(logPath()));
    EXPECT_NE(copy.find("\tbefore\n"), std::string::npos);
    EXPECT_EQ(copy.find("after"), std::string::npos);
}

TEST_F(LoggerTest, OverrideKeepsTheLogHereAndTheCrashCopyInTheOverride) {
    // The variable must be set before fileName() and the constructor, which both depend on it.
    // Only "custom" is created here; the "3.60" folder below it is left to the crash copy.
    setenv("U3_APP_DATA_PATH", (root / "custom").c_str(), 1);
    fs::create_directory(root / "custom");
    EXPECT_EQ(Logger::fileName().str(), "./ZRKXmasdemo.log");
    sFakeTicks = 1;
    Logger logger(fakeTicks);
    logger.copyForCrash();
    EXPECT_TRUE(fs::exists(root / "ZRKXmasdemo.log"));
    EXPECT_EQ(readFile(root / "custom/3.60/crash.ZRKXmasdemo.log"),
              readFile(root / "ZRKXmasdemo.log"));
}

TEST_F(LoggerTest, UnopenableLogDropsEveryLineAndSaysSoOnStandardError) {
    // A file where the data folder should be: no level below it can be made.
    writeFile(root / ".VTdata", "kept");
    ::testing::internal::CaptureStderr();
    {
        Logger logger(fakeTicks);
        logger.log("dropped");
        logger.copyForCrash();
        logger.log("dropped too");
    }
    const std::string folder = root.string() + "/.VTdata/Vantorel/ZRKXmasdemo/3.60/";
    // There is one message for the failed open and one for the failed crash copy; the two dropped
    // lines add none.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ZRKXmasdemo: cannot write the log '" + folder +
                  "ZRKXmasdemo.log': Not a directory\n"
                  "ZRKXmasdemo: cannot write the crash log '" +
                  folder + "crash.ZRKXmasdemo.log': Not a directory\n");
    EXPECT_FALSE(fs::exists(logPath()));
    EXPECT_EQ(readFile(root / ".VTdata"), "kept");
}

TEST_F(LoggerTest, MissingHomeGetsItsDataFolderAndLog) {
    // Neither "new" nor "user" exists, so the whole chain of folders has to be created before the
    // log can be opened.
    const fs::path home = root / "new/user";
    setenv("HOME", home.c_str(), 1);
    ::testing::internal::CaptureStderr();
    {
        Logger logger(fakeTicks);
        logger.log("kept");
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    const std::string log = readFile(home / ".VTdata/Vantorel/ZRKXmasdemo/3.60/ZRKXmasdemo.log");
    EXPECT_NE(log.find("\tkept\n"), std::string::npos) << log;
}

}  // namespace
