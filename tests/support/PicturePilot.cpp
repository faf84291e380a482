#include "support/PicturePilot.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>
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
// A key let go this long is seen up by at least one frame of the program.
constexpr std::chrono::milliseconds kKeyUpSeen(50);
// A ship is a group of red stripes at most this wide, in view units; the
// menus' red lines of text spread much wider.
constexpr int kShipWidth = 80;
// A lone ship shows at least this many stripes. Followed from where the
// last step should have taken it, fewer will do, within this reach: its
// red pales under a flare, and falling food and shots make red groups too.
constexpr int kLeastStripes = 8;
constexpr int kLeastFollowed = 4;
constexpr int kFollowReach = 150;
// Where red stripes are looked for: the lower part of the view, where the
// ships start. The pilot never flies its ship up, so it looks for its own
// lower still, below the red caps of the chickens and bosses that swoop low.
constexpr int kRedBottom = -290;
constexpr int kRedTop = -20;
constexpr int kPilotRedTop = -110;

// A group of red stripes found close together: its mean x and y, its width
// and how many stripes it holds.
struct RedGroup {
    int x = 0;
    int y = 0;
    int width = 0;
    int count = 0;
};

std::vector<RedGroup> redGroups(const MemoryImageFile& picture, int top) {
    constexpr int kGap = 30;
    std::vector<int> columns(400, 0);
    std::vector<int> heights(400, 0);
    for (int y = kRedBottom; y < top; y += 2) {
        for (int x = -398; x < 400; x += 2) {
            const Rgb c = at(picture, x, y);
            if (c.r > 150 && c.g < 90 && c.b < 90 && c.b + 10 >= c.g) {
                ++columns[size_t(x + 400) / 2];
                heights[size_t(x + 400) / 2] += y;
            }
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
        int sumX = 0;
        int sumY = 0;
        for (; column < columns.size() && column <= last + kGap / 2; ++column) {
            if (columns[column] == 0) continue;
            last = column;
            count += columns[column];
            sumX += columns[column] * (int(column) * 2 - 400);
            sumY += heights[column];
        }
        groups.push_back({sumX / count, sumY / count, int(last - first) * 2, count});
    }
    return groups;
}

// The ships among the groups; none where a group spreads too wide.
std::vector<RedGroup> shipsOf(const std::vector<RedGroup>& groups) {
    std::vector<RedGroup> ships;
    for (const RedGroup& group : groups) {
        if (group.width > kShipWidth) return {};
        if (group.count >= kLeastStripes) ships.push_back(group);
    }
    return ships;
}

std::optional<RedGroup> onlyShip(const std::vector<RedGroup>& ships) {
    if (ships.size() != 1) return std::nullopt;
    return ships[0];
}

std::vector<int> xsOf(const std::vector<RedGroup>& ships) {
    std::vector<int> xs;
    for (const RedGroup& ship : ships) xs.push_back(ship.x);
    return xs;
}

// The enemies' bodies: the densest white mass in the upper half of the
// view, its middle and how far it spreads to either side. The stars are too
// small to count, and a beam's narrow light is capped column by column.
struct EnemyMass {
    int x = 0;
    int halfWidth = 0;
};

std::optional<EnemyMass> enemyMass(const MemoryImageFile& picture) {
    constexpr int kColumnCap = 30;
    constexpr int kWindow = 40;
    constexpr int kLeast = 250;
    // Columns with fewer points, and gaps of more columns, end the mass.
    constexpr int kLeastInColumn = 3;
    constexpr int kLongestGap = 5;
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
    const int middle = int(bestAt) - kWindow / 2;
    const auto reach = [&](int step) {
        int edge = middle;
        int gap = 0;
        for (int i = middle + step; i >= 0 && i < int(columns.size()) && gap <= kLongestGap;
             i += step) {
            if (columns[size_t(i)] >= kLeastInColumn) {
                edge = i;
                gap = 0;
            } else {
                ++gap;
            }
        }
        return std::abs(edge - middle) * 2;
    };
    return EnemyMass{middle * 2 - 398, std::max(reach(-1), reach(1))};
}

// Where the pilot would rather its ship stood, on the view's 2-unit grid of
// columns: the cost of each place, from the dangers above and beside it and
// from how well its shots would reach the enemies.
class Places {
public:
    Places(const MemoryImageFile& picture, const RedGroup& ship);

    // The ship's place after the step: the cheapest place it can reach
    // without flying under an egg about to land.
    int best(const std::optional<EnemyMass>& target, int aim) const;

    // Something falls or flies within reach above the ship's own place.
    bool threatened() const { return clearance(ship.x) < kReach; }

private:
    // Eggs and enemies count from this far above the ship's middle up to
    // the reach above it: they fall at up to 150 units a second, and the
    // pilot needs a look and a press, half a second or more, to get away.
    // Beside the ship, down to its tail, enemies count as dangers at once.
    static constexpr int kNose = 40;
    static constexpr int kTail = -40;
    static constexpr int kReach = 150;
    // The ship's half width, and the room between the middles of ship and
    // danger that lets them pass each other: wider, as a ship drifts on
    // after its key is let go.
    static constexpr int kHalfShip = 20;
    static constexpr int kRoom = 42;
    // A danger this close above blocks the way to places beyond it.
    static constexpr int kBlocking = 70;
    // Light blobs of fewer points are stars.
    static constexpr int kLeastBlob = 6;

    // The height above the ship's nose of the lowest danger in the view's
    // columns from left to right, or within room of a place; kReach when
    // there is none.
    int lowestIn(int left, int right) const;
    int clearance(int x) const;

    RedGroup ship;
    // Per column of the view: the height above the ship's nose of the
    // lowest danger there, kReach where there is none.
    std::vector<int> lowest;
};

Places::Places(const MemoryImageFile& picture, const RedGroup& ship)
    : ship(ship), lowest(400, kReach) {
    // Cream white eggs and the enemies' white bodies, not the bluish white
    // of the ship's beams, as a grid of 2-unit cells, rows from the bottom.
    const int bottom = ship.y + kTail;
    const int rows = (kNose + kReach - kTail) / 2;
    std::vector<int> cells(size_t(rows) * 400, 0);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 400; ++column) {
            const int x = column * 2 - 398;
            const int y = bottom + row * 2;
            // The ship's own light is not a danger.
            if (std::abs(x - ship.x) < kHalfShip && y < ship.y + kNose) continue;
            const Rgb c = at(picture, x, y);
            if (c.r > 180 && c.g > 180 && c.b > 150 && c.r > c.b + 5)
                cells[size_t(row) * 400 + size_t(column)] = 1;
        }
    }
    // Each blob of touching cells, marked 2 once seen, counts when it is
    // large enough not to be a star.
    std::vector<size_t> blob;
    std::vector<size_t> open;
    for (size_t start = 0; start < cells.size(); ++start) {
        if (cells[start] != 1) continue;
        blob.clear();
        open.assign(1, start);
        cells[start] = 2;
        while (!open.empty()) {
            const size_t cell = open.back();
            open.pop_back();
            blob.push_back(cell);
            const int row = int(cell / 400);
            const int column = int(cell % 400);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int r = row + dy;
                    const int c = column + dx;
                    if (r < 0 || r >= rows || c < 0 || c >= 400) continue;
                    const size_t next = size_t(r) * 400 + size_t(c);
                    if (cells[next] != 1) continue;
                    cells[next] = 2;
                    open.push_back(next);
                }
            }
        }
        if (int(blob.size()) < kLeastBlob) continue;
        for (const size_t cell : blob) {
            const int height = std::max(0, bottom + int(cell / 400) * 2 - (ship.y + kNose));
            int& column = lowest[cell % 400];
            column = std::min(column, height);
        }
    }
}

