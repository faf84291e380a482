/*
 * Runs the local player's overlay in two passes: the tick moves the state on, and the draw turns
 * it into skins and text. Both stop early on a server or without a player record. Game figures are
 * read afresh through the root object, while the HUD keeps what must last between frames, such as
 * the score roll, the pop-up scroll, the beep arming and the message countdowns. Ticking comes
 * before drawing, since it places the heat bar and the pop-ups and picks the scoreboard column.
 */
#include "hud/ContextHud.h"

#include <algorithm>
#include <cstdio>

#include "audio/Sound.h"
#include "campaign/GameController.h"
#include "campaign/MyRootObject.h"
#include "campaign/PlayerInfo.h"
#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "gfx/Renderable.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "hud/AnimatedText.h"
#include "hud/BonusPopup.h"
#include "language/Language.h"
#include "net/JexNetwork.h"
#include "net/NetHost.h"
#include "net/NetRole.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "shell/Global.h"
#include "world/GameObject.h"
#include "world/Messenger.h"

JEX_REGISTER_CLASS_BY_HASH(ContextHud, 0xeabb58a6u, Context, Creation::ONCE);

namespace {

const UColor kScoreboardColour(192, 192, 192, 127);
const UColor kCounterColour(255, 255, 255, 192);
const UColor kRechargingHeat(128, 128, 128, 255);
constexpr int kLeft = 0;
constexpr int kRight = FontQuad::ALIGN_RIGHT;
constexpr int kCounterFlags = FontQuad::ALIGN_LINE_DOWN;
constexpr float kCounterLift = 6.0f;
constexpr float kCounterPitch = 40.0f;
constexpr float kPopupTop = 50.0f;
constexpr int kPercentFlags = FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_HALF_LINE_DOWN;
constexpr int kHeatFillSkin = 3;
constexpr const char* kEllipsis = "...";

Texture* texture(const char* name) {
    return findResource<Texture>(name);
}

Skin* skin(const char* name) {
    return findResource<Skin>(name);
}

// The temporary renderable needs updateVisuals after its fields are set and before it draws, so
// that the new place and scale take effect.
void drawSkin(Skin* skin, const Vec3& at, const Vec3& scale) {
    Renderable stamp;
    stamp.skin = skin;
    stamp.position = at;
    stamp.scale = scale;
    stamp.updateVisuals();
    stamp.draw();
}

void write(FontQuad* font, float x, float y, UColor colour, int flags, const UString& text) {
    if (font) font->drawTextAt(x, y, 0.0f, colour, flags, text);
}

// Guards both passes; once it has returned false a role exists, which is why the callers use
// currentRole() without a null check.
bool isServerOrNoRole() {
    const NetRole* role = JexNetwork::currentRole();
    return !role || role->isServer;
}

PlayerInfo* localPlayer() {
    MyRootObject* root = MyRootObject::current();
    return root ? root->findLocalPlayerInfo() : nullptr;
}

// The game this HUD belongs to, or null while the root has none.
GameController* currentGame() {
    MyRootObject* root = MyRootObject::current();
    return root ? root->gameController : nullptr;
}

}  // namespace

// The line and its animation each get the same lifetime and count it down separately. An empty
// text zeroes the countdown whatever lifetime was passed.
void ContextHud::MessageLine::setText(const UString& newText, double lifetime) {
    text = newText;
    timeLeft = newText.isEmpty() ? 0.0 : lifetime;
    if (animation) animation->setText(newText, lifetime);
}

ContextHud::ContextHud()
    : _displayedScore(0, SCORE_ROLL_SPEED, true, false),
      _heatBar(texture("hud"), -1, kHeatFillSkin),
      _waveProgressBar(texture("progressBoss"), 0, 1) {
    const float h = Camera::halfHeight();
    // The rows stand in the order that messageLine returns them: three animated titles, then two
    // plain tips near the bottom edge. The fonts are pointers to members, so they can be looked up
    // only once GLOBAL is known to exist.
    const struct {
        FontQuad* Global::*font;
        float y;
        bool bAnimated;
    } lines[MESSENGER_COUNT] = {{&Global::_fontMedium, 105.0f, true},
                                {&Global::_fontLarge, 50.0f, true},
                                {&Global::_fontMedium, 10.0f, true},
                                {&Global::_fontSmall, -h + 30.0f, false},
                                {&Global::_fontSmall, -h + 10.0f, false}};
    for (int i = 0; i < MESSENGER_COUNT; ++i) {
        FontQuad* font = GLOBAL ? GLOBAL->*lines[i].font : nullptr;
        _messengers[i].animation =
            std::make_unique<AnimatedText>(font, 0.0f, lines[i].y, 0.0f, lines[i].bAnimated);
        // The HUD owns the line through a unique_ptr and reuses it, so it must not die when a text
        // runs out.
        _messengers[i].animation->bAutoRemove = false;
    }
    _waveProgressBar.position = Vec3(0.0f, h - 15.0f, 0.0f);
    _waveProgressBar.updateVisuals();
}

