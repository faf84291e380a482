/*
 * Selects a country by its position in a display order and copies its data into the settings
 * record. The slider or a typed letter moves the position held in the target, and the activated
 * flag then leads to the write at the end of tick. Positions are not table rows, so each lookup
 * goes through CountryOrder::rowAt.
 */
#include "widgets/MenuCountryChoice.h"

#include <cctype>

#include "core/Jex.h"
#include "core/MathConstants.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "shell/Global.h"
#include "widgets/CountryOrder.h"

namespace {

constexpr int kWidth = 512;

}  // namespace

MenuCountryChoice::MenuCountryChoice(float x, float y, float z, const UString& caption,
                                     const UString& hint, int32_t* target)
    : MenuSlider(x, y, z, caption, hint, target, 0, CountryTable::COUNT - 1, 1) {
    setWidth(kWidth);
}

MenuCountryChoice::~MenuCountryChoice() = default;

void MenuCountryChoice::tick(double t, double dt) {
    MenuSlider::tick(t, dt);
    const JexInput* in = input();
    const int typed = in ? in->getKeyAscii(in->getNewKeyPress()) : 0;
    if (!bDisabled && bHovered && typed != 0) {
        jumpToLetter(typed);
        // A letter no code begins with still confirms the current country.
        bActivated = true;
    }
    // The flag is only read here; it stays set for the owning screen to consume.
    if (bActivated) writeCountry();
}

void MenuCountryChoice::jumpToLetter(int typed) {
    const int32_t count = CountryTable::COUNT;
    const int32_t current = clampedTarget();
    // With 241 entries and position 240 current, k = 1 wraps to 0 and k = 241 comes back to 240.
    for (int32_t k = 1; k <= count; ++k) {
        const int32_t position = (current + k) % count;
        const char first = CountryTable::row(CountryOrder::rowAt(position)).code[0];
        // Only the table's letter is lowered, so a typed letter must arrive in lower case to
        // match.
        if (std::tolower(static_cast<unsigned char>(first)) == typed) {
            *_target = position;
            return;
        }
    }
}

void MenuCountryChoice::writeCountry() const {
    if (!GLOBAL) return;
    const CountryRow& country = CountryTable::row(CountryOrder::rowAt(*_target));
    HighScoreFile& settings = GLOBAL->_settings;
    settings.countryCode[0] = country.code[0];
    settings.countryCode[1] = country.code[1];
    // Degrees become radians: longitude 90 gives pi/2 and latitude 45 gives pi/4.
    const Vec3 location = Global::latLongToVector(country.longitude / 180.0f * kPi,
                                                  country.latitude / 90.0f * (kPi / 2));
    settings.location[0] = location.x;
    settings.location[1] = location.y;
    settings.location[2] = location.z;
}

void MenuCountryChoice::renderValue(const Vec3& point) {
    const Language* language = JEX ? JEX->_language.get() : nullptr;
    if (!language || language->currentLanguage < 0) return;
    const int32_t row = CountryOrder::rowAt(*_target);
    drawValueText(point, formatString("%s (%s)", CountryTable::row(row).code,
                                      language->getText(CountryTable::nameText(row))));
}
