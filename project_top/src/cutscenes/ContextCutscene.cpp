/*
 * Gives scene scripts their stage and their vocabulary. The constructor builds the bubble layer
 * and the narrator lines, and the script then calls short helpers that log the action and pass it
 * on to the text, bubble, camera, sound or fader code. Layers, lines and speaker sit behind
 * references that may have cleared, so the helpers fetch them on each use and test for null.
 * Scripts pick their moments with reaches, which makes a long tick run every step it passes, in
 * the order written.
 */
#include "cutscenes/ContextCutscene.h"

#include <cstdarg>
#include <cstdio>

#include "audio/JexAudio.h"
#include "audio/Sound.h"
#include "audio/SoundStream.h"
#include "blend/BlenderCamera.h"
#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "cutscenes/CutsceneCameraMove.h"
#include "files/ResourceManager.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/FontQuad.h"
#include "hud/AnimatedText.h"
#include "language/Language.h"
#include "players/SpeechBubble.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "shell/ScreenFader.h"
#include "widgets/MenuScreenLayout.h"

namespace {

// Bubbles sit this far above the speaker and this far to its side.
constexpr float kBubbleOffset = 20.0f;

}  // namespace

ContextCutscene::ContextCutscene() {
    auto* bubbleLayer = new JexBase();
    addChild(bubbleLayer);
    _bubbleLayer.set(bubbleLayer);
    auto* textLayer = new Context();
    addChild(textLayer);
    _textLayer.set(textLayer);
    FontQuad* font = GLOBAL ? GLOBAL->_fontLarge : nullptr;
    // Lines are one font height plus 2 apart, counted up from 30 above the bottom edge: a font
    // height of 18 gives a step of 20 and lines at 30, 50 and 70. Without a font the step is just
    // 2.
    const float step = float((font ? font->_maxHeight : 0) + 2);
    const float y1 = 30.0f - Camera::halfHeight();
    for (int k = 0; k < NARRATOR_LINES; ++k) {
        auto* line = new AnimatedText(font, 0.0f, y1 + float(k) * step, 0.0f, true);
        // The same lines serve every narration, so they must stay on the layer between texts.
        line->bAutoRemove = false;
        _narratorLines[k].set(line);
        textLayer->addChild(line);
    }
}

SoundStream* ContextCutscene::findMusic(const char* name) {
    return findResource<SoundStream>(name);
}

void ContextCutscene::useMusic(const char* name) {
    _music = findMusic(name);
}

void ContextCutscene::onActivate(bool) {
    if (!_music) return;
    // The name is looked up only for an attached log, because arguments to logAction are evaluated
    // before its own check.
    if (_actionLog) {
        const UString name = JEX->_resourceManager->nameOf(reinterpret_cast<uintptr_t>(_music));
        logAction("music %s", name.c_str());
    }
    if (JEX->_audio) JEX->_audio->setMusic(_music);
}

