#include "hud/ContextHud.h"

#include <algorithm>
#include <cstdio>

#include "core/Jex.h"
#include "files/ResourceManager.h"
#include "game/GameController.h"
#include "game/MyRootObject.h"
#include "game/PlayerInfo.h"
#include "gfx/FontQuad.h"
#include "gfx/Renderable.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "language/Language.h"
#include "menu/MenuScreenLayout.h"
#include "net/JexNetwork.h"
#include "net/NetHost.h"
#include "net/NetRole.h"
#include "shell/Global.h"

JEX_REGISTER_CLASS_BY_HASH(ContextHud, 0xeabb58a6u, Context, newInstanceOf<ContextHud, BasicLink>);

namespace {

const UColor kWhite(255, 255, 255, 255);
const UColor kScoreboardColour(192, 192, 192, 127);
constexpr int kLeft = 3;
constexpr int kRight = FontQuad::ALIGN_RIGHT | 1;
constexpr int kPercentFlags = FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_HALF_LINE_DOWN;
constexpr int kHeatFillSkin = 3;
constexpr const char* kEllipsis = "...";

Texture* texture(const char* name) {
    return static_cast<Texture*>(JEX->_resourceManager->find(name, true));
}

void drawSkin(const char* name, const Vec3& at, const Vec3& scale) {
    Renderable stamp;
    stamp.skin = static_cast<Skin*>(JEX->_resourceManager->find(name, true));
    stamp.position = at;
    stamp.scale = scale;
    stamp.updateVisuals();
    stamp.draw();
}

void write(FontQuad* font, float x, float y, UColor colour, int flags, const UString& text) {
    if (font) font->drawTextAt(x, y, 0.0f, colour, flags, text);
}

bool isServerRole() {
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

void ContextHud::MessageLine::setText(const UString& newText, double lifetime) {
    text = newText;
    timeLeft = newText.isEmpty() ? 0.0 : lifetime;
}

ContextHud::ContextHud()
    : _displayedScore(0, SCORE_ROLL_SPEED, true, false),
      _heatBar(texture("hud"), -1, kHeatFillSkin),
      _waveProgressBar(texture("progressBoss"), 0, 1) {
    _waveProgressBar.position = Vec3(0.0f, float(MenuScreenLayout::halfHeight() - 15), 0.0f);
    _waveProgressBar.updateVisuals();
}

ContextHud::~ContextHud() = default;

ContextHud::MessageLine* ContextHud::messageLine(int messenger) {
    switch (messenger) {
        case 1:
            return &_messengers[0];
        case 2:
            return &_messengers[1];
        case 3:
            return &_messengers[2];
        case 8:
            return &_messengers[3];
        case 9:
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

Vec3 ContextHud::scoreboardFramePosition(int records) {
    return Vec3(float(MenuScreenLayout::halfWidth() - 210),
                float(MenuScreenLayout::halfHeight()) - SCOREBOARD_ROW * float(records + 1), 0.0f);
}

float ContextHud::firstCounterX(int localPlayerIndex) {
    const float base = float(sideSign(localPlayerIndex) * (MenuScreenLayout::halfWidth() + 66));
    return base + 96.0f - (localPlayerIndex == 0 ? 0.0f : 301.0f);
}

void ContextHud::tickContents(double t, double dt) {
    if (isServerRole()) return;
    Context::tickContents(t, dt);
    PlayerInfo* player = localPlayer();
    if (!player) return;
    const int side = sideSign(JexNetwork::currentRole()->localPlayerIndex);

    _heatBar.position = Vec3(float(side * (MenuScreenLayout::halfWidth() - 172)),
                             float(MenuScreenLayout::halfHeight() - 14), 0.0f);
    _heatBar.scale = Vec3(float(-side), 1.0f, 1.0f);
    _heatBar.updateVisuals();

    const float target = float(player->_score.get() + SCORE_ROLL_OVERSHOOT);
    if (target != _displayedScore.to) _displayedScore.setTarget(target, 0.0f);
    _displayedScore.tick(t, dt);

    if (GameController* controller = currentGame()) {
        const int spawned = controller->waveStats.healthSpawned.get();
        if (spawned > 0)
            _waveProgressBar.setFraction(float(controller->waveStats.damageDealt.get()) /
                                         float(spawned));
    }

    for (MessageLine& line : _messengers) {
        if (line.text.isEmpty()) continue;
        line.timeLeft -= dt;
        if (line.timeLeft <= 0.0) line.setText(UString(), 0.0);
    }
}

void ContextHud::drawContents() {
    if (isServerRole()) return;
    Context::drawContents();
    PlayerInfo* player = localPlayer();
    if (!player) return;
    const NetRole* role = JexNetwork::currentRole();
    const int index = role->localPlayerIndex;
    drawPanels(sideSign(index), index, player->_score.get());
    GameController* controller = currentGame();
    if (index == 0 && controller) drawWaveProgress(*controller);
    if (role->gameType > NetHost::GAME_TWO_PLAYERS) drawScoreboard();
    if ((JEX->debugLevel & DEBUG_CAMPAIGN_BIT) && controller) drawDebugLines(*controller);
    if (index == 0) drawMessageLines();
}

void ContextHud::drawPanels(int side, int localPlayerIndex, int score) {
    const float w = float(MenuScreenLayout::halfWidth());
    const float h = float(MenuScreenLayout::halfHeight());
    drawSkin("hud:0", Vec3(side * w, h, 0.0f), Vec3(float(-side), 1.0f, 1.0f));
    write(GLOBAL ? GLOBAL->_fontMedium : nullptr, side * (w - 95.0f), h - 2.0f, kWhite,
          localPlayerIndex == 0 ? kRight : kLeft, Global::formatThousands(shownScore(score)));
    _heatBar.draw();
    drawSkin(localPlayerIndex == 0 ? "hud:1" : "hud:2", Vec3(side * (w + 66.0f), -h, 0.0f),
             Vec3(1.0f, 1.0f, 1.0f));
}

void ContextHud::drawWaveProgress(const GameController& controller) {
    if (!controller.isProgressIndicatorVisible()) return;
    _waveProgressBar.draw();
    if (_waveProgressBar._fraction <= 0.0f || !GLOBAL || !GLOBAL->_fontSmall) return;
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.1lf%%", double(_waveProgressBar._fraction) * 100.0);
    GLOBAL->_fontSmall->drawText(&_waveProgressBar, kPercentFlags, UString(percent));
}

void ContextHud::drawScoreboard() {
    MyRootObject* root = MyRootObject::current();
    if (!root || !root->playerInfoList || !GLOBAL) return;
    FontQuad* font = GLOBAL->_fontSmall;
    drawSkin("gui-game-scoreboard:0", scoreboardFramePosition(root->countPlayers()),
             Vec3(1.0f, 1.0f, 1.0f));
    const float x = float(MenuScreenLayout::halfWidth() - 1);
    float y = float(MenuScreenLayout::halfHeight() - 2);
    write(font, x - 200.0f, y, kScoreboardColour, kLeft,
          UString(JEX->_language->getText(TEXT_SCORE)));
    y -= SCOREBOARD_ROW;
    for (BasicLink* link = root->playerInfoList->_firstChild; link; link = link->_next) {
        if (link->isSkipped()) continue;
        const auto* player = static_cast<const PlayerInfo*>(link);
        UString name = player->_playerName;
        int width = 0;
        int height = 0;
        if (font) font->measureText(name, width, height);
        if (width > MAX_NAME_WIDTH) name = halvedName(name);
        write(font, x - 200.0f, y, kScoreboardColour, kLeft, name);
        write(font, x, y, kScoreboardColour, kRight, Global::formatThousands(player->_score.get()));
        y -= SCOREBOARD_ROW;
    }
}

void ContextHud::drawDebugLines(const GameController& controller) {
    if (!GLOBAL) return;
    char line[64];
    const struct {
        const char* format;
        int value;
        float y;
    } lines[] = {{"planet %d", controller.planet, 290.0f},
                 {"wave %d", controller.wave, 270.0f},
                 {"waveInPlanet %d", controller.waveInPlanet, 250.0f}};
    for (const auto& entry : lines) {
        std::snprintf(line, sizeof line, entry.format, entry.value);
        write(GLOBAL->_fontSmall, 0.0f, entry.y, kWhite, FontQuad::ALIGN_CENTRE, UString(line));
    }
}

void ContextHud::drawMessageLines() {
    if (!GLOBAL) return;
    const float h = float(MenuScreenLayout::halfHeight());
    FontQuad* fonts[MESSENGER_COUNT] = {GLOBAL->_fontMedium, GLOBAL->_fontLarge,
                                        GLOBAL->_fontMedium, GLOBAL->_fontSmall,
                                        GLOBAL->_fontSmall};
    const float ys[MESSENGER_COUNT] = {105.0f, 50.0f, 10.0f, -h + 30.0f, -h + 10.0f};
    for (int i = 0; i < MESSENGER_COUNT; ++i) {
        if (_messengers[i].text.isEmpty()) continue;
        write(fonts[i], 0.0f, ys[i], kWhite, FontQuad::ALIGN_CENTRE, _messengers[i].text);
    }
}
