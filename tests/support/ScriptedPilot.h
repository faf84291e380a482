#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "campaign/GameController.h"
#include "campaign/MyRootObject.h"
#include "campaign/PlayerInfo.h"
#include "cutscenes/OverlayStack.h"
#include "enemies/BulletTaperBeam.h"
#include "enemies/Collectible.h"
#include "enemies/Enemy.h"
#include "gfx/Camera.h"
#include "input/JexInput.h"
#include "net/NetRole.h"
#include "players/PlayerObject.h"
#include "weapons/BulletVulcan.h"
#include "world/HitCircle.h"

// A player at the mouse of one client: it looks at that client's copy of the
// game, as on screen, and moves the mouse and presses its first button,
// which the client's record reads and sends as any player's input. A click
// skips each story scene. In play the ship keeps low, goes for the nearest
// falling item, else under the nearest enemy (ahead of it by its motion),
// fires while an enemy is there, and keeps out of the way of what comes at
// it, judged from how far each thing moved since the last frame. An enemy
// that the shots keep missing is aimed at in other places.
class ScriptedPilot {
public:
    ScriptedPilot(const NetRole& client, JexInput& input, double frameLength)
        : _client(client), _input(input), _frameLength(frameLength) {}

    // Sets the mouse for the next frame.
    void act() {
        const MyRootObject* root = dynamic_cast<const MyRootObject*>(_client.root);
        const GameController* c = root ? root->gameController : nullptr;
        if (root && dynamic_cast<const OverlayStack*>(root->contextOverlay.get())) {
            setMouse(Vec3(), !_input._mouseButtons[0]);
            return;
        }
        const PlayerInfo* record = root ? root->findPlayerInfoByHostUID(_client.hostUID) : nullptr;
        const PlayerObject* ship = record ? record->ship() : nullptr;
        if (!ship || !c || c->state == GameController::STATE_IDLE) {
            setMouse(Vec3(), false);
            return;
        }
        // Where the ship will be once everything sent so far has arrived.
        const Vec3 lead = record->getPointerLead();
        const Vec3 at(std::clamp(ship->_refPosition.x + lead.x, ship->_minX, ship->_maxX),
                      std::clamp(ship->_refPosition.y + lead.y, ship->_minY, ship->_maxY), 0.0f);
        Vec3 target;
        const Enemy* enemy = enemyToShoot(at, target);
        ++_framesWithoutHit;
        float row = ship->_minY;
        float wish = at.x;
        if (const Collectible* item = itemToCollect(*c, at)) {
            wish = item->position.x;
        } else if (enemy) {
            // Shots that keep missing are aimed at each of the enemy's
            // circles in turn (a part of it may shield another), and fired
            // from another height each time the pilot loses patience again.
            if (_framesWithoutHit > kPatience) {
                const int tries = _framesWithoutHit / kPatience;
                const std::vector<float> columns = circleColumns(*enemy);
                if (!columns.empty()) target.x = columns[size_t(tries) % columns.size()];
                row = std::min(ship->_maxY, row + kHeightStep * float(tries % 5));
            }
            wish = aimAt(target, row);
        }
        observeMovers(*c);
        const Vec3 goal = safePlace(*ship, at, row, std::clamp(wish, ship->_minX, ship->_maxX));
        auto step = [](float d) { return std::clamp(d, -kHandSpeed, kHandSpeed); };
        setMouse(Vec3(step(goal.x - at.x), step(goal.y - at.y), 0.0f), enemy != nullptr);
    }

private:
    // Something that may hit the ship: a circle (or a point of a shot) with
    // its centre and its motion.
    struct Mover {
        Vec3 center;
        float vx;
        float vy;
        float radius;
    };

    // A stretch of a row that something crosses soon.
    struct Danger {
        float left;
        float right;
    };

    // The mouse as the input service sets it at the start of a frame: the
    // buttons of the last frame become the previous ones.
    void setMouse(const Vec3& delta, bool bButton) {
        _input._prevMouseButtons[0] = _input._mouseButtons[0];
        _input._mouseButtons[0] = bButton;
        _input._mouseDelta = delta;
    }

    static float halfWidth() { return Camera::fovWidth() / 2.0f; }
    static float halfHeight() { return Camera::fovHeight() / 2.0f; }

    static bool onScreen(const Vec3& p) {
        return std::fabs(p.x) < halfWidth() && std::fabs(p.y) < halfHeight();
    }

    // The falling item on screen nearest to the ship's column.
    static const Collectible* itemToCollect(const GameController& c, const Vec3& from) {
        const Collectible* best = nullptr;
        for (BasicLink* link = c.collectibleLayer->_firstChild; link; link = link->_next) {
            const auto* item = dynamic_cast<const Collectible*>(link);
            if (!item || item->bDead || !onScreen(item->position)) continue;
            if (!best ||
                std::fabs(item->position.x - from.x) < std::fabs(best->position.x - from.x))
                best = item;
        }
        return best;
    }

