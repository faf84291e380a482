/*
 * Checks how a story type number becomes a list of cutscenes and how the overlay plays that list
 * to its end. StorySceneList::build is tried alone for the known types and for numbers outside
 * them. The playing tests then set _type by hand, call netPostReplicate to fill the stack, and
 * only after that push it forward one frame at a time. Screen fader, mouse button and frame timer
 * are shared engine state, which the fixture sets or reads around each update.
 */
#include <gtest/gtest.h>

#include <typeindex>
#include <vector>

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
#include "cutscenes/OverlayStack.h"
#include "cutscenes/StorySceneList.h"
#include "input/JexInput.h"
#include "shell/ContextManager.h"
#include "shell/ScreenFader.h"
#include "support/SceneFixture.h"

namespace {

class OverlayStackTest : public SceneFixture {
protected:
    // typeid on a dereferenced scene gives its run-time class, so two results are equal only when
    // the same classes stand in the same order.
    static std::vector<std::type_index> kindsOf(const JexBase& list) {
        std::vector<std::type_index> kinds;
        for (const BasicLink* scene = list._firstChild; scene; scene = scene->_next)
            kinds.emplace_back(typeid(*scene));
        return kinds;
    }

    // One frame of the overlay with the step, as the root object runs it.
    void frame(OverlayStack& stack, double step) {
        // The two ticks lie exactly one step apart, so the engine's timer and the step handed to
        // update() describe the same frame.
        engine()._frameTimer._prevTick = 0.0;
        engine()._frameTimer._lastTick = step;
        stack.update(0.0, step);
        // Letting the button go after the update keeps one click from skipping the following scene
        // too.
        input()._mouseButtons[0] = 0;
    }

    // The button goes down for the next frame only.
    void click() { input()._mouseButtons[0] = 1; }

    ScreenFader& fader() { return *global->_contextManager->_screenFader; }
};

TEST_F(OverlayStackTest, EachTypeBuildsItsScenesInPlayingOrder) {
    const std::type_index map = typeid(CutsceneStarMap);
    const struct {
        int type;
        std::vector<std::type_index> kinds;
    } cases[] = {
        {1, {typeid(CutsceneIntro1), typeid(CutsceneIntro2), typeid(CutsceneIntro3)}},
        {2, {typeid(CutsceneIntro4), typeid(CutsceneIntro5), typeid(CutsceneIntro6)}},
        {4, {typeid(CutsceneStarMap), typeid(CutsceneMeanwhile1)}},
        {5, {typeid(CutsceneStarMap), typeid(CutsceneLost)}},
        {6, {typeid(CutsceneStarMap), typeid(CutsceneComets)}},
        {7, {typeid(CutsceneStarMap), typeid(CutsceneMeanwhile2)}},
        {8, {typeid(CutsceneStarMap), typeid(CutsceneBillboard)}},
        {9, {typeid(CutsceneStarMap), typeid(CutsceneEnterprise)}},
        {10, {typeid(CutsceneStarMap), typeid(CutsceneMeanwhile3)}},
        {3, {typeid(CutsceneStarMap), typeid(CutsceneFoodDetour)}},
        {11, {typeid(CutsceneStarMap), typeid(CutsceneMeteors)}},
        {12, {typeid(CutsceneStarMap), typeid(CutsceneNap)}},
        {13, {typeid(CutsceneArrivingAtSol), typeid(CutsceneMeanwhile4)}},
        {14, {typeid(CutsceneWin), typeid(CutsceneTheEnd)}},
    };
    for (const auto& c : cases) {
        JexBase list;
        EXPECT_TRUE(StorySceneList::build(c.type, list));
        EXPECT_EQ(c.kinds, kindsOf(list)) << c.type;
    }
    // From the third type on the star map of the system just cleared opens
    // the list, with the villain's track before the scenes at the yolk star.
    for (int type = 3; type <= 12; ++type) {
        JexBase list;
        ASSERT_TRUE(StorySceneList::build(type, list));
        ASSERT_NE(nullptr, list._firstChild);
        EXPECT_EQ(map, std::type_index(typeid(*list._firstChild))) << type;
        auto* starMap = static_cast<CutsceneStarMap*>(list._firstChild);
        // These are the types whose second scene is one of the first three Meanwhile scenes: type
        // 4 expects musicYolk, type 5 musicTheme.
        const bool bYolk = type == 4 || type == 7 || type == 10;
        EXPECT_EQ(textures->resources.find(bYolk ? "musicYolk" : "musicTheme", false),
                  starMap->_music)
            << type;
    }
    // The known types run from 1 to 14, so 0 and 15 are the nearest numbers outside on either
    // side. A refused build must leave the list empty.
    for (int type : {0, -1, 15, 99}) {
        JexBase list;
        EXPECT_FALSE(StorySceneList::build(type, list)) << type;
        EXPECT_EQ(nullptr, list._firstChild) << type;
    }
}

TEST_F(OverlayStackTest, PlaysTheScenesInTurnAndAClickSkipsTheCurrentOne) {
    OverlayStack stack;
    stack._type = 1;
    stack.netPostReplicate();
    EXPECT_EQ(1.0f, fader()._level) << "black until a scene fades in";
    EXPECT_EQ(1.0f, fader()._target);
    ContextCutscene* first = stack.currentScene();
    ASSERT_NE(nullptr, first);

    // Before this frame the scene is only current; the frame makes it active, turns the fader's
    // target from 1 to 0 and counts the first 0.25 s.
    frame(stack, 0.25);
    EXPECT_EQ(first, stack._activeScene.get());
    EXPECT_EQ(0.0f, fader()._target);
    EXPECT_DOUBLE_EQ(0.25, first->_time);

    // The skipped scene goes in the same tick and the next one plays a tick.
    click();
    frame(stack, 0.25);
    ContextCutscene* second = stack.currentScene();
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second, stack._activeScene.get());
    // A time of 0.25 shows that the new scene was ticked once in the frame that dropped the old
    // one, so a skip costs no idle frame.
    EXPECT_DOUBLE_EQ(0.25, second->_time);
    // Type 1 starts with three scenes, and the skipped one has left the list.
    EXPECT_EQ(2, stack._scenes.countChildren());
    EXPECT_FALSE(stack.bFinished);

    // A scene that finishes by itself is followed by the next one as well.
    second->bFinished = true;
    frame(stack, 0.25);
    EXPECT_EQ(1, stack._scenes.countChildren());
    // This click hits the third and last scene. With none to follow, the stack itself finishes
    // within the same frame.
    click();
    frame(stack, 0.25);
    EXPECT_EQ(nullptr, stack.currentScene());
    EXPECT_TRUE(stack.bFinished);
}

TEST_F(OverlayStackTest, AnUnknownTypeHoldsNoScenesAndFinishes) {
    OverlayStack stack;
    // 15 is one above the last known type, so the list stays empty, and the first update has to
    // end the overlay.
    stack._type = 15;
    stack.netPostReplicate();
    EXPECT_EQ(nullptr, stack.currentScene());
    frame(stack, 0.25);
    EXPECT_TRUE(stack.bFinished);
}

}  // namespace
