/*
 * Builds a screen with one on/off choice per unlockable feature of the current profile. Each
 * choice is given the address of the profile's own switch, so the screen keeps no copy of the
 * settings, and a feature not yet earned gets a disabled choice.
 */
#include "career/ContextCareerUnlockables.h"

#include "shell/Global.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/MenuScreenLayout.h"
#include "widgets/MenuTextChoice.h"

namespace {

constexpr float kRowX = 64.0f;
constexpr float kFeatureTopY = 150.0f;
constexpr float kFeaturePitch = 50.0f;
constexpr int kChoiceWidth = 128;

struct Feature {
    TextId caption;
    TextId hint;
};

// The position here is also the index into the profile's switches and earned flags, so reordering
// these entries alone would put captions on the wrong switches.
constexpr Feature kFeatures[Profile::UNLOCKABLE_COUNT] = {
    {TEXT_UNLOCKABLEDIFFICULTY2, TEXT_UNLOCKABLEDIFFICULTY2HINT},
    {TEXT_UNLOCKABLEDAMAGEINDICATOR, TEXT_UNLOCKABLEDAMAGEINDICATORHINT},
    {TEXT_UNLOCKABLEPOINTSINDICATOR, TEXT_UNLOCKABLEPOINTSINDICATORHINT},
    {TEXT_UNLOCKABLEPROGRESSINDICATOR, TEXT_UNLOCKABLEPROGRESSINDICATORHINT},
    {TEXT_UNLOCKABLEFORKWEAPON, TEXT_UNLOCKABLEFORKWEAPONHINT},
    {TEXT_UNLOCKABLEALTERNATIVESUPER, TEXT_UNLOCKABLEALTERNATIVESUPERHINT},
    {TEXT_UNLOCKABLEREDHERRING, TEXT_UNLOCKABLEREDHERRINGHINT},
};

}  // namespace

ContextCareerUnlockables::ContextCareerUnlockables() {
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    MenuScreenLayout::addTitle(this, TEXT_CAREERUNLOCKABLES);
    MenuScreenLayout::addBackButton(this, TEXT_BACK);
    // Not const, because the choices receive pointers into switches; the profile must stay in
    // place while they use them.
    Profile& profile = GLOBAL->_profiles.getCurrent();
    for (int k = 0; k < Profile::UNLOCKABLE_COUNT; ++k)
        addRow(kRowX, kFeatureTopY - kFeaturePitch * float(k), 0.0f,
               MenuScreenLayout::text(kFeatures[k].caption),
               MenuScreenLayout::text(kFeatures[k].hint), &profile.switches[k],
               profile.earned[k] == 0);
}

ContextCareerUnlockables::~ContextCareerUnlockables() = default;

void ContextCareerUnlockables::addRow(float x, float y, float z, const UString& caption,
                                      const UString& hint, int32_t* target, bool bDisabled) {
    auto* choice = new MenuTextChoice(x, y, z, caption, hint, target, 0, 1, TEXT_OFF);
    choice->setWidth(kChoiceWidth);
    choice->bDisabled = bDisabled;
    // Set on every row, although it concerns only those disabled above.
    choice->_disabledHint = MenuScreenLayout::text(TEXT_FEATURELOCKED);
    addChild(choice);
}
