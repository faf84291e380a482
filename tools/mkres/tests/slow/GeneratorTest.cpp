#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "gen/Generator.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Texture.h"
#include "images/BackdropImages.h"
#include "images/GuiThemeFrames.h"
#include "images/HudImages.h"
#include "images/MedalImages.h"
#include "images/MenuFrames.h"
#include "images/PreloaderImages.h"
#include "images/SystemImages.h"
#include "images/TitleImages.h"
#include "images/WorldMapImage.h"
#include "support/FileFixture.h"

namespace fs = std::filesystem;

namespace {

// A texture the program loads, with the flags its loader passes and the
// skins its users index.
struct Expected {
    const char* path;
    int flags;
    size_t skins;
};

const Expected kTextures[] = {
    {PreloaderImages::kProgressBarPath, TEXTURE_HALVE_TO_FIT, 2},
    {PreloaderImages::kMousePointerPath, 0, PreloaderImages::kPointerFrames},
    {MenuFrames::kButtonPath, TEXTURE_HALVE_TO_FIT, 4},
    {MenuFrames::kEditBoxPath, TEXTURE_HALVE_TO_FIT, 2},
    {MenuFrames::kSpeechBubblePath, 0, 2},
    {MenuFrames::kScoreboardPath, 0, 1},
    {MenuFrames::kPercentageBarPath, TEXTURE_HALVE_TO_FIT, 2},
    {MenuFrames::kProgressBossPath, TEXTURE_HALVE_TO_FIT, 2},
    {TitleImages::kLogoPath, 0, 6},
    {TitleImages::kLogoHolidayPath, 0, 2},
    {TitleImages::kVantorelPath, 0, 1},
    {SystemImages::kLanguageFlagsPath, 0, SystemImages::kFlagCount},
    {SystemImages::kAutoConfigurePath, 0, 1},
    {SystemImages::kNetworkPredictorPath, 0, 1},
    {SystemImages::kCrosshairPath, 0, 1},
    {SystemImages::kPushpinPath, 0, 2},
    {SystemImages::kLadderPath, TEXTURE_HALVE_TO_FIT, 2},
    {SystemImages::kMapMarkerPath, 0, 1},
    {SystemImages::kDebugCirclePath, 0, 1},
    {SystemImages::kDebugGroupPath, 0, 1},
    {MedalImages::kMedalsPath, 0, MedalImages::kMedalCount},
    {HudImages::kHudPath, 0, HudImages::kSkinCount},
    {BackdropImages::kStarfieldPath, 0, 1},
    {BackdropImages::kHyperspacePath, TEXTURE_FORCE_ALPHA, 1},
    {BackdropImages::kGalaxyPath, 0, 1},
    {BackdropImages::kSnowflakePath, 0, 1},
    {WorldMapImage::kWorldMapPath, 0, 1},
};

// Progress bars: skin 0 the frame, skin 1 the fill.
const char* const kBars[] = {PreloaderImages::kProgressBarPath, MenuFrames::kPercentageBarPath,
                             MenuFrames::kProgressBossPath};

bool hasVisiblePixels(const RgbaImage& image) {
    for (size_t alpha = 3; alpha < image.bytes().size(); alpha += 4) {
        if (image.bytes()[alpha] != 0) return true;
    }
    return false;
}

double meanColourDifference(const RgbaImage& image, const uint8_t* decoded) {
    double sum = 0.0;
    for (size_t i = 0; i < image.bytes().size(); ++i) {
        if (i % 4 != 3) sum += std::abs(int(image.bytes()[i]) - int(decoded[i]));
    }
    return sum / (double(image.bytes().size()) * 0.75);
}

class GeneratorTest : public FileFixture {
protected:
    // Makes every resource and writes the run folder into the scratch folder.
    void writeRunFolder() {
        std::string error;
        ASSERT_TRUE(Generator::writeRunFolder(Generator::makeAll(), root.string(), error)) << error;
        files->useWad(Generator::kArchiveName);
    }

