#include "support/PicturePilot.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "support/DesktopInput.h"
#include "support/ProgramPictures.h"

using namespace ProgramPictures;
using ProgramScreenshots::Shot;

namespace {

// The ship's top speed under a held key, in view units a second.
constexpr int kShipSpeed = 512;
// How far apart the ships of a fleet aim, in view units.
constexpr int kFleetSpacing = 100;
// The ship's middle stays this far inside the view's edges.
constexpr int kFieldEdge = 370;
// A press this long moves a ship that is free to go much further than
// this, in view units.
constexpr int kLongPress = 80;
constexpr int kStill = 15;
// The longest press of one step: the pilot is blind while it presses, so a
// long way is flown in several steps, each after a new picture.
constexpr int kLongestPressMs = 220;
// A ship is a group of red stripes at most this wide, in view units; the
// menus' red lines of text spread much wider.
constexpr int kShipWidth = 80;
// A lone ship shows at least this many stripes. Followed from where the
// last step should have taken it, fewer will do, within this reach: its
// red pales under a flare, and falling food and shots make red groups too.
constexpr int kLeastStripes = 8;
constexpr int kLeastFollowed = 4;
constexpr int kFollowReach = 150;

// A group of red stripes found close together: its mean x, its width and
// how many stripes it holds.
struct RedGroup {
    int x = 0;
    int width = 0;
    int count = 0;
};

std::vector<RedGroup> redGroups(const MemoryImageFile& picture) {
    constexpr int kGap = 30;
    std::vector<int> columns(400, 0);
    for (int y = -290; y < -20; y += 2) {
        for (int x = -398; x < 400; x += 2) {
            const Rgb c = at(picture, x, y);
            if (c.r > 150 && c.g < 90 && c.b < 90 && c.b + 10 >= c.g)
                ++columns[size_t(x + 400) / 2];
        }
    }
    std::vector<RedGroup> groups;
    size_t column = 0;
    while (column < columns.size()) {
        if (columns[column] == 0) {
            ++column;
            continue;
        }
        // A group ends where no stripe follows within the gap.
        const size_t first = column;
        size_t last = column;
        int count = 0;
        int sum = 0;
        for (; column < columns.size() && column <= last + kGap / 2; ++column) {
            if (columns[column] == 0) continue;
            last = column;
            count += columns[column];
            sum += columns[column] * (int(column) * 2 - 400);
        }
        groups.push_back({sum / count, int(last - first) * 2, count});
    }
    return groups;
}

// The ships among the groups; none where a group spreads too wide.
std::vector<int> shipsOf(const std::vector<RedGroup>& groups) {
    std::vector<int> ships;
    for (const RedGroup& group : groups) {
        if (group.width > kShipWidth) return {};
        if (group.count >= kLeastStripes) ships.push_back(group.x);
    }
    return ships;
}

std::optional<int> onlyShip(const std::vector<int>& ships) {
    if (ships.size() != 1) return std::nullopt;
    return ships[0];
}

}  // namespace

std::vector<int> shipXs(const MemoryImageFile& picture) {
    return shipsOf(redGroups(picture));
}

std::optional<int> shipX(const MemoryImageFile& picture) {
    return onlyShip(shipXs(picture));
}

std::optional<int> enemyX(const MemoryImageFile& picture) {
    constexpr int kColumnCap = 30;
    constexpr int kWindow = 40;
    constexpr int kLeast = 250;
    std::vector<int> columns(400, 0);
    for (int x = -398; x < 400; x += 2) {
        int count = 0;
        for (int y = -20; y < 264; y += 2) {
            const Rgb c = at(picture, x, y);
            count += c.r > 190 && c.g > 190 && c.b > 190 && std::abs(c.r - c.b) < 40 ? 1 : 0;
        }
        columns[size_t(x + 398) / 2] = std::min(count, kColumnCap);
    }
    int best = 0;
    size_t bestAt = 0;
    int sum = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        sum += columns[i];
        if (i >= kWindow) sum -= columns[i - kWindow];
        if (sum > best) {
            best = sum;
            bestAt = i;
        }
    }
    if (best < kLeast) return std::nullopt;
    return int(bestAt) * 2 - 398 - kWindow;
}

std::optional<int> dangerAbove(const MemoryImageFile& picture, int shipX) {
    constexpr int kLeast = 6;
    constexpr int kMost = 150;
    int count = 0;
    int sum = 0;
    for (int y = -80; y < 20; y += 2) {
        for (int x = std::max(-398, shipX - 50); x < std::min(400, shipX + 50); x += 2) {
            const Rgb c = at(picture, x, y);
            if (c.r > 180 && c.g > 180 && c.b > 150 && c.r > c.b + 5) {
                ++count;
                sum += x;
            }
        }
    }
    if (count < kLeast || count > kMost) return std::nullopt;
    return sum / count;
}

