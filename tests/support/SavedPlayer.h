#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/ProfileData.h"
#include "support/ProgramFixture.h"

// Saves the profiles of a data folder in the home with one named player, so
// that the program's main menu asks for no name.
inline void savePlayer(const std::filesystem::path& home, const char* name) {
    withHome(home, [name] {
        ProfileData profiles;
        profiles.add(name);
        ASSERT_TRUE(profiles.saveProfiles());
    });
}