int Places::lowestIn(int left, int right) const {
    int least = kReach;
    const int first = std::max(0, (left + 398) / 2);
    const int last = std::min(399, (right + 398) / 2);
    for (int column = first; column <= last; ++column)
        least = std::min(least, lowest[size_t(column)]);
    return least;
}

int Places::clearance(int x) const {
    return lowestIn(x - kRoom, x + kRoom);
}

int Places::best(const std::optional<EnemyMass>& target, int aim) const {
    // A mass this wide is a boss: its eggs fall from near its middle, and
    // its wings take the shots as well.
    constexpr int kWideMass = 80;
    constexpr int kEggLine = 60;
    int bestX = ship.x;
    int bestCost = 0;
    bool bFound = false;
    for (const int step : {-10, 10}) {
        // Places further that way up to the edge of the field (from a ship
        // beyond the other edge, too), as long as nothing close above the
        // columns the ship flies into on its way blocks it.
        for (int x = ship.x; step > 0 ? x <= kFieldEdge : x >= -kFieldEdge; x += step) {
            const int entered = step > 0 ? lowestIn(ship.x + kRoom + 1, x + kRoom)
                                         : lowestIn(x - kRoom, ship.x - kRoom - 1);
            if (x != ship.x && entered < kBlocking) break;
            int cost = (kReach - clearance(x)) * 4 + std::abs(x - ship.x) / 10;
            const int off = std::abs(x - aim);
            if (target && target->halfWidth >= kWideMass) {
                const int edge = target->halfWidth * 4 / 5;
                cost += off < kEggLine ? (kEggLine - off) * 2 : std::max(0, off - edge);
            } else {
                cost += std::max(0, off - 10);
            }
            if (!bFound || cost < bestCost) {
                bFound = true;
                bestCost = cost;
                bestX = x;
            }
        }
    }
    return bestX;
}

}  // namespace

