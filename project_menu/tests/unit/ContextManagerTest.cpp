/*
 * Tests the screen stack by comparing a log of what it does to its screens with the expected order
 * of events. Probe screens and objects append a line when they are activated, covered, closed,
 * ticked, drawn or deleted; a test pushes them, runs frames with chosen input and takes the log.
 * Pushing or finishing a screen just records the wish, and the next frame carries it out, so most
 * checks need a frame in between. Further groups cover Escape, skipping by fire key or click, the
 * confirmation question, pointer focus and the frame rate text. Ownership is split: the test keeps
 * the probes it makes through its helpers, and the stack deletes a finished screen if its flag
 * says so.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "input/PointerEventManager.h"
#include "language/Language.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "shell/ScreenFader.h"
#include "support/InstalledService.h"
#include "support/LanguageNumbers.h"
#include "support/ShellFixture.h"
#include "widgets/ContextMessageBox.h"

namespace {

using Log = std::vector<std::string>;

// A screen that writes what the stack does with it into a log.
class ProbeScreen : public Context {
public:
    ProbeScreen(std::string name, Log& log) : name(std::move(name)), log(log) {}
    // Logging the destruction lets a test tell a screen that was merely removed from one that was
    // deleted. The log must therefore outlive the screen.
    ~ProbeScreen() override { log.push_back("delete " + name); }

    void onActivate(bool bFirst) override { log.push_back((bFirst ? "first " : "again ") + name); }
    void onDeactivate(bool bClosing) override {
        log.push_back((bClosing ? "close " : "cover ") + name);
    }
    void tickContents(double t, double dt) override {
        log.push_back("tick " + name);
        // The base call comes after the log line, so the screen's own entry stands ahead of
        // whatever the base call adds.
        Context::tickContents(t, dt);
    }
    void drawContents() override {
        log.push_back("draw " + name);
        Context::drawContents();
    }

    std::string name;
    Log& log;
};

// An object that logs its draws and is always under the pointer.
class ProbeObject : public JexBase {
public:
    ProbeObject(std::string name, Log& log) : name(std::move(name)), log(log) {}
    void draw() override { log.push_back("draw " + name); }
    // With a hit test that cannot fail, the object picked depends on the stack's choice of screen
    // alone.
    bool hitTestPointer() override { return true; }

    std::string name;
    Log& log;
};

// Stands in for a button of a message box: it gives its answer when the box
// ticks it.
class Chooser : public JexBase {
public:
    Chooser(ContextMessageBox* box, int32_t answer) : box(box), answer(answer) {}
    void tick(double, double) override { box->choose(answer); }

    ContextMessageBox* box;
    int32_t answer;
};

// A screen stack of its own on the shell's test engine, with the English
// texts and a global object whose settings hold the default key bindings.
// Each frame writes the input's key and mouse tables as the input service
// would and ticks the stack.
class ContextManagerTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        language->setCurrentLanguage(ENGLISH);
        setFrameLength(0.02);
        stack = std::make_unique<ContextManager>();
    }

    void TearDown() override {
        // Screens that only the stack would delete (message boxes) go with it.
        while (Context* top = stack->getTopContext()) {
            stack->removeChild(top);
            // Screens without the flag belong to the screens vector and are freed below; deleting
            // them here would free them twice.
            if (top->bDeleteWhenFinished) delete top;
        }
        // The stack goes while the test's screens still exist, and the engine behind both goes
        // last.
        stack.reset();
        screens.clear();
        ShellFixture::TearDown();
    }

    // A screen that the test owns, so that it outlives its removal.
    ProbeScreen* make(const char* name) {
        screens.push_back(std::make_unique<ProbeScreen>(name, log));
        return screens.back().get();
    }
    // The new screen is on top at once but logs nothing until the next frame activates it.
    ProbeScreen* push(const char* name) {
        ProbeScreen* screen = make(name);
        stack->pushContext(screen);
        return screen;
    }

    // One frame in which exactly these keys and, with mouseDown, the left
    // mouse button are down.
    void frame(std::initializer_list<int> keys = {}, bool mouseDown = false) {
        JexInput& in = input();
        // The old state is saved before the tables are rewritten, since a fresh press means down
        // now and up in the frame before. Two calls in a row with the same key therefore give one
        // press and then a held key.
        std::memcpy(in._prevKeys, in._keys, sizeof in._keys);
        std::memset(in._keys, 0, sizeof in._keys);
        for (int key : keys) in._keys[key] = 1;
        std::memcpy(in._prevMouseButtons, in._mouseButtons, sizeof in._mouseButtons);
        in._mouseButtons[0] = mouseDown ? 1 : 0;
        stack->update(0.0, 0.0);
    }

    // Reads the key from the player's bindings, so the tests do not rely on a particular default.
    int fireKey(int player) const { return global->_settings.key(player, ACTION_FIRE); }

    // Empties the log as it hands it over, so each comparison sees just the events since the last
    // call.
    Log takeLog() {
        Log taken;
        taken.swap(log);
        return taken;
    }

    // Declared ahead of screens and stack, so it is destroyed after them: the probes' destructors
    // still write to it.
    Log log;
    std::vector<std::unique_ptr<ProbeScreen>> screens;
    std::unique_ptr<ContextManager> stack;
};

TEST_F(ContextManagerTest, ScreensAreActivatedCoveredAndClosedInOrder) {
    push("a");
    frame();
    EXPECT_EQ(takeLog(), (Log{"first a", "tick a"}));
    push("b");
    // Set by hand to the opposite value, so that the 0 found after the frame must come from the
    // activation of b.
    stack->_screenFader->_target = 1.0f;
    frame();
    EXPECT_EQ(takeLog(), (Log{"cover a", "first b", "tick b"}));
    // Every new top fades in.
    EXPECT_EQ(stack->_screenFader->_target, 0.0f);
    screens[1]->bFinished = true;
    frame();
    EXPECT_EQ(takeLog(), (Log{"close b", "again a", "tick a"}));
    EXPECT_EQ(stack->getTopContext(), screens[0].get());
    // Removed without bDeleteWhenFinished: alive and free.
    EXPECT_EQ(screens[1]->_parent, nullptr);
}

TEST_F(ContextManagerTest, ScreensFinishedInOneFrameAllGoInOneTickTopFirst) {
    push("base");
    ProbeScreen* middle = push("middle");
    // Kept out of the screens vector, because the stack deletes this one itself.
    auto* top = new ProbeScreen("top", log);
    top->bDeleteWhenFinished = true;
    stack->pushContext(top);
    frame();
    takeLog();
    middle->bFinished = true;
    top->bFinished = true;
    frame();
    // Three screens were pushed before a single frame ran, so only the top one was activated then.
    // The middle one is closed without ever having been active, and base gets "first", not
    // "again".
    EXPECT_EQ(takeLog(),
              (Log{"close top", "delete top", "close middle", "first base", "tick base"}));
}

TEST_F(ContextManagerTest, PushingClearsFinished) {
    ProbeScreen* screen = make("a");
    screen->bFinished = true;
    stack->pushContext(screen);
    EXPECT_FALSE(screen->bFinished);
    frame();
    EXPECT_EQ(takeLog(), (Log{"first a", "tick a"}));
}

TEST_F(ContextManagerTest, OnlyTheTopScreenTicksDrawsAndIsPicked) {
    ProbeScreen* below = push("below");
    ProbeScreen* top = push("top");
    // This child would log a draw and accept the pointer too if the stack reached below its top
    // screen.
    below->addChild(new ProbeObject("belowChild", log));
    auto* topChild = new ProbeObject("topChild", log);
    top->addChild(topChild);
    frame();
    stack->render();
    EXPECT_EQ(takeLog(), (Log{"first top", "tick top", "draw top", "draw topChild"}));
    int skip = 0;
    EXPECT_EQ(stack->pickUnderPointer(skip), topChild);
}

TEST_F(ContextManagerTest, PointerFollowsTheTopScreenAndTheFaderIsAlwaysDrawn) {
    stack->_pointerLayer->addChild(new ProbeObject("pointer", log));
    stack->_faderLayer->addChild(new ProbeObject("fader", log));
    ProbeScreen* hidden = make("hidden");
    hidden->bShowPointer = false;
    push("shown");
    frame();
    stack->render();
    // The mouse may leave the window just while the top screen shows the pointer, so the flag
    // changes with the screen.
    EXPECT_EQ(input().bReleaseMouseAtEdge, 1);
    EXPECT_EQ(takeLog(),
              (Log{"first shown", "tick shown", "draw shown", "draw pointer", "draw fader"}));
    stack->pushContext(hidden);
    frame();
    stack->render();
    EXPECT_EQ(input().bReleaseMouseAtEdge, 0);
    EXPECT_EQ(takeLog(),
              (Log{"cover shown", "first hidden", "tick hidden", "draw hidden", "draw fader"}));
}

TEST_F(ContextManagerTest, EmptyStackRequestsQuitAndDrawsNothing) {
    frame();
    EXPECT_TRUE(stack->bQuitRequest);
    // Cleared by hand so that the next check can show that a frame with a screen on the stack does
    // not raise it again.
    stack->bQuitRequest = false;
    stack->_faderLayer->addChild(new ProbeObject("fader", log));
    ProbeScreen* last = push("last");
    frame();
    EXPECT_FALSE(stack->bQuitRequest);
    last->bFinished = true;
    takeLog();
    frame();
    stack->render();
    // The last screen goes in this frame and leaves nothing to draw: even the fader's child is
    // missing from the log.
    EXPECT_TRUE(stack->bQuitRequest);
    EXPECT_EQ(takeLog(), (Log{"close last"}));
    int skip = 0;
    EXPECT_EQ(stack->pickUnderPointer(skip), nullptr);
}

TEST_F(ContextManagerTest, ActivationAndRemovalTakeThePointerFocus) {
    PointerEventManager manager;
    InstalledService installed(engine()._pointerEventManager, manager);
    ProbeScreen* first = push("first");
    frame();
    // Focus is given to a screen that is about to be covered, so its loss must come from the
    // activation of the second one.
    manager.setFocus(first);
    ProbeScreen* second = push("second");
    frame();
    EXPECT_EQ(manager.focus(), nullptr);
    // Removing the last screen activates nothing; the removal alone clears.
    stack->removeChild(first);
    manager.setFocus(second);
    second->bFinished = true;
    frame();
    EXPECT_TRUE(stack->bQuitRequest);
    EXPECT_EQ(manager.focus(), nullptr);
}

// One row of the Escape test: the screen's setting, and whether an Escape press marks it as
// finished.
struct EscapeCase {
    bool bEscapeCloses;
    bool bFinishedAfterEscape;
};

class EscapeTest : public ContextManagerTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeTest, EscapeClosesOnlyScreensThatAllowIt) {
    push("base");
    ProbeScreen* top = push("top");
    top->bEscapeCloses = GetParam().bEscapeCloses;
    frame();
    frame({DIK_ESCAPE});
    EXPECT_EQ(top->bFinished, GetParam().bFinishedAfterEscape);
    // The press merely marks the screen; it takes this frame to remove it.
    frame();
    EXPECT_EQ(stack->getTopContext() == top, !GetParam().bFinishedAfterEscape);
}

INSTANTIATE_TEST_SUITE_P(Screens, EscapeTest,
                         ::testing::Values(EscapeCase{true, true}, EscapeCase{false, false}));

TEST_F(ContextManagerTest, EscapeHeldSinceTheFrameBeforeDoesNotClose) {
    ProbeScreen* top = push("top");
    frame({DIK_ESCAPE});
    EXPECT_TRUE(top->bFinished);
    // Taking the mark back keeps the screen on the stack for a second frame, in which Escape is
    // held and no longer fresh.
    top->bFinished = false;
    frame({DIK_ESCAPE});
    EXPECT_FALSE(top->bFinished);
}

enum SkipInput { FIRE_PLAYER1, FIRE_PLAYER2, CLICK, OTHER_KEY };

struct SkipCase {
    SkipInput input;
    bool bSkips;
};

class SkipTest : public ContextManagerTest, public ::testing::WithParamInterface<SkipCase> {
protected:
    // The input of the case, held in the frames from the given one on.
    void frames(int count) {
        // Calls in a row keep the input down, so a count of 2 is one press and one held frame.
        for (int i = 0; i < count; ++i) {
            switch (GetParam().input) {
                case FIRE_PLAYER1:
                    frame({fireKey(0)});
                    break;
                case FIRE_PLAYER2:
                    frame({fireKey(1)});
                    break;
                case CLICK:
                    frame({}, true);
                    break;
                case OTHER_KEY:
                    frame({DIK_A});
                    break;
            }
        }
    }
};

TEST_P(SkipTest, FreshFireOrClickSkipsASkippableScreen) {
    ProbeScreen* top = push("top");
    top->bSkippable = true;
    frames(1);
    EXPECT_EQ(top->bFinished, GetParam().bSkips);
}

TEST_P(SkipTest, HeldInputDoesNotSkipANewlyArrivedScreen) {
    push("base");
    // The input goes down while base is on top and stays down when the new screen arrives, so its
    // two frames see nothing fresh.
    frames(1);
    ProbeScreen* arrived = push("arrived");
    arrived->bSkippable = true;
    frames(2);
    EXPECT_FALSE(arrived->bFinished);
    // An empty frame releases the input; after it the same input counts as a new press.
    frame();
    frames(1);
    EXPECT_EQ(arrived->bFinished, GetParam().bSkips);
}

TEST_P(SkipTest, SkippableScreenThatEscapeDoesNotCloseIsNeverSkipped) {
    ProbeScreen* top = push("top");
    top->bSkippable = true;
    // This setting outranks bSkippable: with it off, neither the case's input nor Escape finishes
    // the screen.
    top->bEscapeCloses = false;
    frames(1);
    frame({DIK_ESCAPE});
    EXPECT_FALSE(top->bFinished);
}

TEST_P(SkipTest, ScreenThatIsNotSkippableStays) {
    ProbeScreen* top = push("top");
    frames(1);
    EXPECT_FALSE(top->bFinished);
}

// The last row is the control: a key that is not bound to fire must leave a skippable screen
// alone.
INSTANTIATE_TEST_SUITE_P(Inputs, SkipTest,
                         ::testing::Values(SkipCase{FIRE_PLAYER1, true},
                                           SkipCase{FIRE_PLAYER2, true}, SkipCase{CLICK, true},
                                           SkipCase{OTHER_KEY, false}));

class ConfirmTest : public ContextManagerTest {
protected:
    void SetUp() override {
        ContextManagerTest::SetUp();
        base = push("base");
        asker = push("asker");
        asker->bConfirmEscape = true;
        // Both screens were pushed before this frame, so base has not been activated yet and later
        // logs "first base".
        frame();
    }

    // Escape on the asker; the box it gets, on top but not yet activated.
    ContextMessageBox* escape() {
        // The box is pushed while this frame runs, so its own first tick comes with the next one.
        frame({DIK_ESCAPE});
        EXPECT_FALSE(asker->bFinished);
        auto* box = dynamic_cast<ContextMessageBox*>(stack->getTopContext());
        EXPECT_NE(box, nullptr);
        return box;
    }

    ProbeScreen* base = nullptr;
    ProbeScreen* asker = nullptr;
};

TEST_F(ConfirmTest, EscapeAsksAreYouSureWithYesAndNo) {
    ContextMessageBox* box = escape();
    EXPECT_EQ(box->_text, UString("Are you sure?"));
    EXPECT_EQ(box->_caption1, UString("Yes"));
    EXPECT_EQ(box->_caption2, UString("No"));
    EXPECT_EQ(box->_result, &stack->_confirmResult);
    // -1 stands for no answer yet, 0 for Yes and 1 for No.
    EXPECT_EQ(stack->_confirmResult, -1);
    EXPECT_TRUE(box->bDeleteWhenFinished);
    EXPECT_FALSE(box->bSkippable);
}

TEST_F(ConfirmTest, YesRemovesTheBoxAndTheAskerInTheNextTick) {
    ContextMessageBox* box = escape();
    box->addChild(new Chooser(box, 0));
    frame();
    EXPECT_TRUE(asker->bFinished);
    // Within one frame the box writes 0, the stack reads it, finishes the asker and sets the
    // result back to -1.
    EXPECT_EQ(stack->_confirmResult, -1);
    takeLog();
    frame();
    // No "again asker" appears: box and asker go in the same tick, so the asker is not woken up in
    // between. The box is no probe and leaves no line.
    EXPECT_EQ(takeLog(), (Log{"close asker", "first base", "tick base"}));
    EXPECT_EQ(stack->getTopContext(), base);
}

TEST_F(ConfirmTest, NoRemovesOnlyTheBoxAndTheNextEscapeAsksAgain) {
    ContextMessageBox* box = escape();
    box->addChild(new Chooser(box, 1));
    frame();
    // After No the 1 stays where it is; the next question sets it back to -1.
    EXPECT_EQ(stack->_confirmResult, 1);
    takeLog();
    frame();
    EXPECT_EQ(takeLog(), (Log{"again asker", "tick asker"}));
    EXPECT_FALSE(asker->bFinished);
    escape();
    EXPECT_EQ(stack->_confirmResult, -1);
}

TEST_F(ConfirmTest, EscapeOnTheBoxClosesOnlyTheBox) {
    escape();
    // Activates the box and releases Escape; without this frame the next Escape would count as
    // held and the box would stay.
    frame();
    frame({DIK_ESCAPE});
    frame();
    EXPECT_EQ(stack->getTopContext(), asker);
    EXPECT_FALSE(asker->bFinished);
    EXPECT_EQ(stack->_confirmResult, -1);
}

TEST_F(ContextManagerTest, FrameRateTextIsSampledAtMostEightTimesASecond) {
    global->_settings.bShowFps = 1;
    ProbeScreen* top = push("top");
    frame();
    // Sets the clock and the measured rate, draws once and returns the rate the stack now shows.
    auto drawAt = [&](uint32_t ticks, double fps) {
        FakeClock::ticks = ticks;
        engine()._fps = fps;
        stack->render();
        return stack->_fpsShown;
    };
    // The start time is kept because the helper overwrites the clock.
    const uint32_t start = FakeClock::ticks;
    EXPECT_EQ(drawAt(start, 50.0), 50.0f);
    // Eight samples a second are 125 ms apart: after 100 ms the text keeps 50, after 130 ms it
    // takes 60.
    EXPECT_EQ(drawAt(start + 100, 60.0), 50.0f);
    EXPECT_EQ(drawAt(start + 130, 60.0), 60.0f);
    top->bHideFps = true;
    // The interval has long passed, yet nothing is sampled while the text is hidden, here by the
    // screen and below by the setting.
    EXPECT_EQ(drawAt(start + 1000, 70.0), 60.0f);
    top->bHideFps = false;
    global->_settings.bShowFps = 0;
    EXPECT_EQ(drawAt(start + 2000, 70.0), 60.0f);
}

TEST_F(ContextManagerTest, DestructionDetachesScreensWithoutDeletingThem) {
    ProbeScreen* owned = push("owned");
    auto* selfDeleting = new ProbeScreen("selfDeleting", log);
    selfDeleting->bDeleteWhenFinished = true;
    stack->pushContext(selfDeleting);
    frame();
    takeLog();
    stack.reset();
    // An empty log shows that no screen was covered, closed or deleted when the stack went.
    EXPECT_EQ(takeLog(), Log{});
    EXPECT_EQ(owned->_parent, nullptr);
    EXPECT_EQ(selfDeleting->_parent, nullptr);
    // The flag takes effect when the stack removes a finished screen, so here the test has to free
    // it.
    delete selfDeleting;
    // TearDown asks the stack for its top screen and so needs one to exist.
    stack = std::make_unique<ContextManager>();
}

}  // namespace
