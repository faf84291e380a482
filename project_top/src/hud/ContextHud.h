#pragma once

#include <cstdint>
#include <memory>

#include "anim/InterpolatedValue.h"
#include "core/JexBase.h"
#include "core/MemberContainer.h"
#include "core/UString.h"
#include "core/Vec3.h"
#include "gfx/Context.h"
#include "shell/ProgressBar.h"

class AnimatedText;
class GameController;
class PlayerInfo;
class Skin;

// The in-game head-up display of a client's local player: the score panel
// with its rolling score, the blaster heat bar and its overheat beep, the wave
// progress bar, the counter panel (lives, missiles, power level, food), the
// network scoreboard, the message lines the game controller writes, the stack
// of bonus pop-ups and, with the debug bit, the campaign position. The
// first local player's HUD draws on the left; the second's, in a game of two
// players on one computer, draws a mirrored copy on the right and leaves the
// message lines to the first. A server role's HUD does nothing.
class ContextHud : public Context {
    JEX_DECLARE_CLASS()

public:
    // A message line: the text it shows and for how much longer, and the
    // animation that draws it.
    struct MessageLine {
        UString text;
        double timeLeft = 0.0;
        std::unique_ptr<AnimatedText> animation;

        // Replaces the text for the lifetime; an empty text clears the line.
        void setText(const UString& newText, double lifetime);
    };

    enum ScoreboardColumn { COLUMN_SCORE, COLUMN_LIVES, COLUMN_PING, COLUMN_COUNT };

    static constexpr int MESSENGER_COUNT = 5;
    // The rolling score runs this far past the real one, so that the shown
    // value (capped at the real score) arrives before the roll ends.
    static constexpr int SCORE_ROLL_OVERSHOOT = 3;
    static constexpr float SCORE_ROLL_SPEED = 1.25f;
    static constexpr float SCOREBOARD_ROW = 20.0f;
    // Seconds of HUD time each scoreboard column stays.
    static constexpr double COLUMN_TIME = 3.0;
    // At most this many bonus pop-ups show, one row apart.
    static constexpr int VISIBLE_POPUPS = 5;
    static constexpr float POPUP_ROW = 30.0f;
    // A pop-up stays this long at the head of the stack before it rises.
    static constexpr double POPUP_HOLD = 1.0;
    // The blaster charge under which the overheat beep sounds, and over
    // which it may sound again.
    static constexpr float BEEP_CHARGE = 0.15f;
    static constexpr float REARM_CHARGE = 0.3f;
    // A name wider than this in the small font is shortened to half.
    static constexpr int MAX_NAME_WIDTH = 128;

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
    // Adds a bonus pop-up to the bottom of the stack; the HUD owns it.
    void addPopup(JexBase* popup);

    MessageLine _messengers[MESSENGER_COUNT];
    // The bonus pop-ups in arrival order, the oldest first.
    MemberContainer _popupLayer{this};
    int _scoreboardColumn = COLUMN_SCORE;
    InterpolatedValue _displayedScore;
    // How far the pop-up stack has risen, 0 to one row.
    float _popupScroll = 0.0f;
    ProgressBar _heatBar;
    ProgressBar _waveProgressBar;
    bool _bOverheatBeepArmed = true;

private:
    void tickPopups(double t, double dt, int side);
    void tickHeat(const PlayerInfo& player);
    void drawPopups();
    void drawPanels(int side, int localPlayerIndex, int score);
    void drawCounters(int localPlayerIndex, const PlayerInfo& player);
    void drawWaveProgress(const GameController& controller);
    void drawScoreboard();
    void drawDebugLines(const GameController& controller);
    void drawMessageLines();

    Skin* _scoreboardFrame = nullptr;
};