// Defined here because the header only forward-declares AnimatedText, and unique_ptr needs the
// complete type to delete it.
ContextHud::~ContextHud() = default;

ContextHud::MessageLine* ContextHud::messageLine(int messenger) {
    switch (messenger) {
        case MESSENGER_TITLE_ABOVE:
            return &_messengers[0];
        case MESSENGER_TITLE:
            return &_messengers[1];
        case MESSENGER_TITLE_BELOW:
            return &_messengers[2];
        case MESSENGER_TIP_ABOVE:
            return &_messengers[3];
        case MESSENGER_TIP:
            return &_messengers[4];
        default:
            return nullptr;
    }
}

int ContextHud::sideSign(int localPlayerIndex) {
    return localPlayerIndex == 0 ? -1 : 1;
}

int ContextHud::shownScore(int score) const {
    return std::min(static_cast<int>(_displayedScore.value), score);
}

// Each pass reads one symbol, after which index stands on its last byte. For a 9-byte name the
// limit is 4: if two plain letters are followed by a 3-byte escape, the escape would end at byte
// 5, so the cut stays at 2 and the result is the two letters and the dots.
UString ContextHud::halvedName(const UString& name) {
    const int limit = static_cast<int>(name.length() / 2);
    int cut = 0;
    for (int index = 0; index < limit; ++index) {
        FontQuad::readSymbol(name, index);
        if (index + 1 > limit) break;
        cut = index + 1;
    }
    return name.substr(0, size_t(cut)) + UString(kEllipsis);
}

// The extra row is for the column title: two records put the frame 60 units below the top edge.
Vec3 ContextHud::scoreboardFramePosition(int records) {
    return Vec3(Camera::halfWidth() - 210.0f,
                Camera::halfHeight() - SCOREBOARD_ROW * float(records + 1), 0.0f);
}

// Works out to 30 units inside the left edge for the first player and 139 inside the right edge
// for the other. The four counters span 120 units, so the last one on the right starts 19 units
// from the edge.
float ContextHud::firstCounterX(int localPlayerIndex) {
    const float base = float(sideSign(localPlayerIndex)) * (Camera::halfWidth() + 66.0f);
    return base + 96.0f - (localPlayerIndex == 0 ? 0.0f : 301.0f);
}

void ContextHud::addPopup(JexBase* popup) {
    _popupLayer.addLast(popup);
}

void ContextHud::tickContents(double t, double dt) {
    if (isServerOrNoRole()) return;
    Context::tickContents(t, dt);
    PlayerInfo* player = localPlayer();
    if (!player) return;
    const int side = sideSign(JexNetwork::currentRole()->localPlayerIndex);
    // At t = 7 the quotient is 2.33, which selects column 2, the ping; at t = 9 the cycle is back
    // at the score.
    _scoreboardColumn = int(t / COLUMN_TIME) % COLUMN_COUNT;

    _heatBar.position =
        Vec3(float(side) * (Camera::halfWidth() - 172.0f), Camera::halfHeight() - 14.0f, 0.0f);
    _heatBar.scale = Vec3(float(-side), 1.0f, 1.0f);
    _heatBar.updateVisuals();
    tickPopups(t, dt, side);

    // The padding is part of the comparison because the interpolator holds the padded target: a
    // score of 500 is stored as 503. A new target is set only when the score has changed.
    const float target = float(player->_score.get()) + float(SCORE_ROLL_OVERSHOOT);
    if (target != _displayedScore.to) _displayedScore.setTarget(target, 0.0f);
    _displayedScore.tick(t, dt);

    tickHeat(*player);
    if (GameController* controller = currentGame()) {
        // Before any health has spawned the division is skipped and the bar keeps its last
        // fraction.
        const int spawned = controller->waveStats.healthSpawned.get();
        if (spawned > 0)
            _waveProgressBar.setFraction(float(controller->waveStats.damageDealt.get()) /
                                         float(spawned));
    }

    for (MessageLine& line : _messengers) {
        // The animation is ticked even when the line's text is already empty, so that its letters
        // can finish vanishing.
        line.animation->tick(t, dt);
        if (line.text.isEmpty()) continue;
        line.timeLeft -= dt;
        if (line.timeLeft <= 0.0) {
            line.text = UString();
            line.timeLeft = 0.0;
        }
    }
}

