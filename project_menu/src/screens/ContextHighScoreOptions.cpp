/*
 * Lays out a link and two action buttons, then asks the two buttons each frame whether they were
 * activated. Both actions go to the global state: the reset changes the score table in place, and
 * the upload picks its next screen from the network flag. The pushed screen goes on top of this
 * one, which is not finished by it.
 */
#include "screens/ContextHighScoreOptions.h"

#include "audio/Sound.h"
#include "core/Jex.h"
#include "files/Resources.h"
#include "net/WebServerSettings.h"
#include "screens/ContextNetWizard.h"
#include "screens/ContextUploadScores.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuButtonLink.h"
#include "widgets/MenuScreenLayout.h"

namespace {

constexpr float kLinkY = 100.0f;
constexpr float kUploadY = 50.0f;
constexpr float kResetY = -50.0f;

}  // namespace

ContextHighScoreOptions::ContextHighScoreOptions() {
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    MenuScreenLayout::addTitle(this, TEXT_HIGHSCOREOPTIONS);
    MenuScreenLayout::addBackButton(this, 0.0f, TEXT_OK);
    auto* link =
        new MenuButtonLink(0.0f, kLinkY, 0.0f, MenuScreenLayout::text(TEXT_WORLDWIDESCORES),
                           MenuScreenLayout::text(TEXT_WORLDWIDESCORESHINT));
    link->_webAddress = "http://" + WebServerSettings::host() + "/zrk/highscoretable.php";
    addChild(link);
    _uploadButton = new MenuButton(0.0f, kUploadY, 0.0f, MenuScreenLayout::text(TEXT_UPLOADSCORES),
                                   MenuScreenLayout::text(TEXT_UPLOADSCORESHINT));
    addChild(_uploadButton);
    _resetButton = new MenuButton(0.0f, kResetY, 0.0f, MenuScreenLayout::text(TEXT_RESETSCORES),
                                  MenuScreenLayout::text(TEXT_RESETSCORESHINT));
    // With this text set the button does the asking, so tickContents can reset on an activation
    // without a question of its own.
    _resetButton->_confirmText = MenuScreenLayout::text(TEXT_CONFIRM);
    addChild(_resetButton);
}

ContextHighScoreOptions::~ContextHighScoreOptions() = default;

void ContextHighScoreOptions::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    if (_resetButton->consumeActivated()) {
        findResource<Sound>("messageBeep")->play();
        GLOBAL->_settings.resetScores();
        // The rank names a row of the table just reset; left alone, it would keep that row
        // highlighted on the high-score screen.
        GLOBAL->_profiles.setLatestRank(ProfileData::NO_RANK);
    }
    if (_uploadButton->consumeActivated()) {
        // Read at the moment of the press, so once the network is configured the same button leads
        // to the upload.
        if (GLOBAL->_settings.bNetworkConfigured)
            GLOBAL->_contextManager->pushContext(new ContextUploadScores());
        else
            GLOBAL->_contextManager->pushContext(new ContextNetWizard());
    }
}
