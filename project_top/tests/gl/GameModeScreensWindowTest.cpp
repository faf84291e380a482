#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "net/NetHost.h"
#include "session/ContextNetOptions.h"
#include "session/ContextSoloGame.h"
#include "session/ContextStartGame.h"
#include "support/MenuScreenWindow.h"
#include "widgets/FramePanelAnimated.h"

namespace {

// The game chooser, the solo screen with its career panel open and the
// internet game's settings with their advanced options open, in a window on
// the archive's resources. Their dark-red lines and panel captions stand on
// the pale label, which the dark backdrop and frames around them never are.
class GameModeScreensWindow : public MenuScreenWindow {
protected:
    // Pale, bluish-white pixels of the label in a band of the view.
    int labelPixels(float left, float top, float right, float bottom) const {
        int count = 0;
        for (float y = bottom; y < top; y += 1.0f) {
            for (float x = left; x < right; x += 1.0f) {
                const UColor c = at(x, y);
                if (c.r > 160 && c.g > 170 && c.b > 190 && c.b >= c.r) ++count;
            }
        }
        return count;
    }

    // Dark red pixels of text in the band.
    int darkRedPixels(float left, float top, float right, float bottom) const {
        int count = 0;
        for (float y = bottom; y < top; y += 1.0f) {
            for (float x = left; x < right; x += 1.0f) {
                const UColor c = at(x, y);
                if (c.r > 90 && c.r < 200 && c.g < 90 && c.b < 90) ++count;
            }
        }
        return count;
    }

    // Clicks a world point and lets the screen take the click.
    void click(const Vec3& at) {
        run(kFrame, at);
        input->_mouseButtons[0] = 1;
        run(kFrame, at);
        input->_mouseButtons[0] = 0;
        run(0.3, at);
    }
};

struct Band {
    float left, top, right, bottom;
};

TEST_F(GameModeScreensWindow, DarkRedLinesStandOnThePaleLabel) {
    const struct {
        const char* picture;
        std::function<Context*()> make;
        // A point on a collapsed panel's strip to open it; none at x 1000.
        Vec3 strip;
        std::vector<Band> lines;
    } screens[] = {
        {"game-chooser.png",
         [] { return new ContextStartGame(); },
         Vec3(1000.0f, 0.0f, 0.0f),
         // The first two descriptions under their choices.
         {{-120, 133, 60, 122}, {-120, 58, 0, 47}}},
        {"solo-game.png",
         [] { return new ContextSoloGame(); },
         Vec3(222.0f, 164.0f, 0.0f),
         // The new game's line and the career panel's caption.
         {{-220, 58, -80, 46}, {185, 171, 260, 157}}},
        {"internet-game-options.png",
         [] { return new ContextNetOptions(NetHost::GAME_INTERNET, false); },
         Vec3(0.0f, -45.0f, 0.0f),
         // The advanced options' caption.
         {{-50, -39, 50, -51}}},
    };
    for (const auto& screen : screens) {
        Context* context = screen.make();
        global->_contextManager->pushContext(context);
        run(0.5);
        if (screen.strip.x < 1000.0f) click(screen.strip);
        run(0.2);
        snap(screen.picture);
        for (const Band& b : screen.lines) {
            EXPECT_GT(labelPixels(b.left, b.top, b.right, b.bottom), 200)
                << screen.picture << " " << b.left << ", " << b.top;
            EXPECT_GT(darkRedPixels(b.left, b.top, b.right, b.bottom), 20)
                << screen.picture << " " << b.left << ", " << b.top;
        }
        global->_contextManager->unlinkChild(context);
        delete context;
    }
}

}  // namespace
