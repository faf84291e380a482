/*
 * Checks what a fatal error leaves behind: a report on standard output, a crash log and exit code
 * 255. Raising an error ends the process, so the raising code runs in the child of a GoogleTest
 * death test and the parent afterwards reads the files the child wrote. startEngine() therefore
 * belongs inside the EXPECT_EXIT statement, where it redirects output and sets JEX without
 * touching the parent. The hooks are registered before the child starts, and the text they print
 * shows whether and in which order they ran.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "gfx/JexGraphics.h"
#include "input/JexInput.h"
#include "support/InstalledService.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Stand-ins for services that are only compared against null by the report.
int sServiceStandIn;

void inputHook() {
    printf("input hook\n");
}
void displayHook() {
    printf("display hook\n");
}
// Raises a second error while the first is still being reported.
void failingDisplayHook() {
    JEX_ERROR("Video mode lost.");
}

class ErrorManagerTest : public ScratchFolder {
protected:
    void TearDown() override {
        // The hooks are static and would otherwise stay registered for the tests that follow.
        ErrorManager::setInputHook(nullptr);
        ErrorManager::setDisplayHook(nullptr);
        ScratchFolder::TearDown();
    }

    fs::path stdoutPath() const { return root / "stdout.txt"; }
    fs::path crashLogPath() const { return userDataFolder() / "crash.ZRKXmasdemo.log"; }

    // Runs in the child of a death test: standard output goes to a file the
    // test reads afterwards; the engine gets a logger and, optionally, stand-in
    // input and graphics services.
    void startEngine(bool bServices) {
        freopen(stdoutPath().c_str(), "w", stdout);
        // Static because the error is raised after this function has returned, when JEX must still
        // point to a living engine.
        static Jex jex;
        JEX = &jex;
        // The logger comes first: the error manager logs a starting line when it is constructed,
        // and the tests look for that line in the crash log.
        jex._logger = std::make_unique<Logger>();
        jex._errorManager = std::make_unique<ErrorManager>();
        // Without these two services a report calls neither hook, even when both are registered.
        if (bServices) {
            // Stand-ins that are only looked at, never used nor deleted.
            static InstalledService input(jex._input,
                                          *reinterpret_cast<JexInput*>(&sServiceStandIn));
            static InstalledService graphics(jex._graphics,
                                             *reinterpret_cast<JexGraphics*>(&sServiceStandIn));
        }
    }
};

struct FatalCase {
    const char* name;
    bool bServices;
    bool bOffMainThread;
    // What must stand before the error text, counted from the first byte of the output.
    const char* expectedOutput;
};

class FatalReportTest : public ErrorManagerTest, public ::testing::WithParamInterface<FatalCase> {};

// Hooks run only when the services exist and the error comes from the main thread. In the worker
// case the process exits inside the thread, so join() does not return.
TEST_P(FatalReportTest, PrintsLogsCopiesAndExitsWith255) {
    const FatalCase& c = GetParam();
    // Registered in every case, so that their absence from the output is due to the situation and
    // not to a missing hook.
    ErrorManager::setInputHook(inputHook);
    ErrorManager::setDisplayHook(displayHook);
    EXPECT_EXIT(
        {
            startEngine(c.bServices);
            if (c.bOffMainThread)
                std::thread([] { JEX_ERROR("Sound stream broken."); }).join();
            else
                JEX_ERROR("Sound stream broken.");
        },
        ::testing::ExitedWithCode(255), "");

    const std::string report = std::string("Error: Sound stream broken.\n Function: ");
    const std::string output = readFile(stdoutPath());
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test. It also proves that the hooks finished before the report was printed.
    EXPECT_EQ(output.rfind(c.expectedOutput + report, 0), 0u) << output;
    EXPECT_NE(output.find("\n File: "), std::string::npos);
    EXPECT_EQ(output.back(), '\n');

    const std::string crashLog = readFile(crashLogPath());
    EXPECT_EQ(crashLog.rfind("\tApplication: ZRKXmasdemo version 3.60\n", 0), 0u) << crashLog;
    EXPECT_NE(crashLog.find("ErrorManager(): Starting...\n"), std::string::npos);
    // The position is kept so that the exit line is searched for only behind the report, which
    // checks their order.
    const size_t reportLine = crashLog.find("\terror(): " + report);
    ASSERT_NE(reportLine, std::string::npos) << crashLog;
    EXPECT_NE(crashLog.find("\terror(): Forced exit.\n", reportLine), std::string::npos);
    // The crash log is a full copy of the ordinary log, so it has to be made after the last line,
    // the forced exit, was written.
    EXPECT_EQ(crashLog, readFile(userDataFolder() / "ZRKXmasdemo.log"));
}

INSTANTIATE_TEST_SUITE_P(
    Situations, FatalReportTest,
    ::testing::Values(FatalCase{"BeforeInputAndGraphics", false, false, "*** ERROR *** "},
                      FatalCase{"MainThreadRestoresScreen", true, false,
                                "input hook\ndisplay hook\n*** ERROR *** "},
                      FatalCase{"WorkerThreadLeavesScreenAlone", true, true, "*** ERROR *** "}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return info.param.name; });

// The assertion begins a report, the display hook fails within it, and the error of the hook is
// the one printed. The nested error must neither start another round of hooks nor print a second
// report, and the assertion's own text does not appear.
TEST_F(ErrorManagerTest, ErrorWhileRestoringScreenIsReportedOnce) {
    ErrorManager::setDisplayHook(failingDisplayHook);
    EXPECT_EXIT(
        {
            startEngine(true);
            JEX_ASSERT(1 + 1 == 3);
        },
        ::testing::ExitedWithCode(255), "");

    const std::string output = readFile(stdoutPath());
    EXPECT_EQ(
        output.rfind("*** ERROR *** Error: Video mode lost.\n Function: failingDisplayHook()", 0),
        0u)
        << output;
    // Starting at 1 steps over the marker at the beginning of the output, so any hit would be a
    // second report.
    EXPECT_EQ(output.find("*** ERROR ***", 1), std::string::npos);
    EXPECT_EQ(output.find("1 + 1 == 3"), std::string::npos);
    EXPECT_NE(readFile(crashLogPath()).find("Video mode lost."), std::string::npos);
}

TEST_F(ErrorManagerTest, AssertionReportNamesTheStatement) {
    EXPECT_EXIT(
        {
            startEngine(false);
            JEX_ASSERT(sServiceStandIn == 1);
        },
        ::testing::ExitedWithCode(255), "");
    const std::string output = readFile(stdoutPath());
    EXPECT_EQ(
        output.rfind("*** ERROR *** Error: Assertion failed.\n Statement: sServiceStandIn == 1\n"
                     " Function: TestBody()\n File: ",
                     0),
        0u)
        << output;
}

// Reporting must work before any engine exists. Called directly and not through a macro,
// raiseError() prints just the formatted message, without function and file, and with no log there
// is no crash log to copy.
TEST_F(ErrorManagerTest, ReportsWithoutEngineOrLog) {
    EXPECT_EXIT(
        {
            freopen(stdoutPath().c_str(), "w", stdout);
            JEX = nullptr;
            ErrorManager::raiseError("%s", "No video.");
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_EQ(readFile(stdoutPath()), "*** ERROR *** No video.\n");
    EXPECT_FALSE(fs::exists(crashLogPath()));
}

// Codes outside the known range, such as 0x506 just behind the last one, get a fixed text and not
// an error. The function is static, so no engine is needed.
TEST(ErrorManagerNames, NamesGraphicsErrorCodes) {
    const std::pair<unsigned, const char*> cases[] = {
        {0, "GL_NO_ERROR"},           {0x500, "GL_INVALID_ENUM"},
        {0x501, "GL_INVALID_VALUE"},  {0x502, "GL_INVALID_OPERATION"},
        {0x503, "GL_STACK_OVERFLOW"}, {0x504, "GL_STACK_UNDERFLOW"},
        {0x505, "GL_OUT_OF_MEMORY"},  {0x506, "Unknown error."},
        {1, "Unknown error."}};
    for (const auto& [code, name] : cases) EXPECT_EQ(ErrorManager::glErrorName(code).str(), name);
}

// Neither class has a parent descriptor, and with a null factory neither can be created through
// its descriptor.
TEST(ServiceRegistration, LogAndErrorManagerAreRootClassesWithoutFactory) {
    for (const RuntimeClass* info : {&Logger::classInfo, &ErrorManager::classInfo}) {
        EXPECT_EQ(info->parent, nullptr) << info->name.c_str();
        EXPECT_EQ(info->factory, nullptr) << info->name.c_str();
    }
    EXPECT_EQ(Logger::classInfo.name.str(), "Logger");
    EXPECT_EQ(ErrorManager::classInfo.name.str(), "ErrorManager");
}

}  // namespace
