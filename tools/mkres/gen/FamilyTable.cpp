/*
 * Holds the table that drives the whole generation run: each row pairs a label with the static add
 * function that puts one group of files into a ResourceSet. Generator::makeAll walks the rows from
 * top to bottom with a single set, and puts the label in front of the message when a row's
 * function throws a std::logic_error. The table itself draws nothing and keeps no state beyond the
 * rows.
 */
#include "gen/FamilyTable.h"

#include "gen/AudioFiles.h"
#include "images/BackdropImages.h"
#include "images/BeamImages.h"
#include "images/BossChickenImages.h"
#include "images/BossClothesImages.h"
#include "images/BossShipImages.h"
#include "images/BurstImages.h"
#include "images/ChickenImages.h"
#include "images/CollectibleImages.h"
#include "images/CraftImages.h"
#include "images/EggImages.h"
#include "images/EnemyCraftImages.h"
#include "images/EnergyImages.h"
#include "images/ExhaustImages.h"
#include "images/FontPageImages.h"
#include "images/FoodImages.h"
#include "images/GlowImages.h"
#include "images/GuiThemeFrames.h"
#include "images/HudImages.h"
#include "images/MedalImages.h"
#include "images/MenuFrames.h"
#include "images/PreloaderImages.h"
#include "images/RockImages.h"
#include "images/ScooterImages.h"
#include "images/ShipImages.h"
#include "images/ShotImages.h"
#include "images/SignImages.h"
#include "images/SpaceImages.h"
#include "images/StoryPropImages.h"
#include "images/SystemImages.h"
#include "images/TitleImages.h"
#include "images/WorldMapImage.h"
#include "images/YolkStarImages.h"

const std::vector<ResourceFamily>& FamilyTable::all() {
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // returned reference. Row order is call order: if two families make the same path, the fault
    // is reported under the label of the later row. The font pages row fills only the main set;
    // the separate code page archives are made by Generator::writeCodePageArchives, which does not
    // go through this table.
    static const std::vector<ResourceFamily> families = {
        {"pre-loader images", &PreloaderImages::add},
        {"menu frames", &MenuFrames::add},
        {"menu theme frames", &GuiThemeFrames::add},
        {"title images", &TitleImages::add},
        {"system images", &SystemImages::add},
        {"medals", &MedalImages::add},
        {"head-up display", &HudImages::add},
        {"backdrops", &BackdropImages::add},
        {"world map", &WorldMapImage::add},
        {"font pages", &FontPageImages::add},
        {"chickens", &ChickenImages::add},
        {"chicken boss", &BossChickenImages::add},
        {"chicken boss clothes", &BossClothesImages::add},
        {"eggs", &EggImages::add},
        {"boss ships", &BossShipImages::add},
        {"enemy craft", &EnemyCraftImages::add},
        {"yolk star", &YolkStarImages::add},
        {"player ships", &ShipImages::add},
        {"exhausts", &ExhaustImages::add},
        {"shots", &ShotImages::add},
        {"beams", &BeamImages::add},
        {"energy streaks", &EnergyImages::add},
        {"collectibles", &CollectibleImages::add},
        {"food", &FoodImages::add},
        {"scooter", &ScooterImages::add},
        {"glow effects", &GlowImages::add},
        {"bursts and splats", &BurstImages::add},
        {"rocks and comets", &RockImages::add},
        {"sun, planets and black hole", &SpaceImages::add},
        {"saucer and starship", &CraftImages::add},
        {"story props", &StoryPropImages::add},
        {"signs in space", &SignImages::add},
        {"sounds and music", &AudioFiles::add},
    };
    return families;
}
