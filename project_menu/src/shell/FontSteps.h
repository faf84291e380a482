#pragma once

#include "core/UString.h"
#include "shell/ResourceManifest.h"

// The loading steps that build the five fonts from their page textures, and
// the steps that load a code page's numbered pages and add them to the fonts
// of a single-language build.
class FontSteps {
public:
    // Builds the font into its slot of the global object, gives it its pages,
    // composes the accented letters and checks that it can draw every
    // verified text, then registers it under its name.
    static void loadFont(const ResourceManifest::FontEntry& entry);
    // Registers the family's pages 1, 2, ... until the first number that is
    // missing. The first family mounts the code page's archive and the last
    // one makes the main archive the one in use again.
    static void loadCodePagePages(size_t family, const UString& codePage);
    // Adds the family's registered pages to its font from symbol 256 on.
    static void completeFont(size_t family);
};