PicturePilot::PicturePilot(std::filesystem::path dataFolder)
    : dataFolder(std::move(dataFolder)),
      display([](const std::function<void()>& body) { body(); }) {}

PicturePilot::PicturePilot(std::filesystem::path dataFolder, Display display, int place, int fleet)
    : dataFolder(std::move(dataFolder)),
      display(std::move(display)),
      aside((2 * place - (fleet - 1)) * kFleetSpacing / 2),
      bOnlyShip(fleet <= 1) {}

void PicturePilot::pressFire() const {
    display([] { pressKeys("space"); });
}

void PicturePilot::releaseFire() const {
    display([] { releaseKeys("space"); });
}

Shot PicturePilot::picture() const {
    Shot shot;
    display([&] { shot = ProgramScreenshots::take(dataFolder, "F9", std::chrono::seconds(10)); });
    return shot;
}

std::optional<int> PicturePilot::findShip(const MemoryImageFile& picture) const {
    if (bOnlyShip) {
        const std::vector<RedGroup> groups = redGroups(picture);
        if (!expected) return onlyShip(shipsOf(groups));
        std::optional<RedGroup> best;
        for (const RedGroup& group : groups) {
            if (group.width > kShipWidth || group.count < kLeastFollowed ||
                std::abs(group.x - *expected) > kFollowReach)
                continue;
            if (!best || group.count > best->count) best = group;
        }
        if (best) return best->x;
        return onlyShip(shipsOf(groups));
    }
    const std::vector<int> ships = shipXs(picture);
    if (ships.empty()) return std::nullopt;
    // The fleet starts in one place in the middle.
    const int near = expected.value_or(0);
    const int nearest = *std::min_element(ships.begin(), ships.end(), [&](int a, int b) {
        return std::abs(a - near) < std::abs(b - near);
    });
    // A ship that stayed put under a long press is another player's: the
    // pilot's own went that way, most likely against the edge of the view.
    const bool bStayed =
        std::abs(lastMove) >= kLongPress && lastShip && std::abs(nearest - *lastShip) < kStill;
    if (!bStayed) return nearest;
    return lastMove < 0 ? ships.front() : ships.back();
}

void PicturePilot::steer(const Shot& shot) {
    if (!shot.picture) return;
    if (steps++ == 0) firstStep = std::chrono::steady_clock::now();
    if (!showsHudCounters(*shot.picture)) {
        ++storySteps;
        display([] {
            releaseKeys("space");
            tapKeys("space");
            pressKeys("space");
        });
        return;
    }
    const std::optional<int> ship = findShip(*shot.picture);
    lastMove = 0;
    if (!ship) return;
    ++shipSeen;
    expected = ship;
    lastShip = ship;
    const std::optional<int> target = enemyX(*shot.picture);
    const std::optional<int> danger = dangerAbove(*shot.picture, *ship);
    if (!target && std::abs(*ship) > 250) bSweepRight = *ship < 0;
    int move = target ? *target + aside - *ship : (bSweepRight ? 300 : -300);
    if (danger) {
        ++dodges;
        const bool bLeft = *ship > 300 || (*ship >= -300 && *danger > *ship);
        move = bLeft ? -90 : 90;
    }
    if (std::abs(move) < 15) return;
    const int pressMs = std::min(40 + std::abs(move) * 1000 / kShipSpeed, kLongestPressMs);
    const int step = (pressMs - 40) * kShipSpeed / 1000;
    expected = std::clamp(*ship + (move > 0 ? step : -step), -kFieldEdge, kFieldEdge);
    lastMove = move > 0 ? step : -step;
    pressedMs += pressMs;
    display([&] { holdKeys(move > 0 ? "Right" : "Left", std::chrono::milliseconds(pressMs)); });
}

std::string PicturePilot::report() const {
    const double seconds =
        steps == 0
            ? 0.0
            : std::chrono::duration<double>(std::chrono::steady_clock::now() - firstStep).count();
    std::ostringstream text;
    text << "the pilot steered on " << steps << " pictures in " << int(seconds) << " s";
    if (steps > 0) {
        text << " (" << int(seconds * 1000 / steps) << " ms each, " << pressedMs / steps
             << " ms of it pressing keys)";
    }
    text << ": " << storySteps << " without the HUD, the ship seen in " << shipSeen << ", "
         << dodges << " turns away from eggs";
    return text.str();
}
