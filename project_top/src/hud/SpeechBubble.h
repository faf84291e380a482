#pragma once

#include "core/UString.h"
#include "text/TextBox.h"

// What a ship says, shown beside it for a while: the owner places it, ticks
// it and draws it. An empty text hides it.
class SpeechBubble : public TextBox {
public:
    // The shortest time a text without a forced life stays, and how long
    // each of its characters adds.
    static constexpr double MIN_LIFE = 2.5;
    static constexpr double LIFE_PER_CHARACTER = 0.1;

    explicit SpeechBubble(int style);

    // Shows the text for forcedLife seconds when that is above 0, else for
    // its reading time.
    void setText(const UString& message, double forcedLife);

    int _style;
};
