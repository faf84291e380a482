/*
 * Checks the two halves of packing a texture: the resource set refuses bad paths and bad skins
 * with std::logic_error, and the skin description comes out as exact text. The refusals run from
 * one table, each case on a fresh set.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "pack/ResourceSet.h"

namespace {

// Faults of the drawing code that would only show when the program loads
// the archive are caught while the archive is made.
TEST(ResourceSetTest, RefusesWhatTheArchiveCouldNotHoldOrLoad) {
    const RgbaImage image(8, 8);
    SkinIni outside;
    // Spans x from 4 to 12 in an image 8 wide. SkinIni accepts it because it does not know the
    // image, so the refusal has to come from addTexture.
    outside.add({4, 0, 8, 8});
    const struct {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the image and the bad
        // skins are passed in as arguments.
        void (*make)(ResourceSet&, const RgbaImage&, const SkinIni&);
    } cases[] = {
        {"a path made twice",
         [](ResourceSet& set, const RgbaImage& i, const SkinIni&) {
             set.addTexture("gfx/a.tga", i);
             set.addTexture("gfx/a.tga", i);
         }},
        {"a texture whose skin description takes an existing path",
         [](ResourceSet& set, const RgbaImage& i, const SkinIni&) {
             // Takes the path that addTexture will build for the description by appending ".ini".
             set.addText("gfx/a.tga.ini", "");
             SkinIni skins;
             skins.add({0, 0, 8, 8});
             set.addTexture("gfx/a.tga", i, skins);
         }},
        {"a name longer than the directory holds",
         [](ResourceSet& set, const RgbaImage& i, const SkinIni&) {
             // 80 letters and the extension make 84 characters.
             set.addTexture(std::string(80, 'x') + ".tga", i);
         }},
        {"a name outside 7-bit text",
         [](ResourceSet& set, const RgbaImage& i, const SkinIni&) {
             // The two escaped bytes are one accented letter in UTF-8, both above 0x7F.
             set.addTexture("gfx/\xC3\xA9.tga", i);
         }},
        {"a skin reaching outside its image",
         [](ResourceSet& set, const RgbaImage& i, const SkinIni& skins) {
             set.addTexture("gfx/a.tga", i, skins);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResourceSet set;
        EXPECT_THROW(c.make(set, image, outside), std::logic_error);
    }
}

TEST(ResourceSetTest, SkinDescriptionListsTheSkinsWithTheirOriginShifts) {
    SkinIni skins;
    // Three cells in rows of two: the third wraps to left 0, top 8. They take numbers 0 to 2, so
    // the next skin added is number 3.
    EXPECT_EQ(skins.addGrid(16, 8, 2, 3), 0);
    EXPECT_EQ(skins.add({0, 16, 4, 4, 2, -1}), 3);
    EXPECT_EQ(
        skins.text(),
        "[Skin 0]\nleft=0\ntop=0\nwidth=16\nheight=8\n"
        "[Skin 1]\nleft=16\ntop=0\nwidth=16\nheight=8\n"
        "[Skin 2]\nleft=0\ntop=8\nwidth=16\nheight=8\n"
        "[Skin 3]\nleft=0\ntop=16\nwidth=4\nheight=4\norigin_adjust_x=2\norigin_adjust_y=-1\n");
}

}  // namespace
