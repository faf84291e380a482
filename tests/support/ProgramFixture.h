#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/SecretSettings.h"
#include "support/LoopbackResponder.h"
#include "support/ReadFile.h"

// The lines of one section of an ini text.
inline std::string iniSection(const std::string& ini, const std::string& name) {
    const size_t start = ini.find("[" + name + "]\n");
    if (start == std::string::npos) return "";
    const size_t end = ini.find("\n[", start + 1);
    return ini.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Runs code of this process with HOME pointing at another folder, as the
// program's file classes find their files through it.
template <class Body>
void withHome(const std::filesystem::path& home, Body body) {
    const std::string saved = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    body();
    setenv("HOME", saved.c_str(), 1);
}

// An end-to-end test of the program: a fresh temporary HOME for each test,
// and the data folder the program makes in it.
class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display";
        std::string pattern = (std::filesystem::temp_directory_path() / "zrk-e2e-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home = pattern;
        dataFolder = home / ".VTdata/Vantorel/ZRKXmasdemo/3.60";
    }
    void TearDown() override {
        if (HasFailure()) keepForLooking();
        std::filesystem::remove_all(home);
    }

    std::string log() const { return readFile(dataFolder / "ZRKXmasdemo.log"); }
    std::string configuration() const { return readFile(dataFolder / "ZRKXmasdemo.cfg"); }

    // A user who has chosen English before: the program starts without the
    // language picker of a first start.
    void chooseEnglish() const { writeConfiguration(kEnglish); }

    // English, with the engine's debug lock open as a developer's
    // configuration opens it.
    void chooseEnglishWithDebugLockOpen() const {
        writeConfiguration(std::string(kEnglish) +
                           "debugCode=" + std::to_string(SecretSettings::debugUnlockCode()) + "\n");
    }

    // English, with the web server at webServer and the LAN discovery address
    // on this machine, so that nothing the program sends leaves it.
    void chooseEnglishAndLocalServers(const std::string& webServer) const {
        writeConfiguration(std::string(kEnglish) + "[JexNetwork]\nwebServer=" + webServer +
                           "\nlanDiscoveryAddress=127.255.255.255:" +
                           std::to_string(LoopbackResponder::unusedPort()) + "\n");
    }

    std::filesystem::path home;
    std::filesystem::path dataFolder;

private:
    // A failed test's programs leave their logs, their outputs and their
    // last pictures in a folder of the build that the test's output names;
    // the temporary home goes.
    void keepForLooking() const;

    static constexpr const char* kEnglish = "[Jex]\ndefaultLanguage=0\n";

    void writeConfiguration(const std::string& text) const {
        std::filesystem::create_directories(dataFolder);
        std::ofstream(dataFolder / "ZRKXmasdemo.cfg") << text;
    }
};
