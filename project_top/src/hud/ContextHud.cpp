#include "hud/ContextHud.h"

JEX_REGISTER_CLASS_BY_HASH(ContextHud, 0xeabb58a6u, Context, newInstanceOf<ContextHud, BasicLink>);

void ContextHud::MessageLine::setText(const UString& newText, double lifetime) {
    text = newText;
    timeLeft = newText.isEmpty() ? 0.0 : lifetime;
}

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

void ContextHud::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    for (MessageLine& line : _messengers) {
        if (line.text.isEmpty()) continue;
        line.timeLeft -= dt;
        if (line.timeLeft <= 0.0) line.setText(UString(), 0.0);
    }
}
