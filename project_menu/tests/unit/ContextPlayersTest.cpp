/*
 * Opens the profile manager over a plain context and checks its row hit test, its button limits
 * and the ways out of it. Apart from the hit table, the tests put profiles into the shared global
 * list, act by key or by clicks at fixed view positions, and read back the current index, the
 * button states or the top of the stack.
 */
#include <gtest/gtest.h>

#include "input/KeyIndex.h"
#include "screens/ContextPlayerName.h"
#include "screens/ContextPlayers.h"
#include "support/ScreenFixture.h"
#include "widgets/ContextMessageBox.h"
#include "widgets/MenuButton.h"

namespace {

// The player manager over a plain screen, with some profiles.
class ContextPlayersTest : public ScreenFixture {
protected:
    // An empty list of names opens the manager on the profiles already stored.
    void open(std::initializer_list<const char*> names) {
        for (const char* name : names) global->_profiles.add(name);
        below = new Context();
        below->bDeleteWhenFinished = true;
        stack().pushContext(below);
        players = new ContextPlayers();
        stack().pushContext(players);
        frame();
    }

    Context* below = nullptr;
    ContextPlayers* players = nullptr;
};

TEST(ContextPlayersRows, HitTableTakesEachRowsLeftAndTopEdges) {
    // Rows are 30 high from y 150 downwards, and x runs from -150 up to but not including 150. A
    // row owns its top edge: y 120 is row 1, while 61 is still row 2 and 60 would be row 3, which
    // three profiles do not have.
    const struct {
        float x, y;
        int rows;
        int row;
    } cases[] = {
        {-150.0f, 150.0f, 3, 0},  {150.0f, 150.0f, 3, -1}, {149.9f, 150.0f, 3, 0},
        {-150.1f, 140.0f, 3, -1}, {0.0f, 150.1f, 3, -1},   {0.0f, 120.1f, 3, 0},
        {0.0f, 120.0f, 2, 1},     {0.0f, 120.0f, 1, -1},   {0.0f, 90.0f, 2, -1},
        {0.0f, 90.0f, 3, 2},      {0.0f, 61.0f, 3, 2},     {0.0f, 60.0f, 3, -1},
        {0.0f, 135.0f, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContextPlayers::rowAt(Vec3(c.x, c.y, 0.0f), c.rows), c.row)
            << c.x << ", " << c.y << " of " << c.rows;
}

TEST_F(ContextPlayersTest, ClickOnANameMakesItCurrent) {
    open({"Ada", "Bob", "Cy"});
    // Adding a profile makes it current, so the last of the three is selected at first.
    ASSERT_EQ(global->_profiles.current(), 2);
    clickAt(Vec3(-150.0f, 150.0f, 0.0f));
    EXPECT_EQ(global->_profiles.current(), 0);
    clickAt(Vec3(0.0f, 120.0f, 0.0f));
    EXPECT_EQ(global->_profiles.current(), 1);
    // Below the third row, which ends at 60, a click must change nothing.
    clickAt(Vec3(0.0f, 50.0f, 0.0f));
    EXPECT_EQ(global->_profiles.current(), 1);
    EXPECT_EQ(top(), players);
}

TEST_F(ContextPlayersTest, AddAndDeleteAreOfferedWithinTheirLimits) {
    const struct {
        int count;
        bool bAdd;
        bool bDelete;
    } cases[] = {{1, true, false}, {2, true, true}, {7, true, true}, {8, false, true}};
    const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    // The counts must rise from case to case, because the loop only adds profiles and the list
    // carries over.
    for (const auto& c : cases) {
        while (global->_profiles.count() < c.count)
            global->_profiles.add(names[global->_profiles.count()]);
        // Opened once, with one profile stored; the later cases check that the same screen updates
        // its buttons as the list grows.
        if (!players) open({});
        frame();
        EXPECT_EQ(!players->_addButton->bDisabled, c.bAdd) << c.count;
        EXPECT_EQ(!players->_deleteButton->bDisabled, c.bDelete) << c.count;
    }
}

TEST_F(ContextPlayersTest, DeleteAsksAndYesRemovesTheCurrentProfile) {
    open({"Ada", "Bob", "Cy"});
    // Selects Bob, since opening left Cy current.
    global->_profiles.setCurrent(1);
    clickAt(Vec3(0.0f, -128.0f, 0.0f));
    auto* box = dynamic_cast<ContextMessageBox*>(top());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->_text, UString("Are you sure?"));
    box->choose(0);
    frame();
    frame();
    EXPECT_EQ(top(), players);
    ASSERT_EQ(global->_profiles.count(), 2);
    EXPECT_STREQ(global->_profiles.get(1).name, "Cy");
    // Cy moves down from index 2 to 1, so the unchanged index now selects the profile after the
    // deleted one.
    EXPECT_EQ(global->_profiles.current(), 1);
}

TEST_F(ContextPlayersTest, AddLeadsToTheNameEntryAndBothCloseOnAName) {
    open({"Ada"});
    clickAt(Vec3(-160.0f, -128.0f, 0.0f));
    ASSERT_NE(dynamic_cast<ContextPlayerName*>(top()), nullptr);
    // The manager is already finished while the name is being typed, which is why confirming leads
    // straight to the plain screen.
    EXPECT_TRUE(players->bFinished);
    pressKey(DIK_B, 'B');
    pressKey(DIK_RETURN, 13);
    frame();
    EXPECT_EQ(top(), below);
    EXPECT_EQ(global->_profiles.count(), 2);
    EXPECT_EQ(global->_profiles.current(), 1);
}

TEST_F(ContextPlayersTest, DoneAndEscapeClose) {
    open({"Ada"});
    clickAt(Vec3(160.0f, -128.0f, 0.0f));
    frame();
    EXPECT_EQ(top(), below);
    // The first manager has left the stack, so escape is tried on a new one.
    players = new ContextPlayers();
    stack().pushContext(players);
    frame();
    pressKey(DIK_ESCAPE);
    EXPECT_EQ(top(), below);
}

}  // namespace
