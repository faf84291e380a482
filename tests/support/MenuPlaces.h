#pragma once

// Places that the end-to-end tests click, in view units from the bottom left
// corner of the 800 x 600 view.
namespace MenuPlaces {

// The main menu's "Save the World" button.
constexpr int kStartGameX = 400;
constexpr int kStartGameY = 250;
// The game chooser's rows, one under the other.
constexpr int kChooserRowX = 200;
constexpr int kSoloRowY = 450;
constexpr int kTwoPlayersRowY = 375;
constexpr int kLanRowY = 300;
constexpr int kInternetRowY = 150;
constexpr int kPlaybackRowY = 75;
// Next at the bottom right of the chooser and the screens after it.
constexpr int kNextX = 700;
constexpr int kNextY = 50;
// The solo screen: its continue and new-game rows, then the difficulties
// from the easiest down.
constexpr int kMissionX = 100;
constexpr int kContinueY = 450;
constexpr int kNewGameY = 375;
constexpr int kDifficultyX = 180;
constexpr int kEasiestY = 300;
constexpr int kDifficultyPitch = 40;
// The pause menu's Quit.
constexpr int kQuitGameX = 400;
constexpr int kQuitGameY = 275;
// The network wizard: its full-screen test box and a point of its world map
// west and north of its middle.
constexpr int kDesktopBoxX = 700;
constexpr int kDesktopBoxY = 100;
constexpr int kMapX = 300;
constexpr int kMapY = 340;

}  // namespace MenuPlaces
