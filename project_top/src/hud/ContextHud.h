#pragma once

#include <cstdint>

#include "anim/InterpolatedValue.h"
#include "core/UString.h"
#include "core/Vec3.h"
#include "gfx/Context.h"
#include "menu/ProgressBar.h"

class GameController;

// The in-game head-up display of a client's local player: the score panel
// with its rolling score, the blaster heat bar, the wave progress bar, the
// counter panel, the network scoreboard, the message lines the game
// controller writes and, with the debug bit, the campaign position. The
// first local player's HUD draws on the left; the second's, in a game of two
// players on one computer, draws a mirrored copy on the right and leaves the
// message lines to the first. A server role's HUD does nothing.
class ContextHud : public Context {
    JEX_DECLARE_CLASS()

public:
    struct MessageLine {
        UString text;
        double timeLeft = 0.0;

        // Replaces the text for the lifetime; an empty text clears the line.
        void setText(const UString& newText, double lifetime);
    };

    static constexpr int MESSENGER_COUNT = 5;
    // The rolling score runs this far past the real one, so that the shown
    // value (capped at the real score) arrives before the roll ends.
    static constexpr int SCORE_ROLL_OVERSHOOT = 3;
    static constexpr float SCORE_ROLL_SPEED = 1.25f;
    static constexpr float SCOREBOARD_ROW = 20.0f;
    // A name wider than this in the small font is shortened to half.
    static constexpr int MAX_NAME_WIDTH = 128;
    // The debug level bit that shows the campaign position.
    static constexpr int DEBUG_CAMPAIGN_BIT = 256;

    ContextHud();
    ~ContextHud() override;

    // The line of a messenger number, or null for a number that has none.
    MessageLine* messageLine(int messenger);

    void tickContents(double t, double dt) override;
    void drawContents() override;

    // -1 for the first local player (left side), +1 otherwise.
    static int sideSign(int localPlayerIndex);
    // The score written in the panel: the rolling value, never above the
    // real score.
    int shownScore(int score) const;
    // The first half of the name's bytes, cut back to the start of a symbol
    // so that no escape is split, followed by "...".
    static UString halvedName(const UString& name);
    // Where the scoreboard frame stands for n player records.
    static Vec3 scoreboardFramePosition(int records);
    // The x of the first counter (lives) of a local player's panel.
    static float firstCounterX(int localPlayerIndex);

    MessageLine _messengers[MESSENGER_COUNT];
    InterpolatedValue _displayedScore;
    ProgressBar _heatBar;
    ProgressBar _waveProgressBar;

private:
    void drawPanels(int side, int localPlayerIndex, int score);
    void drawWaveProgress(const GameController& controller);
    void drawScoreboard();
    void drawDebugLines(const GameController& controller);
    void drawMessageLines();
};
