/*
 * Isolates tests that touch files or the environment. SetUp records the process-wide state before
 * changing it, and TearDown puts it back from those records before deleting the folder.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/ReadFile.h"

// A fixture that runs each test in a fresh temporary folder, with HOME pointing
// at it, "U3_APP_DATA_PATH" unset, and the environment and the current folder
// restored afterwards.
class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved ahead of the assertion below, because GoogleTest runs TearDown even after a fatal
        // failure in SetUp.
        _savedCwd = std::filesystem::current_path();
        _savedHome = readVariable("HOME");
        _savedOverride = readVariable("U3_APP_DATA_PATH");
        std::string pattern = (std::filesystem::temp_directory_path() / "zrk-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so the pattern holds the real folder
        // name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        std::filesystem::current_path(root);
        setenv("HOME", root.c_str(), 1);
        unsetenv("U3_APP_DATA_PATH");
    }

    void TearDown() override {
        // Leaves the scratch folder first, so the process never stands in a deleted directory.
        std::filesystem::current_path(_savedCwd);
        restoreVariable("HOME", _savedHome);
        restoreVariable("U3_APP_DATA_PATH", _savedOverride);
        std::filesystem::remove_all(root);
    }

    static void writeFile(const std::filesystem::path& path, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before a test reads them.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The data folder that HOME gives.
    std::filesystem::path userDataFolder() const {
        return root / ".VTdata/Vantorel/ZRKXmasdemo/3.60";
    }

    std::filesystem::path root;

private:
    static std::optional<std::string> readVariable(const char* name) {
        const char* value = getenv(name);
        // Copies the text, since a later setenv may invalidate the pointer, and keeps an unset
        // variable distinct from an empty one.
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

    static void restoreVariable(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    std::filesystem::path _savedCwd;
    std::optional<std::string> _savedHome;
    std::optional<std::string> _savedOverride;
};