    // Where a shot from the column x hits the enemy: its centre on screen,
    // or a circle of it that reaches down into the view (a giant hanging
    // over the top edge); false when neither is there.
    static bool aimPoint(const Enemy& enemy, float x, Vec3& point) {
        if (onScreen(enemy.position)) {
            point = enemy.position;
            return true;
        }
        for (BasicLink* link = enemy._hitCircles._firstChild; link; link = link->_next) {
            const auto* circle = static_cast<const HitCircle*>(link);
            if (!circle->_bActive) continue;
            const Vec3& c = circle->_center;
            const float y = std::min(halfHeight() + kAboveTop, c.y);
            const float dy = c.y - y;
            if (dy >= circle->_radius) continue;
            const float halfChord = 0.8f * std::sqrt(circle->_radius * circle->_radius - dy * dy);
            point = Vec3(std::clamp(x, c.x - halfChord, c.x + halfChord), y, 0.0f);
            if (std::fabs(point.x) < halfWidth()) return true;
        }
        return false;
    }

    // The columns of the enemy's active circles that lie within the view.
    static std::vector<float> circleColumns(const Enemy& enemy) {
        std::vector<float> columns;
        for (BasicLink* link = enemy._hitCircles._firstChild; link; link = link->_next) {
            const auto* circle = static_cast<const HitCircle*>(link);
            if (circle->_bActive && std::fabs(circle->_center.x) < halfWidth())
                columns.push_back(circle->_center.x);
        }
        return columns;
    }

    // The awake enemy nearest to the ship's column and where to hit it.
    // Meanwhile the pilot notes where every enemy stands, and whether the
    // enemies' health went down since the last frame.
    const Enemy* enemyToShoot(const Vec3& from, Vec3& target) {
        const Enemy* best = nullptr;
        std::map<int, Vec3> places;
        long health = 0;
        for (const auto& [uid, object] : _client.objectMap) {
            const auto* enemy = dynamic_cast<const Enemy*>(object);
            Vec3 point;
            if (!enemy || enemy->_bDormant || enemy->bDead || enemy->_health <= 0 ||
                !aimPoint(*enemy, from.x, point)) {
                continue;
            }
            places[uid] = enemy->position;
            health += enemy->_health;
            if (!best || std::fabs(point.x - from.x) < std::fabs(target.x - from.x)) {
                best = enemy;
                target = point;
            }
        }
        _targetVx = 0.0f;
        if (best) {
            auto before = _enemyPlaces.find(best->objectUID);
            if (before != _enemyPlaces.end())
                _targetVx = float((best->position.x - before->second.x) / _frameLength);
        }
        _enemyPlaces.swap(places);
        if (health != _enemyHealth) _framesWithoutHit = 0;
        _enemyHealth = health;
        return best;
    }

    // Ahead of the target by its motion over the time a shot takes to get
    // there.
    float aimAt(const Vec3& target, float rowY) const {
        const float flight = std::max(0.0f, target.y - rowY) / kShotSpeed;
        return target.x + std::clamp(_targetVx * flight, -kMaxLead, kMaxLead);
    }

    // The hit circles of the awake enemies and of their shots, the points
    // along a streak behind its head, the centre of a shot without circles,
    // and the fans of the beams.
    void observeMovers(const GameController& c) {
        std::map<const void*, Vec3> seen;
        _movers.clear();
        _beams.clear();
        for (const auto& [uid, object] : _client.objectMap) {
            const auto* body = dynamic_cast<const GameObject*>(object);
            if (!body || body->bDead || body->_bDormant) continue;
            if (!dynamic_cast<const Enemy*>(body) && body->_parent != c.enemyShotLayer) continue;
            if (const auto* beam = dynamic_cast<const BulletTaperBeam*>(body)) {
                _beams.push_back(beam);
                continue;
            }
            bool bHasCircle = false;
            for (BasicLink* link = body->_hitCircles._firstChild; link; link = link->_next) {
                const auto* circle = static_cast<const HitCircle*>(link);
                if (!circle->_bActive) continue;
                bHasCircle = true;
                addMover(circle, circle->_center, circle->_radius, seen);
            }
            if (bHasCircle) continue;
            const auto* streak = dynamic_cast<const BulletVulcan*>(body);
            const float length = streak ? std::min(streak->length(), streak->_distance) : 0.0f;
            const Vec3& back = body->_headingVector;
            int part = 0;
            for (float k = 0.0f; part == 0 || k <= length; k += kShotRadius, ++part) {
                const Vec3 point(body->position.x - k * back.x, body->position.y - k * back.y,
                                 0.0f);
                addMover(reinterpret_cast<const char*>(body) + part, point, kShotRadius, seen);
            }
        }
        _lastCenters.swap(seen);
    }

    void addMover(const void* key, const Vec3& now, float radius,
                  std::map<const void*, Vec3>& seen) {
        seen[key] = now;
        auto before = _lastCenters.find(key);
        const Vec3 then = before == _lastCenters.end() ? now : before->second;
        _movers.push_back({now, float((now.x - then.x) / _frameLength),
                           float((now.y - then.y) / _frameLength), radius});
    }

