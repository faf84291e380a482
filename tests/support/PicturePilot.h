#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gfx/MemoryImageFile.h"
#include "support/ProgramScreenshots.h"

// The players' ships in the lower half of the view, from left to right: the
// mean x of each group of red stripes found close together. The menus' red
// lines of text spread much wider and make no ship.
std::vector<int> shipXs(const MemoryImageFile& picture);

// The one ship of a solo game.
std::optional<int> shipX(const MemoryImageFile& picture);

// Flies one ship of a running game with the first player's keys, from the
// program's own pictures: fire pressed anew at every step, the ship kept low
// and steered under the enemies (beside the middle of a boss, where its eggs
// fall) and out of the way of the eggs and enemies above and beside it, story
// scenes skipped with new presses of fire.
//
// In a game of several ships every program has a pilot of its own. Its ship
// is the one nearest to where the last step should have taken it, unless
// that one stayed put under a long press (then the one furthest that way),
// and it aims a little beside the others' ships (by its place in the
// fleet), so that the ships stay apart enough to be told from each other.
class PicturePilot {
public:
    // Runs a body with the program's display as the display, where its
    // pictures and keys are.
    using Display = std::function<void(const std::function<void()>&)>;

    // The pilot of the only ship, on the test's display.
    explicit PicturePilot(std::filesystem::path dataFolder);
    // The pilot of ship `place` of `fleet`, on the display the body is run on.
    PicturePilot(std::filesystem::path dataFolder, Display display, int place, int fleet);

    void pressFire() const;
    void releaseFire() const;

    // A new picture of the program; an empty shot when none came in time.
    ProgramScreenshots::Shot picture() const;

    // One step on what the picture shows: a new press of fire, and while the
    // HUD shows (not a story scene) a move to the place where the ship's
    // shots reach the enemies and the eggs and enemies above it are furthest
    // from it, as far as the way there is open.
    void steer(const ProgramScreenshots::Shot& shot);

    // What the pilot saw and did so far, for a test that failed to say:
    // how many pictures and how fast, how many showed a story scene or the
    // ship, and how many of those eggs or enemies close above it.
    std::string report() const;

private:
    // Where the pilot's ship is in the picture: the middle of its red
    // stripes.
    struct Sighting {
        int x = 0;
        int y = 0;
    };
    std::optional<Sighting> findShip(const MemoryImageFile& picture) const;

    std::filesystem::path dataFolder;
    Display display;
    int aside = 0;
    bool bOnlyShip = true;
    bool bSweepRight = true;
    // In a fleet: where the ship was before the last step, the move the
    // step pressed for and where it should have taken the ship.
    std::optional<int> lastShip;
    int lastMove = 0;
    std::optional<int> expected;

    std::chrono::steady_clock::time_point firstStep;
    int steps = 0;
    int storySteps = 0;
    int shipSeen = 0;
    int dodges = 0;
    int pressedMs = 0;
};
