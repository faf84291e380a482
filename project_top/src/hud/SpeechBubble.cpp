#include "hud/SpeechBubble.h"

#include <algorithm>

#include "shell/Global.h"

SpeechBubble::SpeechBubble(int style)
    : TextBox(0.0f, 0.0f, 0.0f, UString(), GLOBAL ? GLOBAL->_fontSmall : nullptr,
              UColor(255, 255, 255, 255)),
      _style(style) {
    bDeleteWhenDone = false;
    bSkipVisibility = true;
    lifetime = 0.0;
}

void SpeechBubble::setText(const UString& message, double forcedLife) {
    double life = forcedLife;
    if (life <= 0.0) {
        life = std::max(MIN_LIFE, LIFE_PER_CHARACTER * double(message.length()));
    }
    if (message.isEmpty()) life = 0.0;
    TextBox::setText(message, life, 0.0);
}
