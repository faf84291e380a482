#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input/KeyIndex.h"
#include "screens/ContextHelp.h"
#include "screens/ContextNetConfig.h"
#include "screens/ContextNetCountry.h"
#include "screens/ContextNetSpeedTest.h"
#include "screens/ContextNetWizard.h"
#include "screens/ContextOptions.h"
#include "screens/ContextOptionsControls.h"
#include "screens/ContextOptionsControls2.h"
#include "screens/ContextOptionsGameplay.h"
#include "screens/ContextOptionsGraphics.h"
#include "screens/ContextOptionsSound.h"
#include "support/MenuScreenWindow.h"

namespace {

const char kRestartLine[] = "Restarting to apply configuration.";

// The options screens and the wizard's pages in a window on the archive's
// resources, in the player's windowed 800 x 600 mode.
class OptionsWindow : public MenuScreenWindow {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MenuScreenWindow::SetUp());
        global->_settings.bFullscreen = 0;
        global->_settings.bBilinearFilter = 0;
        base = new Context();
        global->_contextManager->pushContext(base);
        run(kFrame);
    }

    Context* top() const { return global->_contextManager->getTopContext(); }

    void click(const Vec3& at) {
        run(kFrame, at);
        input->_mouseButtons[0] = 1;
        run(kFrame, at);
        input->_mouseButtons[0] = 0;
        run(kFrame, at);
    }

    void pressEscape() {
        input->_keys[DIK_ESCAPE] = 1;
        run(kFrame);
        input->_keys[DIK_ESCAPE] = 0;
        run(kFrame);
    }

    static size_t count(const std::string& text, const std::string& line) {
        size_t found = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++found;
        return found;
    }

    Context* base = nullptr;
};

struct Page {
    const char* picture;
    std::function<Context*()> make;
};

// Every page shows its title (or the wizard's map) lit over the stars.
TEST_F(OptionsWindow, EveryPageDrawsItsControls) {
    const std::vector<Page> pages = {
        {"options-menu.png", [] { return new ContextOptions(); }},
        {"options-help.png", [] { return new ContextHelp(); }},
        {"options-controls.png", [] { return new ContextOptionsControls(); }},
        {"options-controls2.png", [] { return new ContextOptionsControls2(); }},
        {"options-gameplay.png", [] { return new ContextOptionsGameplay(); }},
        {"options-graphics.png", [] { return new ContextOptionsGraphics(); }},
        {"options-sound.png", [] { return new ContextOptionsSound(); }},
        {"wizard-connection.png", [] { return new ContextNetWizard(); }},
        {"wizard-config.png", [] { return new ContextNetConfig(); }},
    };
    for (const Page& page : pages) {
        Context* screen = page.make();
        global->_contextManager->pushContext(screen);
        run(1.0, Vec3(0.0f, 50.0f, 0.0f));
        ASSERT_EQ(top(), screen) << page.picture;
        snap(page.picture);
        EXPECT_GT(brightPixels(-150, 265, 150, 235), 40) << page.picture;
        pressEscape();
        ASSERT_EQ(top(), base) << page.picture;
    }
}

TEST_F(OptionsWindow, SpeedTestShowsItsResult) {
    JEX->_fps = 60.0;
    global->_contextManager->pushContext(new ContextNetSpeedTest());
    run(1.0);
    snap("wizard-speed-measuring.png");
    run(2.5);
    snap("wizard-speed-result.png");
    // The log's lines in the middle of the view.
    EXPECT_GT(brightPixels(-300, 120, 300, 0), 200);
}

TEST_F(OptionsWindow, WorldMapWithPushpinAndCrosshair) {
    auto* page = new ContextNetCountry();
    global->_contextManager->pushContext(page);
    run(0.5);
    click(Vec3(-120.0f, 60.0f, 0.0f));
    run(0.5, Vec3(60.0f, -40.0f, 0.0f));
    snap("wizard-world-map.png");
    EXPECT_FALSE(page->_crosshair->bHidden);
    EXPECT_FALSE(page->bShowPointer);
    // West and north of longitude 0, latitude 0.
    EXPECT_LT(global->_settings.location[0], -0.5f);
    EXPECT_GT(global->_settings.location[1], 0.1f);
}

// A new video mode switches the display once, when the screen is left; a
// visit that changes nothing switches nothing.
TEST_F(OptionsWindow, VideoModeChangeRestartsOnceWhenTheScreenCloses) {
    // The display's size as the program sees it at start-up; windows made
    // by earlier tests of this process would otherwise be taken for it.
    graphics->desktopWidth = 1024;
    graphics->desktopHeight = 768;
    // The program starts in the record's mode, 800 x 600 in a window; the
    // log starts afresh after that.
    global->applySettings();
    logText();
    logger = std::make_unique<Logger>();
    installedLogger.emplace(JEX->_logger, *logger);
    global->_contextManager->pushContext(new ContextOptionsGraphics());
    run(0.2);
    pressEscape();
    global->_contextManager->pushContext(new ContextOptionsGraphics());
    run(0.2);
    // The video mode's left arrow: 640 x 480, which the display offers in a
    // window as it does 800 x 600.
    click(Vec3(200.0f + 80.0f - 80.0f + 24.0f, 110.0f, 0.0f));
    EXPECT_EQ(global->_settings.videoMode, 1);
    pressEscape();
    EXPECT_EQ(top(), base);
    const std::string log = logText();
    EXPECT_EQ(count(log, kRestartLine), 1u) << log;
}

}  // namespace
