/*
 * Runs the start-up steps listed in the resource manifest, one per tick, so that the progress bar
 * can be redrawn between them. The constructor only counts the steps that apply; each tick then
 * has loadStuff find the next one, which perform hands to the helper for its kind. Progress lives
 * in loadStep, outside the screen object. Steps depend on earlier ones through the resources
 * registered with GLOBAL, and the finishing step sets the language, builds the menus and marks the
 * screen finished.
 */
#include "shell/Loader.h"

#include "audio/JexAudio.h"
#include "audio/Sound.h"
#include "audio/SoundStream.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "files/Resources.h"
#include "gfx/Colours.h"
#include "gfx/JexGraphics.h"
#include "gfx/Texture.h"
#include "language/Language.h"
#include "shell/ContextManager.h"
#include "shell/FontSteps.h"
#include "shell/Global.h"
#include "shell/ProgressBar.h"
#include "shell/ResourceManifest.h"

// The number of the last step begun, counted from 1 among the steps whose condition holds; 0
// before the first.
int32_t loadStep = 0;

namespace {

// Languages 0 to 4 can be picked on the language screen; 5 and 6 only by a
// configuration that fixes one language.
constexpr int32_t kPickableLanguages = 5;

using Manifest = ResourceManifest;

// A configured language outside 0 to LANGUAGE_MAX - 1 counts as language 0, so the text lookups
// get a valid index.
int32_t checkedSingleLanguage() {
    const int32_t language = JEX->singleLanguage;
    return language >= 0 && language < LANGUAGE_MAX ? language : 0;
}

// The code page of the single language; empty for the Western languages.
UString singleLanguageCodePage() {
    return UString(JEX->_language->getTextIn(checkedSingleLanguage(), TEXT_LANGUAGECODEPAGE));
}

// Evaluated again on each pass over the steps, so bMultilanguage and the single language must not
// change during loading: the step numbers would shift and steps be skipped or repeated.
bool holds(Manifest::StepCondition condition) {
    switch (condition) {
        case Manifest::StepCondition::ALWAYS:
            return true;
        case Manifest::StepCondition::SINGLE_LANGUAGE:
            return !JEX->bMultilanguage;
        case Manifest::StepCondition::SINGLE_LANGUAGE_WITH_CODE_PAGE:
            return !JEX->bMultilanguage && JEX->_language->getTextIn(checkedSingleLanguage(),
                                                                     TEXT_LANGUAGECODEPAGE)[0] != 0;
    }
    return false;
}

// An entry may ask for a Sound instead of a stream; either way the resource holder takes ownership
// through registerTexture.
void loadMusic(const Manifest::MusicEntry& entry) {
    if (entry.object == Manifest::AudioObject::SOUND)
        GLOBAL->registerTexture(entry.name, new Sound(entry.file, entry.bLoop, entry.maxPlaybacks));
    else
        GLOBAL->registerTexture(entry.name, new SoundStream(entry.file, entry.bLoop));
}

// The menu music plays at the stored volume while the rest loads.
void startMenuMusic() {
    // The step that registers this stream must come earlier in the manifest.
    auto* music = findResource<SoundStream>(Manifest::kMenuMusic);
    JexAudio* audio = JEX->_audio.get();
    if (!audio) return;
    // Set before the music starts, so that its first notes already have the stored level; the
    // default of 15 gives 15 / 24 = 0.625.
    audio->setMusicVolume(HighScoreRecord::volumeLevel(GLOBAL->_settings.musicVolume));
    audio->setMusic(music);
}

void loadTexture(const Manifest::TextureEntry& entry) {
    auto* texture = new Texture(entry.file, entry.flags);
    GLOBAL->registerAnimatedTexture(entry.name, texture);
    const int32_t skins = int32_t(texture->skins.size());
    // Origins apply in list order and a later match overwrites an earlier one, so an entry for
    // every skin can be followed by exceptions for single skins.
    for (const Manifest::SkinOrigin& origin : entry.origins) {
        for (int32_t skin = 0; skin < skins; ++skin) {
            if (origin.skin != Manifest::kEverySkin && origin.skin != skin) continue;
            Skin& target = *texture->skins[size_t(skin)];
            if (origin.anchor == Manifest::kOriginZero)
                target.origin = Vec3(0.0f, 0.0f, 0.0f);
            else
                target.setOriginAnchor(origin.anchor);
        }
    }
}

void applyStoredSettings() {
    // Takes over the state the graphics really have, so that applySettings and the next save work
    // from it rather than from the file's value. Without graphics the flag is 0.
    GLOBAL->_settings.bFullscreen = JEX->_graphics && JEX->_graphics->bFullScreen ? 1 : 0;
    GLOBAL->applySettings();
}

void chooseLanguage() {
    if (JEX->bMultilanguage) {
        // A stored language of 5 or 6 is turned into -1 here and so leads to the picker, like no
        // choice at all.
        if (JEX->defaultLanguage < 0 || JEX->defaultLanguage >= kPickableLanguages)
            JEX->defaultLanguage = -1;
        logComponent("loadStuff", formatString("Multilanguage mode (%d).", JEX->defaultLanguage));
        // Without a stored choice the player picks one; the loading screen
        // waits beneath the picker and finishes once it is on top again.
        if (JEX->defaultLanguage < 0)
            GLOBAL->_contextManager->pushContext(GLOBAL->createLanguagePicker());
    } else {
        JEX->defaultLanguage = checkedSingleLanguage();
        logComponent("loadStuff", formatString("Single language mode (%d).", JEX->defaultLanguage));
    }
}

void finishLoading(Loader& loader) {
    // The language comes first because initPostLoader creates the menu screens. The flag only
    // marks the loader as finished: the object must outlive this call, since tickContents still
    // moves the bar afterwards.
    JEX->_language->setCurrentLanguage(JEX->defaultLanguage);
    GLOBAL->initPostLoader();
    loader.bFinished = true;
}

// What step.index means depends on the kind: for most kinds it is a position in that kind's own
// manifest table.
void perform(const Manifest::Step& step, Loader& loader) {
    switch (step.kind) {
        case Manifest::StepKind::SHOW_BAR:
            // The first frame shows the bar before anything loads.
            break;
        case Manifest::StepKind::MUSIC:
            loadMusic(Manifest::music()[step.index]);
            break;
        case Manifest::StepKind::START_MENU_MUSIC:
            startMenuMusic();
            break;
        case Manifest::StepKind::TEXTURE:
            loadTexture(Manifest::textures()[step.index]);
            break;
        case Manifest::StepKind::FONT_PAGE: {
            const Manifest::FontPageEntry& page = Manifest::fontPages()[step.index];
            GLOBAL->registerTexture(page.name, new Texture(page.file, page.flags));
            break;
        }
        case Manifest::StepKind::CODE_PAGE_PAGES:
            FontSteps::loadCodePagePages(step.index, singleLanguageCodePage());
            break;
        case Manifest::StepKind::SOUND: {
            const Manifest::SoundEntry& sound = Manifest::sounds()[step.index];
            GLOBAL->registerTexture(sound.name,
                                    new Sound(sound.file, sound.bLoop, sound.maxPlaybacks));
            break;
        }
        case Manifest::StepKind::FONT:
            FontSteps::loadFont(Manifest::fonts()[step.index]);
            break;
        case Manifest::StepKind::CODE_PAGE_FONT:
            FontSteps::completeFont(step.index);
            break;
        case Manifest::StepKind::APPLY_SETTINGS:
            applyStoredSettings();
            break;
        case Manifest::StepKind::CHOOSE_LANGUAGE:
            chooseLanguage();
            break;
        case Manifest::StepKind::FINISH:
            finishLoading(loader);
            break;
    }
}

}  // namespace

