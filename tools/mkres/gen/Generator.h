#pragma once

#include <string>

#include "pack/ResourceSet.h"

// Makes every resource of the program and lays them out in its run folder.
class Generator {
public:
    // The archive the program mounts at start-up: "./" GAME_NAME ".dat".
    static constexpr const char* kArchiveName = "ZRKXmasdemo.dat";

    // Every family of the table into one set. A fault of a family's drawing
    // code, such as a path another family already made, is a std::logic_error
    // whose message starts with the family's name.
    static ResourceSet makeAll();
    // Writes the set's archive into the folder. False, with the reason in
    // error, when it could not be written.
    static bool writeRunFolder(const ResourceSet& set, const std::string& folder,
                               std::string& error);
    // Each code page's font pages into its own archive beside the main one,
    // named after the main archive with "." and the code page appended.
    static bool writeCodePageArchives(const std::string& folder, std::string& error);
};
