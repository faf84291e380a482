#pragma once

#include <cstdint>

#include "core/UString.h"
#include "gfx/Renderable.h"

// One flag of the language picker. A click on its image chooses its language
// as the engine's chosen language and closes the picker; while the pointer is
// over it, the language's name shows beside it, written in that language.
class LanguageFlag : public Renderable {
public:
    // Skin number `language` of the texture "languageFlags", which must exist.
    // The caller places the flag and adds it to the picker.
    explicit LanguageFlag(int32_t language);
    ~LanguageFlag() override;

    // Hover and click; no children, no state of its own.
    void tick(double t, double dt) override;
    // The flag, and the name while hovered.
    void draw() override;

    // Where the name starts, right of the flag's centre.
    static constexpr float NAME_OFFSET_X = 65.0f;

    int32_t _language;
    bool bHovered = false;
    // The language's own name for itself, read once: the tables never change.
    UString _name;
};
