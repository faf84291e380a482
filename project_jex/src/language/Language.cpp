#include "language/Language.h"

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "input/JexInput.h"
#include "language/BuiltinTexts.h"

namespace {

constexpr TextId FIRST_KEY_TEXT = TEXT_DIK_ESCAPE;
constexpr TextId LAST_KEY_TEXT = TEXT_DIK_MOUSEBUTTON3;

// The key index that each key text names, for the texts from DIK_ESCAPE to
// DIK_MOUSEBUTTON3 in order. Keyboard keys are numbered by their scan code
// (extended keys at 0x80 + scan code), then come the joystick directions
// (256) and buttons (272), the mouse directions (304) and buttons (308).
constexpr int16_t KEY_INDEX_OF_TEXT[] = {
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,
    20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,
    39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,
    58,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,
    77,  78,  79,  80,  81,  82,  83,  86,  87,  88,  100, 101, 102, 112, 115, 121, 123, 125, 126,
    141, 144, 145, 146, 147, 148, 149, 150, 151, 153, 156, 157, 160, 161, 162, 164, 174, 176, 178,
    179, 181, 183, 184, 197, 199, 200, 201, 203, 205, 207, 208, 209, 210, 211, 219, 220, 221, 222,
    223, 227, 229, 230, 231, 232, 233, 234, 235, 236, 237, 256, 257, 258, 259, 272, 273, 274, 275,
    276, 277, 278, 279, 280, 281, 282, 283, 284, 285, 286, 287, 288, 289, 290, 291, 292, 293, 294,
    295, 296, 297, 298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311};
static_assert(sizeof KEY_INDEX_OF_TEXT / sizeof KEY_INDEX_OF_TEXT[0] ==
                  LAST_KEY_TEXT - FIRST_KEY_TEXT + 1,
              "one key index per key text");

}  // namespace

Language::Language() : Language(builtinTexts) {}

Language::Language(const char* const* sourceTexts) : currentLanguage(-1) {
    for (auto& language : texts)
        for (const char*& text : language) text = nullptr;
    registerIdentifiers();
    storeTexts(sourceTexts);
    // Only the first missing text is reported: the report ends the program.
    for (int language = 0; language < LANGUAGE_MAX; ++language)
        for (int number = 0; number < TEXT_MAX; ++number)
            if (!texts[language][number])
                JEX_ERROR(formatString("String %d is missing from language %d.", number, language));
}

Language::~Language() {}

void Language::registerIdentifiers() {
    for (int32_t number = 0; number < TEXT_MAX; ++number)
        if (textIdentifiers[number])
            identifierIndex.emplace(UString(textIdentifiers[number]), number);
}

void Language::storeTexts(const char* const* sourceTexts) {
    for (int language = 0; language < LANGUAGE_MAX; ++language)
        for (int number = 0; number < TEXT_MAX; ++number)
            texts[language][number] = sourceTexts[language * TEXT_MAX + number];
}

const char* Language::getTextByString(const char* identifier, bool bErrorIfMissing) const {
    auto found = identifierIndex.find(UString(identifier));
    if (found != identifierIndex.end()) return getText(found->second);
    if (bErrorIfMissing) JEX_ERROR(formatString("Unknown string identifier '%s'", identifier));
    return "";
}

void Language::setCurrentLanguage(int32_t language) {
    currentLanguage = language;
    // The statements are quoted as written in the assertion report.
    // clang-format off
    JEX_ASSERT(currentLanguage>=0);
    JEX_ASSERT(currentLanguage<LANGUAGE_MAX);
    // clang-format on
    buildKeyNames(JEX->_input->_keyNames);
}

// Every key first gets the numbered default name, so that a key without a
// text of its own still reads like "UNKNOWN-84"; index 0 stands for no key.
void Language::buildKeyNames(UString* keyNames) const {
    const char* unknown = getText(TEXT_DIK_UNKNOWN);
    for (int index = 0; index < KEY_INDEX_COUNT; ++index)
        keyNames[index] = formatString("%s-%d", unknown, index);
    keyNames[0] = UString();
    for (TextId number = FIRST_KEY_TEXT; number <= LAST_KEY_TEXT; ++number)
        keyNames[KEY_INDEX_OF_TEXT[number - FIRST_KEY_TEXT]] = UString(getText(number));
}