Loader::Loader() {
    logComponent("Loader", "Loading resources...");
    bEscapeCloses = false;
    if (JEX->bDebugLocked) bShowPointer = false;
    bDeleteWhenFinished = true;
    bHideFps = true;
    _clearColour = kBlack;
    // The pre-loader has to register this texture before it creates the loading screen.
    auto* texture = findResource<Texture>("gui-game-progressBar");
    _progressBar = new ProgressBar(texture, 0, 1);
    addChild(_progressBar);
    // Counts only; nothing is loaded until the first tick.
    _numSteps = loadStuff(true);
}

void Loader::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    const int32_t step = loadStuff(false);
    // Divided as doubles, because an integer division would stay at 0 until the last step: step 5
    // of 40 gives 0.125.
    _progressBar->setFraction(float(double(step) / double(_numSteps)));
}

// Returns the number of steps that apply, or performs the next one and returns its number. Once
// all are done, further calls return the total and do nothing.
int32_t Loader::loadStuff(bool bCountOnly) {
    int32_t total = 0;
    for (const Manifest::Step& step : Manifest::steps())
        if (holds(step.condition)) ++total;
    if (bCountOnly || loadStep == total) return total;
    int32_t number = 0;
    for (const Manifest::Step& step : Manifest::steps()) {
        if (!holds(step.condition)) continue;
        // Skipped steps get no number. If the third of four steps does not apply and loadStep is
        // 2, the fourth runs as number 3.
        if (++number <= loadStep) continue;
        // Advanced before the step runs, so a call made from within it would go on to the next
        // step instead of repeating this one.
        loadStep = number;
        perform(step, *this);
        return number;
    }
    return total;
}
