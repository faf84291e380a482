#pragma once

#include <string>

#include "pack/ResourceSet.h"

// Makes every resource of the program and lays them out in its run folder.
class Generator {
public:
    // The archive the program mounts at start-up: "./" GAME_NAME ".dat".
    static constexpr const char* kArchiveName = "ZRKXmasdemo.dat";

    // Every family of the table into one set; a family that makes a path
    // another already made is a fault (std::logic_error).
    static ResourceSet makeAll();
    // Writes the set's archive into the folder. False, with the reason in
    // error, when it could not be written.
    static bool writeRunFolder(const ResourceSet& set, const std::string& folder,
                               std::string& error);
};
