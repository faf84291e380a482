#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "cutscenes/CutsceneArrivingAtSol.h"
#include "cutscenes/CutsceneBillboard.h"
#include "cutscenes/CutsceneComets.h"
#include "cutscenes/CutsceneEnterprise.h"
#include "cutscenes/CutsceneFoodDetour.h"
#include "cutscenes/CutsceneIntro1.h"
#include "cutscenes/CutsceneIntro2.h"
#include "cutscenes/CutsceneIntro3.h"
#include "cutscenes/CutsceneIntro4.h"
#include "cutscenes/CutsceneIntro5.h"
#include "cutscenes/CutsceneIntro6.h"
#include "cutscenes/CutsceneLost.h"
#include "cutscenes/CutsceneMeanwhile1.h"
#include "cutscenes/CutsceneMeanwhile2.h"
#include "cutscenes/CutsceneMeanwhile3.h"
#include "cutscenes/CutsceneMeanwhile4.h"
#include "cutscenes/CutsceneMeteors.h"
#include "cutscenes/CutsceneNap.h"
#include "cutscenes/CutsceneStarMap.h"
#include "cutscenes/CutsceneTheEnd.h"
#include "cutscenes/CutsceneWin.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "hud/AnimatedText.h"
#include "support/LanguageNumbers.h"
#include "support/LoadedGameWindow.h"
#include "support/PngFile.h"
#include "support/SceneRunner.h"

namespace {

// The program's resources loaded as at start-up and a window to show the
// story scenes in, each played from its start to a moment worth seeing.
class CutsceneWindow : public LoadedGameWindow {
protected:
    static constexpr double kFrame = 1.0 / 30;

    void SetUp() override {
        // As the game draws by default: texture edges show as players see them.
        bBilinearFilter = true;
        ASSERT_NO_FATAL_FAILURE(LoadedGameWindow::SetUp());
        loadEverything();
        language->setCurrentLanguage(0);
    }

