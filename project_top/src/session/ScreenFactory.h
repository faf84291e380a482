#pragma once

class Context;

// The screens that the game-mode screens and the session open but that are
// kept elsewhere: the network wizard, help, the high scores and the career
// screens. Until they stand, each is a message box with its title and an OK
// button, so that every button leads somewhere and back.
class ScreenFactory {
public:
    static Context* newNetWizard();
    static Context* newHelp();
    static Context* newHighScores();
    static Context* newCareerMedals();
    static Context* newCareerStatistics();
    static Context* newCareerUnlockables();
    static Context* newCareerUpload();
};
