#pragma once

#include <cstdint>

#include "campaign/ContextOverlay.h"
#include "core/MemberContainer.h"
#include "core/ObjectRef.h"

class ContextCutscene;

// The overlay that plays story scenes: the game controller opens one of a
// type (StorySceneList), every client builds the type's scenes and plays
// them one after another, a click or the fire key skips the current one, and
// the overlay is finished when none is left. The server's copy holds no
// scenes. With two players on one computer only the first player's copy
// (the one shown) holds scenes, reads both players' fire keys and plays
// sound; the second copy stays empty and waits, so that one skip moves both
// and the closing of either closes both.
class OverlayStack : public ContextOverlay {
    JEX_DECLARE_CLASS()

public:
    OverlayStack();
    ~OverlayStack() override;

    // The type; one from a peer outside the known types fails the packet.
    void serializeState(Packet& packet) override;
    // On the shown client copy: builds the scenes and blacks the screen.
    void netPostReplicate() override;
    void onDeactivate(bool bClosing) override;
    // Only while the root shows it: the current scene.
    void tickContents(double t, double dt) override;
    void drawContents() override;

    void setType(int type);
    void local_setType(int type);

    // The scene playing now, or null.
    ContextCutscene* currentScene() const;
    // A mouse button, or the fire key of a player at this computer, went
    // down this frame.
    bool isSkipPressed() const;

    int32_t _type = 0;
    // The scene activated last; cleared when it is deleted, so that a new
    // scene at the same address is activated too.
    ObjectRefTo<ContextCutscene> _activeScene{this};
    // The scenes in playing order; not one of the overlay's children.
    MemberContainer _scenes{this};
    // This copy plays the scenes (a client shown on screen).
    bool _bPlays = false;
};