void ContextCutscene::say(UString text, double duration, int firstMessenger) {
    std::vector<UString> pieces;
    const std::string& bytes = text.str();
    size_t start = 0;
    for (;;) {
        // Empty pieces are kept: "a||b" gives three pieces, and a text without a bar, even an
        // empty one, gives exactly one.
        const size_t bar = bytes.find('|', start);
        pieces.emplace_back(bytes.substr(start, bar == std::string::npos ? bar : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    int messenger = firstMessenger >= 1 ? firstMessenger : int(pieces.size());
    for (const UString& piece : pieces) narratorHelper(piece, duration, messenger--);
}

void ContextCutscene::narratorHelper(const UString& text, double duration, int messenger) {
    // The check must precede the lookup, which uses messenger - 1 as the array index.
    if (messenger < 1 || messenger > NARRATOR_LINES) {
        JEX_ERROR("Unknown messenger.");
    }
    if (AnimatedText* line = _narratorLines[messenger - 1].get()) line->setText(text, duration);
}

void ContextCutscene::addToBubbleLayer(JexBase* object, JexBase* sibling) {
    JexBase* layer = _bubbleLayer.get();
    if (!layer) {
        // The caller gives the object away in every case, so it must not rely on it after this
        // call.
        object->release();
    } else if (sibling && sibling->_parent == layer) {
        // A sibling that has left this layer or sits under another parent is no valid insertion
        // point, so the object is appended instead.
        layer->insertBefore(object, sibling);
    } else {
        layer->addChild(object);
    }
}

void ContextCutscene::speechBubble(const UString& text, double duration, bool bFlipped) {
    const Renderable* speaker = _speaker.get();
    JexBase* layer = _bubbleLayer.get();
    // Tested before the bubble is created, so nothing has to be released on this way out.
    if (!speaker || !layer) return;
    auto* bubble = new SpeechBubble(0);
    const Vec3& at = speaker->position;
    // A speaker at (100, 50) gets its bubble at (120, 70), or at (80, 70) when flipped.
    const float side = bFlipped ? -kBubbleOffset : kBubbleOffset;
    // A flipped bubble grows to the left; the bubble keeps its text reading
    // left to right.
    bubble->position = Vec3(at.x + side, at.y + kBubbleOffset, at.z);
    if (bFlipped) bubble->scale = Vec3(-1.0f, 1.0f, 1.0f);
    bubble->updateVisuals();
    bubble->setText(text, duration);
    layer->addChild(bubble);
    findResource<Sound>("speechBeep")->play();
}

void ContextCutscene::setCameraPosition(float x, float y) {
    logAction("camera at %.1f %.1f", double(x), double(y));
    BlenderCamera* camera = blenderCamera();
    camera->setPosition(x, y, camera->_eye.z);
}

void ContextCutscene::startCameraMove(float x, float y, double duration, int curve) {
    logAction("camera move %.1f %.1f %.2f %d", double(x), double(y), duration, curve);
    BlenderCamera* camera = blenderCamera();
    // The depth is taken when the move is queued, not when it begins.
    auto* move = new CutsceneCameraMove(x, y, camera->_eye.z);
    move->_duration = duration;
    move->_curve = curve;
    move->_delay = 0.0;
    move->_progress = 0.0f;
    camera->addChild(move);
}

void ContextCutscene::narrate(int textNumber, double duration) {
    logAction("say %d %.2f", textNumber, duration);
    say(MenuScreenLayout::text(textNumber), duration, 0);
}

void ContextCutscene::bubble(int textNumber, double duration, bool bFlipped) {
    logAction("bubble %d %.2f%s", textNumber, duration, bFlipped ? " flipped" : "");
    speechBubble(MenuScreenLayout::text(textNumber), duration, bFlipped);
}

void ContextCutscene::playSound(const char* name) {
    logAction("sound %s", name);
    findResource<Sound>(name)->play();
}

void ContextCutscene::finish() {
    logAction("finished");
    bFinished = true;
}

void ContextCutscene::fadeOut() {
    logAction("fade out");
    if (GLOBAL && GLOBAL->_contextManager && GLOBAL->_contextManager->_screenFader) {
        // Only the target is set here, so the scene has to keep running while the screen darkens.
        // The scripts call finish 2 seconds later.
        GLOBAL->_contextManager->_screenFader->_target = 1.0f;
    }
}

void ContextCutscene::fadeMusic(double duration) {
    logAction("music fades %.2f", duration);
    if (JEX->_audio) JEX->_audio->fadeMusic(0.0f, duration);
}

void ContextCutscene::switchMusic(const char* name) {
    // _music stays as it is, so a later onActivate would bring back the track chosen with
    // useMusic.
    SoundStream* music = findMusic(name);
    logAction("music %s", name);
    if (JEX->_audio) JEX->_audio->setMusic(music);
}

void ContextCutscene::logAction(const char* format, ...) {
    if (!_actionLog) return;
    char line[256];
    // The prefix length moves the start of the action text and shrinks the room left for it. At 27
    // seconds a fade gives "27.000 fade out"; longer lines are cut at 255 characters.
    const int head = std::snprintf(line, sizeof line, "%.3f ", _time);
    va_list args;
    va_start(args, format);
    std::vsnprintf(line + head, sizeof line - size_t(head), format, args);
    va_end(args);
    _actionLog->emplace_back(line);
}