    // Plays the scene to the time, draws it and saves the picture; returns
    // how many pixels of the whole view are not black.
    int playAndShoot(ContextCutscene& scene, double time, const char* fileName) {
        SceneRunner runner(engine.engine(), kFrame, 7);
        runner.start(scene);
        runner.playTo(scene, time);
        scene._clearColour = kBlack;
        scene.draw();
        std::unique_ptr<MemoryImageFile> picture = readPixels();
        EXPECT_TRUE(PngFile::save(*picture, inBuildFolder(fileName)));
        return differingPixels(*picture, Vec3(), 800.0f, 600.0f, kBlack);
    }
};

TEST_F(CutsceneWindow, EachSceneShowsItsStory) {
    const struct {
        std::function<ContextCutscene*()> make;
        double time;
        const char* fileName;
    } shots[] = {
        {[] { return new CutsceneIntro1(); }, 12.0, "scene-intro1.png"},
        {[] { return new CutsceneIntro2(); }, 25.0, "scene-intro2-earth.png"},
        {[] { return new CutsceneIntro2(); }, 18.0, "scene-intro2.png"},
        {[] { return new CutsceneIntro2(); }, 61.0, "scene-intro2-dream.png"},
        {[] { return new CutsceneIntro3(); }, 40.0, "scene-intro3.png"},
        {[] { return new CutsceneIntro4(); }, 26.0, "scene-intro4.png"},
        {[] { return new CutsceneIntro5(); }, 15.0, "scene-intro5-here.png"},
        {[] { return new CutsceneIntro5(); }, 21.0, "scene-intro5.png"},
        {[] { return new CutsceneIntro6(); }, 8.0, "scene-intro6.png"},
        {[] { return new CutsceneStarMap(3, ContextCutscene::findMusic("musicTheme")); }, 8.0,
         "scene-starmap.png"},
        {[] { return new CutsceneFoodDetour(); }, 29.0, "scene-fooddetour.png"},
        {[] { return new CutsceneMeanwhile1(); }, 44.0, "scene-meanwhile1.png"},
        {[] { return new CutsceneLost(); }, 32.0, "scene-lost.png"},
        {[] { return new CutsceneComets(); }, 7.0, "scene-comets.png"},
        {[] { return new CutsceneMeanwhile2(); }, 26.0, "scene-meanwhile2.png"},
        {[] { return new CutsceneBillboard(); }, 25.0, "scene-billboard.png"},
        {[] { return new CutsceneEnterprise(); }, 24.0, "scene-enterprise.png"},
        {[] { return new CutsceneMeanwhile3(); }, 29.0, "scene-meanwhile3.png"},
        {[] { return new CutsceneMeteors(); }, 34.0, "scene-meteors.png"},
        {[] { return new CutsceneNap(); }, 11.0, "scene-nap.png"},
        {[] { return new CutsceneArrivingAtSol(); }, 18.0, "scene-arrivingatsol.png"},
        {[] { return new CutsceneMeanwhile4(); }, 25.0, "scene-meanwhile4-barely.png"},
        {[] { return new CutsceneMeanwhile4(); }, 19.0, "scene-meanwhile4.png"},
        {[] { return new CutsceneWin(); }, 29.0, "scene-win-blasts.png"},
        {[] { return new CutsceneWin(); }, 83.0, "scene-win-burger.png"},
        {[] { return new CutsceneTheEnd(); }, 8.0, "scene-theend-logo.png"},
        {[] { return new CutsceneTheEnd(); }, 30.0, "scene-theend-credits.png"},
    };
    for (const auto& shot : shots) {
        std::unique_ptr<ContextCutscene> scene(shot.make());
        EXPECT_GT(playAndShoot(*scene, shot.time, shot.fileName), 20000) << shot.fileName;
    }
}

// The star map's labels are added to the scene after its text layer, which
// draws through a camera of its own: they still show where the scene's
// camera puts them.
TEST_F(CutsceneWindow, LabelsAfterTheTextLayerShowThroughTheSceneCamera) {
    CutsceneStarMap scene(1, ContextCutscene::findMusic("musicTheme"));
    // Looking elsewhere than the text layer's camera, which never moves.
    scene.setCameraPosition(-100.0f, -50.0f);
    SceneRunner runner(engine.engine(), kFrame, 7);
    runner.start(scene);
    runner.playTo(scene, 1.0);
    scene._clearColour = kBlack;
    scene.draw();
    std::unique_ptr<MemoryImageFile> picture = readPixels();
    EXPECT_TRUE(PngFile::save(*picture, inBuildFolder("scene-starmap-labels.png")));
    // The label of home sits above its marker at (-302.5, -196), seen from
    // (-100, -50).
    int cyan = 0;
    for (int y = pixelY(-110.0f); y < pixelY(-140.0f); ++y) {
        for (int x = pixelX(-270.0f); x < pixelX(-135.0f); ++x) {
            const UColor c(picture->pImageData[size_t(y) * size_t(picture->width) + size_t(x)]);
            if (c.r < 100 && c.g > 180 && c.b > 180) ++cyan;
        }
    }
    EXPECT_GT(cyan, 40);
}

// The narrator's lines are drawn in the large font, one part of a row on one
// line, centred and never wrapped: in every language that the program's own
// font pages draw, each part of every row that a scene narrates fits the
// width of the view, or a player of that language would read it cut off at
// the screen's edges.
TEST_F(CutsceneWindow, NarratedLinesFitTheViewInEveryLanguage) {
    const std::function<ContextCutscene*()> scenes[] = {[] { return new CutsceneIntro1(); },
                                                        [] { return new CutsceneIntro2(); },
                                                        [] { return new CutsceneIntro3(); },
                                                        [] { return new CutsceneIntro4(); },
                                                        [] { return new CutsceneIntro5(); },
                                                        [] { return new CutsceneIntro6(); },
                                                        [] { return new CutsceneFoodDetour(); },
                                                        [] { return new CutsceneMeanwhile1(); },
                                                        [] { return new CutsceneLost(); },
                                                        [] { return new CutsceneComets(); },
                                                        [] { return new CutsceneMeanwhile2(); },
                                                        [] { return new CutsceneBillboard(); },
                                                        [] { return new CutsceneEnterprise(); },
                                                        [] { return new CutsceneMeanwhile3(); },
                                                        [] { return new CutsceneMeteors(); },
                                                        [] { return new CutsceneNap(); },
                                                        [] { return new CutsceneArrivingAtSol(); },
                                                        [] { return new CutsceneMeanwhile4(); },
                                                        [] { return new CutsceneWin(); }};
    std::set<int> narrated;
    for (const auto& make : scenes) {
        std::unique_ptr<ContextCutscene> scene(make());
        SceneRunner runner(engine.engine(), 0.1, 7);
        runner.playUntilDone(*scene, 300.0);
        for (const std::string& action : runner.log) {
            int row = 0;
            if (std::sscanf(action.c_str(), "%*f say %d", &row) == 1) narrated.insert(row);
        }
    }
    ASSERT_GT(narrated.size(), 60u) << "the scenes narrate their captions";
    const int viewWidth = int(Camera::fovWidth());
    for (int shown : {ENGLISH, FRENCH, GERMAN, ITALIAN, SPANISH}) {
        for (int row : narrated) {
            const std::string text = language->getTextIn(shown, row);
            for (size_t start = 0; start <= text.size();) {
                size_t end = text.find('|', start);
                if (end == std::string::npos) end = text.size();
                const std::string part = text.substr(start, end - start);
                int width = 0;
                int height = 0;
                global->_fontLarge->measureText(UString(part), width, height);
                EXPECT_LE(width, viewWidth)
                    << "language " << shown << ", row " << row << ": " << part;
                start = end + 1;
            }
        }
    }
}

// The grand-opening sign bobs beside the Yolk-Star above the narrator's two
// lines: no word of theirs is hidden behind its posts.
TEST_F(CutsceneWindow, TheGrandOpeningSignStandsAboveTheNarratorLines) {
    CutsceneMeanwhile4 scene;
    SceneRunner runner(engine.engine(), kFrame, 7);
    runner.start(scene);
    runner.playTo(scene, 19.0);
    const Renderable& sign = *scene._sign.get();
    const float bob = 4.0f;
    const float signBottom = sign.position.y - sign.skin->origin.y - sign.skin->height / 2 - bob;
    const AnimatedText& upperLine = *scene._narratorLines[1].get();
    const float textTop = upperLine._y + float(upperLine._font->_maxHeight);
    EXPECT_GT(signBottom, textTop);
}

// The earth scene at the game's window size draws the earth about 1.7
// pixels to its texel. Its clear top edge, wherever it falls between two
// pixel rows, shows nothing of the globe's cut at the bottom: no dark seam
// runs along it across the sun.
TEST_F(CutsceneWindow, TheEarthsTopEdgeLeavesNoSeam) {
    const float pixelsPerUnit = float(graphics->screenWidth) / 800.0f;
    const float size = 1.7f / pixelsPerUnit;
    const UColor sunlight(255, 230, 120, 255);
    for (int phase = 0; phase < 8; ++phase) {
        const float top = 100.0f + float(phase) / (8.0f * pixelsPerUnit);
        Renderable earth;
        const Vec3 scale(size, size, 1.0f);
        earth.set(findResource<Skin>("earth:0"), nullptr, nullptr, &scale);
        const Vec3 at(0.0f, top - earth.skin->height * size, 0.0f);
        earth.set(nullptr, &at, nullptr, nullptr);
        drawAlone(&earth, sunlight);
        std::unique_ptr<MemoryImageFile> picture = readPixels();
        if (phase == 0) PngFile::save(*picture, inBuildFolder("scene-earth-top-edge.png"));
        int dark = 0;
        for (int y = pixelY(top + 3.0f); y <= pixelY(top - 3.0f); ++y) {
            for (int x = pixelX(-100.0f); x < pixelX(100.0f); ++x) {
                const UColor c(picture->pImageData[size_t(y) * size_t(picture->width) + size_t(x)]);
                if (c.r < 220) ++dark;
            }
        }
        EXPECT_EQ(0, dark) << "phase " << phase;
    }
}

}  // namespace
