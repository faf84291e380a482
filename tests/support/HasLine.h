#pragma once

#include <algorithm>
#include <string>

#include "widgets/MessageLog.h"

// Whether the message log shows the line, whole.
inline bool hasLine(const MessageLog& log, const std::string& text) {
    return std::any_of(log._lines.begin(), log._lines.end(),
                       [&](const UString& line) { return line.str() == text; });
}