    // Where the movers and beams cross the row within the look-ahead.
    std::vector<Danger> dangersAt(float rowY) const {
        std::vector<Danger> dangers;
        for (const Mover& m : _movers) {
            const float reach = m.radius + PlayerObject::HIT_RADIUS + kMargin;
            float t0 = 0.0f;
            float t1 = kLookAhead;
            if (std::fabs(m.vy) > 1.0f) {
                const float ta = (rowY - reach - m.center.y) / m.vy;
                const float tb = (rowY + reach - m.center.y) / m.vy;
                t0 = std::max(t0, std::min(ta, tb));
                t1 = std::min(t1, std::max(ta, tb));
            } else if (std::fabs(m.center.y - rowY) > reach) {
                continue;
            }
            if (t0 > t1) continue;
            const float xa = m.center.x + m.vx * t0;
            const float xb = m.center.x + m.vx * t1;
            dangers.push_back({std::min(xa, xb) - reach, std::max(xa, xb) + reach});
        }
        for (const BulletTaperBeam* beam : _beams) addBeamDanger(*beam, rowY, dangers);
        return dangers;
    }

    // A fan that opens downwards from its origin: the stretch of the row
    // between the places where its widest edges cross it.
    static void addBeamDanger(const BulletTaperBeam& beam, float rowY,
                              std::vector<Danger>& dangers) {
        const float drop = beam.position.y - rowY;
        if (drop <= 0.0f) return;
        const float reach = PlayerObject::HIT_RADIUS + kMargin;
        float left = beam.position.x;
        float right = beam.position.x;
        for (int i = -4; i <= 4; ++i) {
            const float angle = beam._heading + beam._spread * float(i) / 4.0f;
            const float down = -std::sin(angle);
            if (down <= 0.01f) continue;
            const float x = beam.position.x + drop * std::cos(angle) / down;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        dangers.push_back({left - reach, right + reach});
    }

    static bool isSafe(float x, const std::vector<Danger>& dangers) {
        for (const Danger& d : dangers) {
            if (x >= d.left && x <= d.right) return false;
        }
        return true;
    }

    // The safe column of the row nearest to the wish that the ship reaches
    // without flying through danger, or the distance to it is negative when
    // there is none.
    static float reachableColumn(const PlayerObject& ship, float from, float wish,
                                 const std::vector<Danger>& dangers, float& distance) {
        float best = from;
        distance = -1.0f;
        for (float x = ship._minX; x <= ship._maxX; x += kColumnStep) {
            if (!isSafe(x, dangers)) continue;
            bool bClear = true;
            const float lo = std::min({ship._refPosition.x, from, x});
            const float hi = std::max({ship._refPosition.x, from, x});
            for (float y = lo; y <= hi && bClear; y += kColumnStep / 2.0f)
                bClear = isSafe(y, dangers);
            if (!bClear) continue;
            if (distance < 0.0f || std::fabs(x - wish) < distance) {
                best = x;
                distance = std::fabs(x - wish);
            }
        }
        return best;
    }

    // The safe column of the row nearest to the wish that the ship reaches
    // without flying through danger; from a threatened place, the nearest
    // safe column whatever lies between.
    Vec3 safePlace(const PlayerObject& ship, const Vec3& at, float row, float wish) const {
        const std::vector<Danger> dangers = dangersAt(at.y);
        float distance = 0.0f;
        const float x = reachableColumn(ship, at.x, wish, dangers, distance);
        if (distance >= 0.0f) return Vec3(x, row, 0.0f);
        float best = at.x;
        float bestDistance = -1.0f;
        for (float column = ship._minX; column <= ship._maxX; column += kColumnStep) {
            if (!isSafe(column, dangers)) continue;
            if (bestDistance < 0.0f || std::fabs(column - at.x) < bestDistance) {
                best = column;
                bestDistance = std::fabs(column - at.x);
            }
        }
        return Vec3(best, at.y, 0.0f);
    }

    // How far ahead the pilot looks, and how much room it keeps.
    static constexpr float kLookAhead = 0.6f;
    static constexpr float kMargin = 14.0f;
    static constexpr float kColumnStep = 8.0f;
    static constexpr float kShotRadius = 8.0f;
    // How far above the view's top edge a shot still strikes.
    static constexpr float kAboveTop = 8.0f;
    // The mouse moves at most this far in a frame.
    static constexpr float kHandSpeed = 60.0f;
    // A rough speed of the shots, the most a target is led by, how many
    // frames without a hit the pilot waits before it aims elsewhere, and
    // how much higher it flies each time.
    static constexpr float kShotSpeed = 500.0f;
    static constexpr float kMaxLead = 150.0f;
    static constexpr int kPatience = 200;
    static constexpr float kHeightStep = 7.0f;

    const NetRole& _client;
    JexInput& _input;
    double _frameLength;
    std::vector<Mover> _movers;
    std::vector<const BulletTaperBeam*> _beams;
    // Where each mover stood in the last frame.
    std::map<const void*, Vec3> _lastCenters;
    // The enemies' places and total health in the last frame, the target's
    // speed across the screen, and how long no shot has told.
    std::map<int, Vec3> _enemyPlaces;
    long _enemyHealth = 0;
    float _targetVx = 0.0f;
    int _framesWithoutHit = 0;
};