    void expectLoads(const Expected& e) {
        SCOPED_TRACE(e.path);
        Texture texture(e.path, e.flags);
        EXPECT_EQ(texture.skins.size(), e.skins);
        // Never halved: the image fits the storage the texture code gives it.
        EXPECT_EQ(texture.scaleFactor, 1);
        // TGA pictures carry their alpha; JPEG ones only when forced.
        const bool bTga = std::string(e.path).find(".tga") != std::string::npos;
        EXPECT_EQ(texture.bHasAlpha, bTga || (e.flags & TEXTURE_FORCE_ALPHA) != 0);
    }
};

TEST_F(GeneratorTest, ArchiveIsTheSameOnEveryRun) {
    std::string error;
    fs::create_directories(root / "first");
    fs::create_directories(root / "second");
    ASSERT_TRUE(Generator::writeRunFolder(Generator::makeAll(), (root / "first").string(), error));
    ASSERT_TRUE(Generator::writeRunFolder(Generator::makeAll(), (root / "second").string(), error));
    const std::string first = readFile(root / "first" / Generator::kArchiveName);
    EXPECT_GT(first.size(), 1000u);
    EXPECT_TRUE(first == readFile(root / "second" / Generator::kArchiveName));
}

TEST_F(GeneratorTest, EveryImageReadsBackThroughTheEnginesDecoder) {
    const ResourceSet set = Generator::makeAll();
    ASSERT_FALSE(set.textures().empty());
    for (const ResourceSet::Preview& texture : set.textures()) {
        SCOPED_TRACE(texture.path);
        const std::vector<uint8_t>& bytes = set.files().at(texture.path);
        UString error;
        std::unique_ptr<MemoryImageFile> decoded = MemoryImageFile::decode(
            texture.path.c_str(), bytes.data(), bytes.size(), false, &error);
        ASSERT_NE(decoded, nullptr) << error.c_str();
        ASSERT_EQ(decoded->width, texture.image.width());
        ASSERT_EQ(decoded->height, texture.image.height());
        if (texture.path.find(".jpg") == std::string::npos) {
            EXPECT_TRUE(std::equal(texture.image.bytes().begin(), texture.image.bytes().end(),
                                   decoded->pixelBytes()));
        } else {
            // JPEG is lossy: the colours come back close on average.
            EXPECT_LT(meanColourDifference(texture.image, decoded->pixelBytes()), 4.0);
        }
        // The invisible menu frame is the one picture meant to show nothing.
        if (texture.path != GuiThemeFrames::kInvisiblePath) {
            EXPECT_TRUE(hasVisiblePixels(texture.image));
        }
    }
}

TEST_F(GeneratorTest, TexturesLoadFromTheArchiveWithTheSkinsTheirUsersIndex) {
    writeRunFolder();
    for (const Expected& e : kTextures) expectLoads(e);

    // A bar's fill is as wide as its frame, so that it starts at the frame's
    // left edge.
    for (const char* path : kBars) {
        SCOPED_TRACE(path);
        Texture bar(path, TEXTURE_HALVE_TO_FIT);
        ASSERT_EQ(bar.skins.size(), 2u);
        EXPECT_EQ(bar.skins[0]->width, bar.skins[1]->width);
        EXPECT_EQ(bar.skins[0]->width, float(bar.imageWidth));
    }

    // The route line repeats its texture along the path every storage width:
    // the dashes fill the storage's whole width, so the repeat is seamless.
    Texture ladder(SystemImages::kLadderPath, TEXTURE_HALVE_TO_FIT);
    EXPECT_EQ(ladder.imageWidth, ladder.realWidth);
    EXPECT_EQ(ladder.skins.at(0)->width, float(ladder.imageWidth));

    // The pointer's tip, two pixels in from the skin's top-left corner, sits
    // at the drawn position: the skin's rectangle, centred on the origin,
    // spans x from -2 and reaches up to y = 2.
    Texture pointer(PreloaderImages::kMousePointerPath, 0);
    for (const auto& skin : pointer.skins) {
        EXPECT_FLOAT_EQ(-skin->width / 2 - skin->origin.x, -2.0f);
        EXPECT_FLOAT_EQ(skin->height / 2 - skin->origin.y, 2.0f);
    }
}

}  // namespace
