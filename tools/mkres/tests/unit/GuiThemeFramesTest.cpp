#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "gfx/Texture.h"
#include "images/GuiThemeFrames.h"
#include "support/ArtArchiveFixture.h"

namespace {

// Each frame with the smallest side border a theme gives it: the minimal
// theme's 3 pixels for its own frames, the standard theme's 5 for the others.
struct Frame {
    const char* path;
    int border;
};

const Frame kFrames[] = {
    {GuiThemeFrames::kInvisiblePath, 3},  {GuiThemeFrames::kMinimalGenericPath, 3},
    {GuiThemeFrames::kGenericPath, 5},    {GuiThemeFrames::kThickFramePath, 5},
    {GuiThemeFrames::kThinFramePath, 5},  {GuiThemeFrames::kGroovePath, 5},
    {GuiThemeFrames::kBevelInnerPath, 5}, {GuiThemeFrames::kEditBoxPath, 5},
    {GuiThemeFrames::kButtonPath, 5},     {GuiThemeFrames::kButtonNoGroovePath, 5},
    {GuiThemeFrames::kTabPath, 5},        {GuiThemeFrames::kTabSelectedPath, 5},
};

// Blocked, normal and focused.
constexpr size_t kSkins = 3;

ResourceSet themeFrames() {
    ResourceSet set;
    GuiThemeFrames::add(set);
    return set;
}

class GuiThemeFramesTest : public ArtArchiveFixture {
protected:
    void SetUp() override {
        ArtArchiveFixture::SetUp();
        mount(themeFrames());
    }
};

// Items take their three frames from skins 0 to 2 of the style's texture.
TEST_F(GuiThemeFramesTest, EveryFrameLoadsWithItsThreeStates) {
    for (const Frame& frame : kFrames) {
        SCOPED_TRACE(frame.path);
        Texture texture(frame.path, 0);
        EXPECT_EQ(texture.skins.size(), kSkins);
        EXPECT_EQ(texture.scaleFactor, 1);
    }
}

// The nine-slice frames stretch everything between the side borders across
// the item's width, so each row there must be one colour or the stretch
// smears it.
TEST(GuiThemeFrameArt, RowsBetweenTheSideBordersAreOneColour) {
    const ResourceSet set = themeFrames();
    for (const Frame& frame : kFrames) {
        SCOPED_TRACE(frame.path);
        const ResourceSet::Preview& p = ArtArchiveFixture::preview(set, frame.path);
        ASSERT_EQ(p.skins.size(), kSkins);
        for (const SkinRect& skin : p.skins) {
            const int first = skin.left + frame.border;
            const int last = skin.left + skin.width - frame.border;
            for (int y = skin.top; y < skin.top + skin.height; ++y) {
                for (int x = first + 1; x < last; ++x) {
                    ASSERT_EQ(std::memcmp(p.image.pixel(x, y), p.image.pixel(first, y), 4), 0)
                        << "row " << y - skin.top << ", column " << x - skin.left;
                }
            }
        }
    }
}

TEST(GuiThemeFrameArt, InvisibleFrameIsFullyTransparent) {
    const ResourceSet set = themeFrames();
    const ResourceSet::Preview& p = ArtArchiveFixture::preview(set, GuiThemeFrames::kInvisiblePath);
    for (int y = 0; y < p.image.height(); ++y)
        for (int x = 0; x < p.image.width(); ++x) ASSERT_EQ(p.image.pixel(x, y)[3], 0);
}

}  // namespace
