#include "widgets/MessageLog.h"

#include <algorithm>

#include "core/Jex.h"
#include "core/Logger.h"
#include "core/TextSymbols.h"
#include "gfx/Camera.h"
#include "gfx/FontQuad.h"
#include "shell/Global.h"
#include "text/TextBlock.h"
#include "text/TextLine.h"
#include "text/TextRun.h"

namespace {

// Messages wrap this much narrower than the view.
constexpr int32_t kWrapInset = 10;
// The log fades out over the last second of its show time.
constexpr float kFadeSeconds = 1.0f;

}  // namespace

MessageLog::MessageLog() : _wrapWidth(int32_t(Camera::fovWidth()) - kWrapInset) {
    setFont(GLOBAL ? GLOBAL->_fontMedium : nullptr);
}

MessageLog::~MessageLog() = default;

void MessageLog::setFont(FontQuad* font) {
    _font = font;
    _lineStep = font ? -float(font->_maxHeight) : 0.0f;
}

UString MessageLog::clean(const UString& text) {
    UString cleaned = text;
    std::string& bytes = cleaned.str();
    bytes.resize(TextSymbols::clean(bytes.data(), bytes.size(), MAX_MESSAGE_BYTES,
                                    TextSymbols::KEEP_GLYPHS, ' '));
    return cleaned;
}

void MessageLog::centreOnView() {
    if (_font) _origin = Vec3(0.0f, float(_maxLines) / 2 * float(_font->_maxHeight), 0.0f);
}

void MessageLog::addMessage(const UString& text) {
    const UString cleaned = clean(text);
    logComponent("addMessage", formatString("> %s", cleaned.c_str()));
    appendWrapped(cleaned);
    while (_lines.size() > lineLimit()) _lines.pop_front();
    _lastMessageTime = JEX ? JEX->getTime() : 0.0;
}

void MessageLog::addBlankLine() {
    _lines.push_back(UString());
    while (_lines.size() > lineLimit()) _lines.pop_front();
    _lastMessageTime = JEX ? JEX->getTime() : 0.0;
}

void MessageLog::clear() {
    _lines.clear();
}

uint32_t MessageLog::lineLimit() const {
    return std::min(_maxLines, MAX_LINES_LIMIT);
}

// The cleaned text holds no mark-up, so each line of the block is at most
// one run; an empty line has none and adds nothing.
void MessageLog::appendWrapped(const UString& text) {
    if (!_font) {
        size_t start = 0;
        for (size_t end; (end = text.find(TextBlock::LINE_BREAK, start)) != UString::npos;
             start = end + 1)
            appendLine(text.substr(start, end - start));
        appendLine(text.substr(start));
        return;
    }
    const TextBlock block(text, _font, _wrapWidth);
    block.visitLines([&](const TextLine& line) {
        line.visitRuns([&](const TextRun& run) { appendLine(run.text); });
    });
}

// Spaces at the end of a line (line ends of a reply, after cleaning) would
// push a centred line aside; a line of nothing else adds nothing. A line that
// the wrap could not break (one long word) is cut before the symbol that
// would make it wider than the wrap width; it keeps at least one symbol.
void MessageLog::appendLine(const UString& line) {
    size_t length = TextSymbols::cutLength(line.data(), line.length(), MAX_LINE_BYTES);
    while (length > 0 && line[length - 1] == ' ') --length;
    if (length == 0) return;
    if (_font) {
        int32_t width = 0;
        for (int at = 0; at < int(length); ++at) {
            const int start = at;
            width += _font->getAdvance(FontQuad::readSymbol(line.data(), int(length), at));
            if (width > _wrapWidth) {
                length = start > 0 ? size_t(start) : size_t(at + 1);
                break;
            }
        }
    }
    _lines.push_back(line.substr(0, length));
}

void MessageLog::tick(double, double) {
    if (!(_showTime > 0.0)) {
        _alphaFactor = 1.0f;
        return;
    }
    const float now = float(JEX ? JEX->getTime() : 0.0);
    const float end = float(_lastMessageTime + _showTime);
    const float start = end - kFadeSeconds;
    const float a = (now - start) / (end - start);
    _alphaFactor = a < 0.0f ? 1.0f : a > 1.0f ? 0.0f : 1.0f - a;
}

void MessageLog::draw() {
    if (bHidden || !(_alphaFactor > 0.0f) || !_font || _lines.empty()) return;
    UColor colour = _colour;
    colour.a = uint8_t(_alphaFactor * float(_colour.a));
    UColor dimmed(colour.r / 2, colour.g / 2, colour.b / 2, colour.a);
    float y = _origin.y;
    if (bBottomUp) y -= float(_lines.size() - 1) * _lineStep;
    const size_t newest = _lines.size() - 1;
    for (size_t i = 0; i < _lines.size(); ++i) {
        const UColor& shade = bDimOldLines && i != newest ? dimmed : colour;
        _font->drawTextAt(_origin.x, y, _origin.z, shade, _textFlags, _lines[i]);
        y += _lineStep;
    }
}
