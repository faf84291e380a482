#pragma once

#include <cstdint>
#include <deque>

#include "core/JexBase.h"
#include "core/UColor.h"
#include "core/UString.h"
#include "core/Vec3.h"
#include "gfx/Colours.h"

class FontQuad;

// A short running list of status lines on a screen, for test steps, upload
// progress and the messages of servers and peers. Each message is written to
// the program log too. The log keeps the newest lines only, can stack them
// upward from a baseline, can dim all but the newest line, and can fade out
// when no message has come for a while.
//
// Messages may come from outside (server replies, refusal reasons), so every
// message is cleaned and bounded before it is kept or logged: it can never
// stop the program, colour the log or flood it. A message is cut between
// symbols, never inside a glyph reference, in whichever language it is
// written. Glyph references are kept: the program's own Japanese and Korean
// texts are made of them, and what a peer typed or named itself (names,
// chat) arrives without any (see Packet::PEER_TEXT).
class MessageLog : public JexBase {
public:
    MessageLog();
    ~MessageLog() override;

    // Only the fade factor; no state machine, no children.
    void tick(double t, double dt) override;
    // The lines, oldest first, from the origin down (or up to it).
    void draw() override;

    // The font and the line pitch of its tallest symbol.
    void setFont(FontQuad* font);
    // Puts the first line half the kept lines above the view's centre, so
    // that a full log stands centred; nothing without a font.
    void centreOnView();
    // Logs "> " and the cleaned message, wraps it into lines that are kept
    // (an empty message adds none), drops the oldest lines beyond the bound
    // and restarts the fade timer.
    void addMessage(const UString& text);
    // An empty line, which addMessage never adds: a gap between paragraphs,
    // bounded and timed like the others.
    void addBlankLine();
    // Forgets every line.
    void clear();

    // The message cut to MAX_MESSAGE_BYTES between symbols, every byte below
    // 32 (control bytes, the colour escape 30) a space, except that a glyph
    // reference that names a code-page glyph stays whole; a malformed or cut
    // one becomes one space.
    static UString clean(const UString& text);

    // The longest message taken in, in bytes; the rest is cut before
    // wrapping.
    static constexpr size_t MAX_MESSAGE_BYTES = 1024;
    // The longest line kept, in bytes.
    static constexpr size_t MAX_LINE_BYTES = 200;
    // The most lines kept, whatever _maxLines asks.
    static constexpr uint32_t MAX_LINES_LIMIT = 64;

    // Width at which new messages wrap; a line that cannot be wrapped (one
    // long word) is cut to it.
    int32_t _wrapWidth;
    // Most lines kept, at most MAX_LINES_LIMIT; older ones are dropped.
    uint32_t _maxLines = 10;
    // Where the first line is drawn (the newest one, with bBottomUp).
    Vec3 _origin;
    // From one line to the next; negative, so lines go downward.
    float _lineStep = 0.0f;
    UColor _colour = kWhite;
    // Text flags; 4 centres each line on x.
    int32_t _textFlags = 4;
    // Seconds the log stays after the last message; 0 or less never fades.
    double _showTime = 0.0;
    bool bBottomUp = false;
    bool bDimOldLines = false;
    bool bHidden = false;
    // Borrowed; without a font nothing is drawn and lines break at "|" only.
    FontQuad* _font = nullptr;
    // Oldest first.
    std::deque<UString> _lines;
    // Engine time of the last message.
    double _lastMessageTime = 0.0;
    // 0..1, computed by the tick: nothing shows before the first tick.
    float _alphaFactor = 0.0f;

private:
    void appendLine(const UString& line);
    void appendWrapped(const UString& text);
    uint32_t lineLimit() const;
};