// The first five pop-ups stand one row apart under the top of their edge and
// slide in; the head rises after its hold and is deleted a row higher, where
// the next one, already older than the hold, takes over at once.
void ContextHud::tickPopups(double t, double dt, int side) {
    // Both terms are cut to whole units, which moves the stack in whole steps: a scroll of 12.7
    // and a half height of 300 give 262.
    const float top = float(int(_popupScroll) + int(Camera::halfHeight()) - int(kPopupTop));
    int i = 0;
    for (BasicLink* node = _popupLayer._firstChild; node && i < VISIBLE_POPUPS;
         node = node->_next) {
        // A skipped node takes no row, so the ones behind it close up. Pop-ups past the fifth
        // shown get neither an anchor nor a tick.
        if (node->isSkipped()) continue;
        auto* popup = static_cast<BonusPopup*>(node);
        popup->_anchor = Vec3(float(side) * Camera::halfWidth(), top - POPUP_ROW * float(i), 0.0f);
        popup->tick(t, dt);
        ++i;
    }
    auto* head = static_cast<BonusPopup*>(_popupLayer._firstChild);
    if (!head) return;
    // The speed is one row per second, so the rise takes about a second whatever the frame rate.
    if (head->timeInState > POPUP_HOLD) _popupScroll += POPUP_ROW * float(dt);
    if (_popupScroll > POPUP_ROW) {
        // The scroll returns to 0 in the same step that removes the head. The next pop-up gains a
        // row by moving up in the list and loses one through the reset, so it does not jump.
        _popupScroll = 0.0f;
        // Unlinked first, so that the list never points to a deleted pop-up.
        _popupLayer.unlinkChild(head);
        delete head;
    }
}

// The bar shows how hot the blaster is, grey while it recharges; the beep
// sounds once as the charge dips under its mark and again only after the
// charge has climbed back over the rearming mark.
void ContextHud::tickHeat(const PlayerInfo& player) {
    const PlayerObject* ship = player.ship();
    // Without a ship the bar keeps its last fraction and colour, and the beep keeps its arming.
    if (!ship) return;
    const float charge = ship->_blaster;
    _heatBar.setFraction(1.0f - charge);
    _heatBar.color = ship->_bBlasterRecharging ? kRechargingHeat : kWhite;
    // The gap between the marks stops a charge that wavers around 0.15 from beeping again and
    // again: after a beep at 0.14, a climb to 0.2 and a new dip stay silent, while a climb to 0.31
    // arms it again.
    if (charge > REARM_CHARGE) _bOverheatBeepArmed = true;
    if (charge < BEEP_CHARGE && _bOverheatBeepArmed) {
        GameObject::playSound(findResource<Sound>("overheatBeep"));
        _bOverheatBeepArmed = false;
    }
}

void ContextHud::drawContents() {
    if (isServerOrNoRole()) return;
    Context::drawContents();
    PlayerInfo* player = localPlayer();
    if (!player) return;
    const NetRole* role = JexNetwork::currentRole();
    const int index = role->localPlayerIndex;
    drawPopups();
    drawPanels(sideSign(index), index, player->_score.get());
    GameController* controller = currentGame();
    if (index == 0 && controller) drawWaveProgress(*controller);
    drawCounters(index, *player);
    if (role->gameType > NetHost::GAME_TWO_PLAYERS) drawScoreboard();
    if ((JEX->debugLevel & DEBUG_GAME) && controller) drawDebugLines(*controller);
    if (index == 0) drawMessageLines();
}

void ContextHud::drawPopups() {
    for (BasicLink* node = _popupLayer._firstChild; node; node = node->_next) {
        auto* popup = static_cast<BonusPopup*>(node);
        // A time of 0 marks a pop-up that has not been ticked yet and so has no place on the
        // screen.
        if (!node->isSkipped() && popup->timeInState != 0.0) popup->draw();
    }
}

void ContextHud::drawPanels(int side, int localPlayerIndex, int score) {
    const float w = Camera::halfWidth();
    const float h = Camera::halfHeight();
    drawSkin(skin("hud:0"), Vec3(side * w, h, 0.0f), Vec3(float(-side), 1.0f, 1.0f));
    // The alignment flips with the side, so that longer scores grow towards the outer edge in both
    // layouts.
    write(GLOBAL ? GLOBAL->_fontMedium : nullptr, side * (w - 95.0f), h - 2.0f, kWhite,
          localPlayerIndex == 0 ? kRight : kLeft, Global::formatThousands(shownScore(score)));
    _heatBar.draw();
    drawSkin(skin(localPlayerIndex == 0 ? "hud:1" : "hud:2"), Vec3(side * (w + 66.0f), -h, 0.0f),
             Vec3(1.0f, 1.0f, 1.0f));
}

