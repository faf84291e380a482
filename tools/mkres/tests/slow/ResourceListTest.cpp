/*
 * Checks the generator's output against the lists the program loads from, so that a file added to
 * a list but not drawn fails here. The first test compares the resource manifest and the
 * pre-loader's pictures with the full resource set; the second compares the font families' page
 * names with the pages planned for two languages. Both gather the made paths in a set and let
 * missingOf name the gaps.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/UString.h"
#include "fonts/FontPages.h"
#include "gen/Generator.h"
#include "images/PreloaderImages.h"
#include "shell/ResourceManifest.h"

namespace {

constexpr int kJapanese = 5;
constexpr int kKorean = 6;

// Every file the program's loading steps open from the main archive, the
// pre-loader's two included.
std::vector<std::string> filesTheListNames() {
    std::vector<std::string> files = {PreloaderImages::kProgressBarPath,
                                      PreloaderImages::kMousePointerPath};
    for (const auto& music : ResourceManifest::music()) files.push_back(music.file);
    for (const auto& texture : ResourceManifest::textures()) files.push_back(texture.file);
    for (const auto& page : ResourceManifest::fontPages()) files.push_back(page.file);
    for (const auto& sound : ResourceManifest::sounds()) files.push_back(sound.file);
    return files;
}

// Returns one indented line for each wanted file that was not made, or an empty string when none
// is missing. Comparing that with "" makes a failing test print the missing paths themselves.
// Extra made files are not reported.
std::string missingOf(const std::vector<std::string>& wanted, const std::set<std::string>& made) {
    std::string missing;
    for (const std::string& file : wanted)
        if (made.count(file) == 0) missing += "\n  " + file;
    return missing;
}

TEST(ResourceListTest, TheGeneratorMakesEveryFileTheLoadingStepsOpen) {
    const ResourceSet set = Generator::makeAll();
    std::set<std::string> made;
    for (const auto& file : set.files()) made.insert(file.first);
    EXPECT_EQ(missingOf(filesTheListNames(), made), "") << "not made by the generator";
}

TEST(ResourceListTest, EachCodePageHasTheFirstPageOfEveryFamily) {
    for (const auto& [language, codePage] :
         {std::pair{kJapanese, "Japanese"}, std::pair{kKorean, "Korean"}}) {
        SCOPED_TRACE(codePage);
        std::set<std::string> made;
        for (const auto& page : mkfonts::FontPages::ofLanguage(language)) made.insert(page.path);
        std::vector<std::string> wanted;
        // The pattern takes the code page's name and a page number; 1 asks for the first page.
        for (const auto& family : ResourceManifest::codePageFamilies())
            wanted.push_back(formatString(family.filePattern, codePage, 1).c_str());
        EXPECT_EQ(missingOf(wanted, made), "");
    }
}

}  // namespace
