#pragma once

#include "widgets/MenuSlider.h"

// The country choice: a slider over the positions 0 to 240 of the display
// order (CountryOrder), 512 units wide, showing "code (name)". Over it,
// typing a letter jumps to the next country whose code begins with it (and
// "-" to "--"). Whenever it is activated it writes the chosen country's code
// and location into the settings record.
class MenuCountryChoice : public MenuSlider {
public:
    // Rebuilds the display order. The target is a position in it.
    MenuCountryChoice(float x, float y, float z, const UString& caption, const UString& hint,
                      int32_t* target);
    ~MenuCountryChoice() override;

    void tick(double t, double dt) override;
    void renderValue(const Vec3& position) override;

private:
    // The next position after the current one, wrapping round, whose code
    // begins with the character; the current one is looked at last.
    void jumpToLetter(int typed);
    void writeCountry() const;
};
