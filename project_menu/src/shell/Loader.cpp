#include "shell/Loader.h"

#include "core/Jex.h"
#include "core/Logger.h"
#include "files/ResourceManager.h"
#include "gfx/JexGraphics.h"
#include "gfx/Texture.h"
#include "language/Language.h"
#include "menu/ProgressBar.h"
#include "shell/Global.h"

int32_t loadStep = 0;

namespace {

const UColor kOpaqueBlack(0, 0, 0, 255);

// Languages 0 to 4 can be picked on the language screen; 5 and 6 only by a
// configuration that fixes one language.
constexpr int32_t kPickableLanguages = 5;

enum class Condition { ALWAYS, SINGLE_LANGUAGE, SINGLE_LANGUAGE_WITH_CODE_PAGE };

using Performer = void (*)(Loader&);

struct LoadingStep {
    Condition condition;
    Performer perform;
};

int32_t checkedSingleLanguage() {
    const int32_t language = JEX->singleLanguage;
    return language >= 0 && language < LANGUAGE_MAX ? language : 0;
}

bool holds(Condition condition) {
    switch (condition) {
        case Condition::ALWAYS:
            return true;
        case Condition::SINGLE_LANGUAGE:
            return !JEX->bMultilanguage;
        case Condition::SINGLE_LANGUAGE_WITH_CODE_PAGE:
            return !JEX->bMultilanguage && JEX->_language->getTextIn(checkedSingleLanguage(),
                                                                     TEXT_LANGUAGECODEPAGE)[0] != 0;
    }
    return false;
}

// The first frame shows the bar before anything loads.
void showBar(Loader&) {}

void applyStoredSettings(Loader&) {
    GLOBAL->_settings.bFullscreen = JEX->_graphics && JEX->_graphics->bFullScreen ? 1 : 0;
    GLOBAL->applySettings();
}

void chooseLanguage(Loader&) {
    if (JEX->bMultilanguage) {
        if (JEX->defaultLanguage < 0 || JEX->defaultLanguage >= kPickableLanguages)
            JEX->defaultLanguage = -1;
        logComponent("loadStuff", formatString("Multilanguage mode (%d).", JEX->defaultLanguage));
        // Without a stored choice the texts are English.
        if (JEX->defaultLanguage < 0) JEX->defaultLanguage = 0;
    } else {
        JEX->defaultLanguage = checkedSingleLanguage();
        logComponent("loadStuff", formatString("Single language mode (%d).", JEX->defaultLanguage));
    }
}

void finishLoading(Loader& loader) {
    JEX->_language->setCurrentLanguage(JEX->defaultLanguage);
    GLOBAL->initPostLoader();
    loader.bFinished = true;
}

const LoadingStep kSteps[] = {
    {Condition::ALWAYS, showBar},
    {Condition::ALWAYS, applyStoredSettings},
    {Condition::ALWAYS, chooseLanguage},
    {Condition::ALWAYS, finishLoading},
};

}  // namespace

Loader::Loader() {
    logComponent("Loader", "Loading resources...");
    bEscapeCloses = false;
    if (JEX->bDebugLocked) bShowPointer = false;
    bDeleteWhenFinished = true;
    bHideFps = true;
    _clearColour = kOpaqueBlack;
    auto* texture =
        static_cast<Texture*>(JEX->_resourceManager->find("gui-game-progressBar", true));
    _progressBar = new ProgressBar(texture, 0, 1);
    addChild(_progressBar);
    _numSteps = loadStuff(true);
}

void Loader::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    const int32_t step = loadStuff(false);
    _progressBar->setFraction(float(double(step) / double(_numSteps)));
}

int32_t Loader::loadStuff(bool bCountOnly) {
    int32_t total = 0;
    for (const LoadingStep& step : kSteps)
        if (holds(step.condition)) ++total;
    if (bCountOnly || loadStep == total) return total;
    int32_t number = 0;
    for (const LoadingStep& step : kSteps) {
        if (!holds(step.condition)) continue;
        if (++number <= loadStep) continue;
        loadStep = number;
        step.perform(*this);
        return number;
    }
    return total;
}