std::vector<int> shipXs(const MemoryImageFile& picture) {
    return xsOf(shipsOf(redGroups(picture, kRedTop)));
}

std::optional<int> shipX(const MemoryImageFile& picture) {
    const std::vector<int> ships = shipXs(picture);
    if (ships.size() != 1) return std::nullopt;
    return ships[0];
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

std::optional<PicturePilot::Sighting> PicturePilot::findShip(const MemoryImageFile& picture) const {
    const std::vector<RedGroup> groups = redGroups(picture, kPilotRedTop);
    const auto sighting = [](const RedGroup& group) { return Sighting{group.x, group.y}; };
    if (bOnlyShip) {
        std::optional<RedGroup> best;
        if (expected) {
            for (const RedGroup& group : groups) {
                if (group.width > kShipWidth || group.count < kLeastFollowed ||
                    std::abs(group.x - *expected) > kFollowReach)
                    continue;
                if (!best || group.count > best->count) best = group;
            }
        }
        if (!best) best = onlyShip(shipsOf(groups));
        if (!best) return std::nullopt;
        return sighting(*best);
    }
    const std::vector<RedGroup> ships = shipsOf(groups);
    if (ships.empty()) return std::nullopt;
    // The fleet starts in one place in the middle.
    const int near = expected.value_or(0);
    const RedGroup& nearest =
        *std::min_element(ships.begin(), ships.end(), [&](const RedGroup& a, const RedGroup& b) {
            return std::abs(a.x - near) < std::abs(b.x - near);
        });
    // A ship that stayed put under a long press is another player's: the
    // pilot's own went that way, most likely against the edge of the view.
    const bool bStayed =
        std::abs(lastMove) >= kLongPress && lastShip && std::abs(nearest.x - *lastShip) < kStill;
    if (!bStayed) return sighting(nearest);
    return sighting(lastMove < 0 ? ships.front() : ships.back());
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
    const std::optional<Sighting> ship = findShip(*shot.picture);
    lastMove = 0;
    // Fire is let go while the ship moves and pressed again after it: a new
    // press shoots at once at half the blaster's charge, twice the shots a
    // held button gets before the blaster overheats.
    display([] { releaseKeys("space"); });
    const auto pressFireAgain = [this] { display([] { pressKeys("space"); }); };
    if (!ship) {
        std::this_thread::sleep_for(kKeyUpSeen);
        pressFireAgain();
        return;
    }
    ++shipSeen;
    expected = ship->x;
    lastShip = ship->x;
    const std::optional<EnemyMass> target = enemyMass(*shot.picture);
    if (!target && std::abs(ship->x) > 250) bSweepRight = ship->x < 0;
    const int aim = target ? target->x + aside : ship->x + (bSweepRight ? 300 : -300);
    const Places places(*shot.picture, RedGroup{ship->x, ship->y});
    if (places.threatened()) ++dodges;
    const int move = places.best(target, aim) - ship->x;
    if (std::abs(move) < kStill) {
        std::this_thread::sleep_for(kKeyUpSeen);
        pressFireAgain();
        return;
    }
    const int pressMs = std::min(40 + std::abs(move) * 1000 / kShipSpeed, kLongestPressMs);
    const int step = (pressMs - 40) * kShipSpeed / 1000;
    expected = std::clamp(ship->x + (move > 0 ? step : -step), -kFieldEdge, kFieldEdge);
    lastMove = move > 0 ? step : -step;
    pressedMs += pressMs;
    // Down goes with every move: the lower the ship, the longer eggs take
    // to reach it and the further it stays below a boss that swoops low.
    display([&] {
        holdKeys(move > 0 ? "Right Down" : "Left Down", std::chrono::milliseconds(pressMs));
    });
    pressFireAgain();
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
         << dodges << " with eggs or enemies close above it";
    return text.str();
}
