/*
 * Drives pointer and keyboard routing with scripted frames and checks which widgets are told, in
 * what order. The fixture builds a root with two children and installs its own manager in the
 * engine, so that objects asking the engine reach the manager under test. Each frame sets the
 * mouse state, clears the shared event log and runs one routing update, so the log holds just what
 * that update sent. Widgets decide by flags whether they are hit and whether they consume a
 * preview, and write what reaches them into the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/PointerEventManager.h"
#include "support/EngineFixture.h"
#include "support/InstalledService.h"

namespace {

// Shared by the widgets of a test and outliving it, so SetUp has to clear it.
std::vector<std::string> events;

// An object that is hit when told so and records the events it receives as
// "name:type" (with ":param" for focus lost).
class Widget : public JexBase {
public:
    explicit Widget(std::string name) : name(std::move(name)) {}

    bool hitTestPointer() override { return bHit; }
    bool onEvent(PointerEvent& event) override {
        std::string entry = name + ":" + std::to_string(event.type);
        // On focus lost, param2 carries the object that takes the focus, or null. Moving from a to
        // b is logged as "a:2>b", dropping the focus as "a:2>none".
        if (event.type == PointerEvent::FOCUS_LOST) {
            auto* next = reinterpret_cast<Widget*>(event.param2);
            entry += ">" + (next ? next->name : std::string("none"));
        }
        events.push_back(entry);
        lastSender = event.sender;
        return true;
    }
    bool onPreviewEvent(PointerEvent& event) override {
        // Logged only when consumed, so a preview that passes through leaves no entry in the
        // expected lists.
        if (bConsumePreview) events.push_back(name + ":preview");
        return bConsumePreview;
    }
    bool onBubbleEvent(PointerEvent& event) override {
        events.push_back(name + ":bubble");
        return false;
    }

    std::string name;
    bool bHit = false;
    bool bConsumePreview = false;
    // Lets a test tell which manager delivered the last event.
    PointerEventManager* lastSender = nullptr;
};

class PointerRoutingTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        events.clear();
        root = new Widget("root");
        a = new Widget("a");
        b = new Widget("b");
        root->addLast(a);
        root->addLast(b);
        manager = new PointerEventManager;
        installedManager.emplace(engine()._pointerEventManager, *manager);
    }
    void TearDown() override {
        // The installation ends before the manager it refers to is deleted.
        installedManager.reset();
        delete manager;
        delete root;
        EngineFixture::TearDown();
    }

    // One frame of input with the left button as given, then the routing.
    void frame(bool leftDown, Vec3 delta = Vec3()) {
        JexInput& in = input();
        // The old state has to be saved before the new one is stored, as a press is a button that
        // was up and is now down. Two frames in a row with the button down make one press, so
        // tests release it with frame(false) before clicking again.
        in._prevMouseButtons[0] = in._mouseButtons[0];
        in._mouseButtons[0] = leftDown;
        in._mouseDelta = delta;
        in.update();
        events.clear();
        manager->update(root);
    }

    // Makes the target the only one of a and b that is hit, then presses. With null neither is
    // hit. The button stays down afterwards.
    void click(Widget* target) {
        a->bHit = target == a;
        b->bHit = target == b;
        frame(true);
    }

    Widget* root = nullptr;
    Widget* a = nullptr;
    Widget* b = nullptr;
    PointerEventManager* manager = nullptr;
    std::optional<InstalledService<PointerEventManager>> installedManager;
};

TEST_F(PointerRoutingTest, PressFocusesTheObjectThenClicksIt) {
    click(a);
    EXPECT_EQ(events, (std::vector<std::string>{"a:3", "a:4"}));
    EXPECT_EQ(manager->focus(), a);
    EXPECT_EQ(manager->hover(), a);
}

TEST_F(PointerRoutingTest, PressElsewhereMovesTheFocus) {
    click(a);
    frame(false);
    click(b);
    EXPECT_EQ(events, (std::vector<std::string>{"a:2>b", "b:3", "b:4"}));
}

TEST_F(PointerRoutingTest, PressOnTheFocusOnlyClicks) {
    click(a);
    frame(false);
    click(a);
    EXPECT_EQ(events, (std::vector<std::string>{"a:4"}));
}

TEST_F(PointerRoutingTest, PressOnEmptySpaceDropsTheFocusAndClicksNobody) {
    click(a);
    frame(false);
    click(nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"a:2>none"}));
    EXPECT_EQ(manager->focus(), nullptr);
}

// Both are hit, and b was added last, so b is topmost. With Tab held the press goes to a, one
// below; without it, to b.
TEST_F(PointerRoutingTest, HoldingTabPicksTheObjectBeneathTheTopmost) {
    a->bHit = b->bHit = true;
    press(SDLK_TAB);
    frame(true);
    EXPECT_EQ(manager->focus(), a);
    release(SDLK_TAB);
    frame(false);
    frame(true);
    EXPECT_EQ(manager->focus(), b);
}

TEST_F(PointerRoutingTest, BlockedObjectsAreNotPicked) {
    click(a);
    frame(false);
    b->bBlockInput = true;
    b->bHit = true;
    a->bHit = false;
    frame(true);
    // A blocked object is not picked at all, so the press lands on nothing
    // and takes the focus away.
    EXPECT_EQ(manager->focus(), nullptr);
}

// The button state and mouse movement of the frame that follows a click on a, and the events
// expected from it.
struct MoveCase {
    bool leftDown;
    Vec3 delta;
    std::vector<std::string> expected;
};

class PointerMoveTest : public PointerRoutingTest,
                        public ::testing::WithParamInterface<MoveCase> {};

TEST_P(PointerMoveTest, MovesAndDragsGoToTheFocus) {
    click(a);
    frame(GetParam().leftDown, GetParam().delta);
    EXPECT_EQ(events, GetParam().expected);
}

// The click left the button down, so a true here is a held button and not a new press. Movement
// sends type 7, joined by type 5 while the button is held. A change in z alone counts as movement,
// and a zero delta sends nothing.
INSTANTIATE_TEST_SUITE_P(Table, PointerMoveTest,
                         ::testing::Values(MoveCase{true, Vec3(3, 0, 0), {"a:7", "a:5"}},
                                           MoveCase{false, Vec3(0, -2, 0), {"a:7"}},
                                           MoveCase{false, Vec3(0, 0, 120), {"a:7"}},
                                           MoveCase{true, Vec3(0, 0, 0), {}}));

TEST_F(PointerRoutingTest, DetachedFocusLosesItAtTheNextUpdate) {
    click(a);
    frame(false);
    a->bDetached = true;
    frame(false);
    EXPECT_EQ(events, (std::vector<std::string>{"a:2>none"}));
}

TEST_F(PointerRoutingTest, BlockedAncestorTakesTheFocusAway) {
    click(a);
    frame(false);
    root->bBlockInput = true;
    frame(false);
    EXPECT_EQ(manager->focus(), nullptr);
}

// The parent sees the event before the focused child does. Consumption is switched on after the
// click, so the one movement gives one entry.
TEST_F(PointerRoutingTest, ConsumingParentPreviewHidesEventsFromTheChild) {
    click(a);
    root->bConsumePreview = true;
    frame(false, Vec3(1, 0, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"root:preview"}));
}

TEST_F(PointerRoutingTest, UnhandledEventsBubbleToTheParent) {
    struct Silent : Widget {
        using Widget::Widget;
        bool onEvent(PointerEvent&) override { return false; }
    };
    // Added last and the only one hit, so the press goes to it. The focus event and the click are
    // both refused, and each bubbles to root, which gives two entries.
    auto* c = new Silent("c");
    root->addLast(c);
    c->bHit = true;
    frame(true);
    EXPECT_EQ(events, (std::vector<std::string>{"root:bubble", "root:bubble"}));
}

TEST_F(PointerRoutingTest, KeyPressesGoToTheFocus) {
    click(a);
    press(SDLK_k);
    frame(false);
    EXPECT_EQ(events, (std::vector<std::string>{"a:6"}));
}

// No frame runs between the deletion and the checks: the manager drops its pointers as the object
// dies, not at the next update.
TEST_F(PointerRoutingTest, FocusIsClearedWhenItsObjectDies) {
    click(a);
    delete a;
    a = nullptr;
    EXPECT_EQ(manager->focus(), nullptr);
    EXPECT_EQ(manager->hover(), nullptr);
}

TEST_F(PointerRoutingTest, FocusWithinCoversAncestors) {
    click(a);
    EXPECT_TRUE(manager->isFocusWithin(a));
    EXPECT_TRUE(manager->isFocusWithin(root));
    EXPECT_FALSE(manager->isFocusWithin(b));
}

// The hover follows the pointer to b without a press, while the focus stays with a until something
// else is pressed.
TEST_F(PointerRoutingTest, ObjectsAnswerForTheEnginesHoverAndFocus) {
    click(a);
    a->bHit = false;
    b->bHit = true;
    frame(false);
    EXPECT_TRUE(b->isHovered());
    EXPECT_FALSE(a->isHovered());
    EXPECT_TRUE(a->hasFocus());
    EXPECT_FALSE(b->hasFocus());
    EXPECT_TRUE(a->isFocusWithin());
    EXPECT_TRUE(root->isFocusWithin());
    EXPECT_FALSE(b->isFocusWithin());
}

// The reference belongs to a, so news of its target goes to a: type 1 when the target notifies,
// type 0 when it is deleted. Both arrive at once, without a frame. The sender is reset in between
// to prove that the second event sets it again.
TEST_F(PointerRoutingTest, ReferenceNewsTravelThroughTheEnginesManager) {
    JexBase* target = new JexBase;
    ObjectRef reference(a);
    reference.set(target);
    target->notifyReferrers();
    EXPECT_EQ(events, (std::vector<std::string>{"a:1"}));
    EXPECT_EQ(a->lastSender, manager);
    a->lastSender = nullptr;
    delete target;
    EXPECT_EQ(events, (std::vector<std::string>{"a:1", "a:0"}));
    EXPECT_EQ(a->lastSender, manager);
}

}  // namespace
