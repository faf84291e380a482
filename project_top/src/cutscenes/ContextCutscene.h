#pragma once

#include <string>
#include <vector>

#include "blend/ContextBlender.h"
#include "core/ObjectRef.h"
#include "core/UString.h"
#include "core/Vec3.h"

class AnimatedText;
class Renderable;
class SoundStream;

// The curve of interpolateVec3 that eases in and out along a sine, along
// which the scenes' props glide.
inline constexpr unsigned kCurveSine = 5;

// The base of the story scenes between star systems: a screen of its own,
// built and ticked by the overlay stack, never pushed on the screen stack.
// It holds a scene layer that moves with the scene camera (props, effects,
// speech bubbles), a screen-fixed text layer with three narrator lines near
// the bottom edge, an optional music track switched on when the scene
// becomes current, and a speaker beside which speech bubbles appear. Scene
// classes run their script in tickContents on the scene clock and end by
// setting bFinished.
class ContextCutscene : public ContextBlender {
public:
    static constexpr int NARRATOR_LINES = 3;

    ContextCutscene();

    // Makes _music the current music (nothing changes when it already plays).
    void onActivate(bool bFirst) override;

    // Splits the text at each '|' and shows the pieces on the narrator lines:
    // the first piece on line firstMessenger, the next one line lower, and so
    // on; with firstMessenger below 1 the first piece goes on the line of the
    // piece count, so the last piece lands on line 1 at the bottom. A piece
    // that would land outside lines 1 to 3 is the fatal "Unknown messenger.".
    void say(UString text, double duration, int firstMessenger);
    // Shows the text on narrator line messenger (1 the lowest), replacing
    // what it showed at once; any other number is fatal.
    void narratorHelper(const UString& text, double duration, int messenger);
    // A bubble beside the speaker, 20 units above it and 20 to its right (to
    // its left when flipped), with a beep; nothing without a speaker or
    // without the bubble layer.
    void speechBubble(const UString& text, double duration, bool bFlipped);
    // Adds a new object to the bubble layer, before sibling when one is given
    // and still on the layer (so that the sibling is drawn over it), last
    // otherwise. Without the layer the object is released at once.
    void addToBubbleLayer(JexBase* object, JexBase* sibling = nullptr);
    // Puts the camera at (x, y) at its current depth at once; pending moves
    // stop.
    void setCameraPosition(float x, float y);
    // Glides the camera to (x, y) at its current depth over the duration
    // along the curve, after the moves still pending.
    void startCameraMove(float x, float y, double duration, int curve);

    // The script's shorthands, which also log the action: a narrator text
    // of the language table with first messenger 0, a speech bubble with one,
    // a sound played once and the end of the scene.
    void narrate(int textNumber, double duration);
    void bubble(int textNumber, double duration, bool bFlipped);
    void playSound(const char* name);
    void finish();
    // Sets the screen stack's fader to go black at its own rate.
    void fadeOut();
    // Fades the current music to silence over the duration.
    void fadeMusic(double duration);
    // Makes the music current now.
    void switchMusic(const char* name);
    // The scene's own track, made current when it becomes current; must exist.
    void useMusic(const char* name);
    // A must-exist music track.
    static SoundStream* findMusic(const char* name);
    // True in the one tick whose step reaches the time.
    static bool reaches(double t, double dt, double time) { return t >= time && t - dt < time; }

    // Appends one line "<scene time> <action>" to the action log when one is
    // attached; the game attaches none, so nothing is formatted there.
    void logAction(const char* format, ...) __attribute__((format(printf, 2, 3)));

    SoundStream* _music = nullptr;
    // The layers and the narrator lines are the scene's own children, and
    // the speaker is a prop on the bubble layer; all are held by references
    // that clear themselves, and the script goes on without what is gone.
    ObjectRefTo<JexBase> _bubbleLayer{this};
    ObjectRefTo<Context> _textLayer{this};
    ObjectRefTo<Renderable> _speaker{this};
    ObjectRefTo<AnimatedText> _narratorLines[NARRATOR_LINES] = {ObjectRefTo<AnimatedText>{this},
                                                                ObjectRefTo<AnimatedText>{this},
                                                                ObjectRefTo<AnimatedText>{this}};
    // Where the scene's actions are written for tests and tools; not owned.
    std::vector<std::string>* _actionLog = nullptr;
};