void ContextHud::drawCounters(int localPlayerIndex, const PlayerInfo& player) {
    if (!GLOBAL) return;
    const PlayerObject* ship = player.ship();
    const Weapon* weapon = ship ? ship->_weapon.get() : nullptr;
    // The array order fixes the places on the panel from left to right. Without a ship or a weapon
    // the power level is written as 0.
    const int values[] = {player._lives.get(), player._superWeaponCount.get(),
                          weapon ? weapon->_powerLevel : 0, player._food.get()};
    const float y = kCounterLift - Camera::halfHeight();
    float x = firstCounterX(localPlayerIndex);
    char digits[16];
    for (const int value : values) {
        std::snprintf(digits, sizeof digits, "%d", value);
        write(GLOBAL->_fontSmall, x, y, kCounterColour, kCounterFlags, UString(digits));
        x += kCounterPitch;
    }
}

void ContextHud::drawWaveProgress(const GameController& controller) {
    if (!controller.isProgressIndicatorVisible()) return;
    _waveProgressBar.draw();
    // At zero the bar is drawn without a label; a fraction of 0.375 is labelled 37.5%.
    if (_waveProgressBar._fraction <= 0.0f || !GLOBAL || !GLOBAL->_fontSmall) return;
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.1lf%%", double(_waveProgressBar._fraction) * 100.0);
    GLOBAL->_fontSmall->drawText(&_waveProgressBar, kPercentFlags, UString(percent));
}

void ContextHud::drawScoreboard() {
    MyRootObject* root = MyRootObject::current();
    if (!root || !root->playerInfoList || !GLOBAL) return;
    FontQuad* font = GLOBAL->_fontSmall;
    // Found once: a name this long is copied to the heap at every lookup.
    if (!_scoreboardFrame) _scoreboardFrame = skin("gui-game-scoreboard:0");
    drawSkin(_scoreboardFrame, scoreboardFramePosition(root->countPlayers()),
             Vec3(1.0f, 1.0f, 1.0f));
    // Indexed by ScoreboardColumn, so the titles must keep the order of that enum.
    const TextId titles[COLUMN_COUNT] = {TEXT_SCORE, TEXT_LIVES, TEXT_PING};
    const float x = Camera::halfWidth() - 1.0f;
    float y = Camera::halfHeight() - 2.0f;
    write(font, x - 200.0f, y, kScoreboardColour, kLeft,
          UString(JEX->_language->getText(titles[_scoreboardColumn])));
    y -= SCOREBOARD_ROW;
    char figure[32];
    for (BasicLink* link = root->playerInfoList->_firstChild; link; link = link->_next) {
        if (link->isSkipped()) continue;
        const auto* player = static_cast<const PlayerInfo*>(link);
        UString name = player->_playerName;
        int width = 0;
        int height = 0;
        if (font) font->measureText(name, width, height);
        // The name is a local copy, so shortening it leaves the player's record alone. It is
        // halved once by bytes and not measured again.
        if (width > MAX_NAME_WIDTH) name = halvedName(name);
        write(font, x - 200.0f, y, kScoreboardColour, kLeft, name);
        if (_scoreboardColumn == COLUMN_SCORE) {
            write(font, x, y, kScoreboardColour, kRight,
                  Global::formatThousands(player->_score.get()));
        } else {
            // The ping is kept in seconds and cut to whole milliseconds: 0.0625 is written as
            // 62ms.
            if (_scoreboardColumn == COLUMN_LIVES)
                std::snprintf(figure, sizeof figure, "%d", player->_lives.get());
            else
                std::snprintf(figure, sizeof figure, "%dms", int(player->_ping * 1000.0f));
            write(font, x, y, kScoreboardColour, kRight, UString(figure));
        }
        y -= SCOREBOARD_ROW;
    }
}

// Both progress values are fractions, scaled here to percent: 0.5 is written as 50.00%.
void ContextHud::drawDebugLines(const GameController& controller) {
    if (!GLOBAL) return;
    char line[64];
    std::snprintf(line, sizeof line, "planet %d (%.2lf%%)", controller.planet,
                  double(controller.planetProgress) * 100.0);
    write(GLOBAL->_fontSmall, 0.0f, 290.0f, kWhite, FontQuad::ALIGN_CENTRE, UString(line));
    std::snprintf(line, sizeof line, "wave %d (%.2lf%%)", controller.wave,
                  double(controller.gameProgress) * 100.0);
    write(GLOBAL->_fontSmall, 0.0f, 270.0f, kWhite, FontQuad::ALIGN_CENTRE, UString(line));
    std::snprintf(line, sizeof line, "waveInPlanet %d", controller.waveInPlanet);
    write(GLOBAL->_fontSmall, 0.0f, 250.0f, kWhite, FontQuad::ALIGN_CENTRE, UString(line));
}

void ContextHud::drawMessageLines() {
    for (MessageLine& line : _messengers) line.animation->draw();
}
