/*
 * Turns an overlay type into new scene objects, appended to the caller's list in the order they
 * play. The opening, type 2, type 13 and the ending have fixed lists of two or three scenes. Types
 * 3 to 12 share one pattern, a star map and then a single scene, and two helpers choose the map's
 * music and that scene from the type.
 */
#include "cutscenes/StorySceneList.h"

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

namespace {

// The track of the star map before each system from the third on: the
// hero's theme, or the villain's before a scene at the yolk star.
const char* starMapMusic(int type) {
    // The same three types get a Meanwhile scene from sceneAfterStarMap, so the two choices have
    // to change together.
    return type == 4 || type == 7 || type == 10 ? "musicYolk" : "musicTheme";
}

// Makes the one scene that follows the map, or gives null for a type that has none.
ContextCutscene* sceneAfterStarMap(int type) {
    switch (type) {
        case 3:
            return new CutsceneFoodDetour();
        case 4:
            return new CutsceneMeanwhile1();
        case 5:
            return new CutsceneLost();
        case 6:
            return new CutsceneComets();
        case 7:
            return new CutsceneMeanwhile2();
        case 8:
            return new CutsceneBillboard();
        case 9:
            return new CutsceneEnterprise();
        case 10:
            return new CutsceneMeanwhile3();
        case 11:
            return new CutsceneMeteors();
        case 12:
            return new CutsceneNap();
        default:
            return nullptr;
    }
}

}  // namespace

bool StorySceneList::build(int type, JexBase& list) {
    // Has to come first: the default branch below leads to the star map, so an unknown type would
    // otherwise get one.
    if (!isKnownType(type)) return false;
    switch (type) {
        case 1:
            list.addChild(new CutsceneIntro1());
            list.addChild(new CutsceneIntro2());
            list.addChild(new CutsceneIntro3());
            return true;
        case 2:
            list.addChild(new CutsceneIntro4());
            list.addChild(new CutsceneIntro5());
            list.addChild(new CutsceneIntro6());
            return true;
        case 13:
            list.addChild(new CutsceneArrivingAtSol());
            list.addChild(new CutsceneMeanwhile4());
            return true;
        case ENDING_TYPE:
            list.addChild(new CutsceneWin());
            list.addChild(new CutsceneTheEnd());
            return true;
        default:
            // Types 3 to 12 leave the switch here and go on to the star map.
            break;
    }
    // The map is given the system just cleared: type 3 comes before system 2 and passes 1.
    list.addChild(new CutsceneStarMap(type - 2, ContextCutscene::findMusic(starMapMusic(type))));
    // The null check keeps an empty entry out of the list; the star map alone still counts as
    // built.
    if (ContextCutscene* scene = sceneAfterStarMap(type)) list.addChild(scene);
    return true;
}
