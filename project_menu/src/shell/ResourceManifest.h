#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "shell/Global.h"

// Every resource the loading screen loads at start-up, as tables, and the
// ordered list of loading steps built from them. The names are the ones every
// other part of the program finds its textures, skins, sounds, music and
// fonts by.
class ResourceManifest {
public:
    // Skin origins set after a texture is registered: an anchor code of the
    // keypad on one skin, on every skin (kEverySkin), or the origin put at
    // the skin's centre directly (kOriginZero).
    static constexpr int32_t kEverySkin = -1;
    static constexpr int32_t kOriginZero = 0;
    struct SkinOrigin {
        int32_t skin;
        int32_t anchor;
    };

    // A texture registered with its skins.
    struct TextureEntry {
        const char* name;
        const char* file;
        int32_t flags;
        std::vector<SkinOrigin> origins;
    };

    // A music stream or, for the jingles, a sound decoded whole.
    enum class AudioObject { STREAM, SOUND };
    struct MusicEntry {
        const char* name;
        const char* file;
        AudioObject object;
        bool bLoop;
        int32_t maxPlaybacks;
    };

    struct SoundEntry {
        const char* name;
        const char* file;
        bool bLoop;
        int32_t maxPlaybacks;
    };

    // A font page, registered under its name only: the font takes its skins.
    struct FontPageEntry {
        const char* name;
        const char* file;
        int32_t flags;
    };

    // Accented letters are composed from glyphs the font already has; the
    // check stops the program when a text needs a glyph the font lacks.
    enum class FontFinish { NONE, COMPOSE_THEN_VERIFY, VERIFY_THEN_COMPOSE };
    struct FontPage {
        const char* name;
        uint16_t firstSymbol;
    };
    struct FontEntry {
        const char* name;
        FontQuad* Global::*slot;
        bool bCacheClearWhite;
        bool bUseStringCache;
        int32_t spaceWidth;
        int32_t spacing;
        int32_t accentLiftLower;
        int32_t accentLiftUpper;
        std::vector<FontPage> pages;
        FontFinish finish;
    };

    // Numbered pages of a code page ("%s" the code page, "%d" the number
    // from 1), added to one font from symbol 256 on.
    struct CodePageFamily {
        const char* filePattern;
        const char* namePattern;
        int32_t flags;
        FontQuad* Global::*font;
    };

    enum class StepKind {
        SHOW_BAR,
        MUSIC,
        START_MENU_MUSIC,
        TEXTURE,
        FONT_PAGE,
        CODE_PAGE_PAGES,
        SOUND,
        FONT,
        CODE_PAGE_FONT,
        APPLY_SETTINGS,
        CHOOSE_LANGUAGE,
        FINISH
    };
    enum class StepCondition { ALWAYS, SINGLE_LANGUAGE, SINGLE_LANGUAGE_WITH_CODE_PAGE };
    // One loading step: what it does, when it is counted, and which entry of
    // its kind's table it loads.
    struct Step {
        StepKind kind;
        StepCondition condition;
        size_t index;
    };

    static const std::vector<MusicEntry>& music();
    static const std::vector<TextureEntry>& textures();
    static const std::vector<FontPageEntry>& fontPages();
    static const std::vector<CodePageFamily>& codePageFamilies();
    static const std::vector<SoundEntry>& sounds();
    static const std::vector<FontEntry>& fonts();
    // Every step in loading order, the conditional ones included.
    static const std::vector<Step>& steps();

    // The music started while the rest loads.
    static constexpr const char* kMenuMusic = "musicMenu";
};
