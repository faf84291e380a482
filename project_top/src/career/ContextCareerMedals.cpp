/*
 * Builds the medals screen from a fixed table of places: the shared backdrop and title first, then
 * one display per place with the count from the current profile, and the back button last. The
 * kind in each place also indexes the profile's medals.
 */
#include "career/ContextCareerMedals.h"

#include "hud/MedalsDisplay.h"
#include "shell/Global.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/MenuScreenLayout.h"

namespace {

struct MedalPlace {
    int32_t kind;
    float x;
    float y;
};

// In the order they are added, so later ones draw over earlier ones.
constexpr MedalPlace kPlaces[] = {
    {10, 120.0f, 75.0f},   {11, -120.0f, 75.0f}, {12, 0.0f, 120.0f},   {0, -320.0f, -100.0f},
    {1, -250.0f, -100.0f}, {2, 0.0f, -60.0f},    {3, 280.0f, -160.0f}, {4, -260.0f, 50.0f},
    {5, 275.0f, 30.0f},    {6, 270.0f, 200.0f},  {7, -260.0f, 200.0f}, {8, 130.0f, -115.0f},
    {9, -130.0f, -115.0f},
};
// This compares only the number of places. A kind listed twice would still compile and leave
// another medal off the screen.
static_assert(sizeof kPlaces / sizeof kPlaces[0] == MedalsDisplay::MEDAL_COUNT, "every medal");

}  // namespace

ContextCareerMedals::ContextCareerMedals() {
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    MenuScreenLayout::addTitle(this, TEXT_CAREERMEDALS);
    const Profile& profile = GLOBAL->_profiles.getCurrent();
    for (const MedalPlace& place : kPlaces)
        addChild(new MedalsDisplay(place.kind, place.x, place.y, 0.0f,
                                   profile.medals[place.kind].get()));
    MenuScreenLayout::addBackButton(this, TEXT_BACK);
}

ContextCareerMedals::~ContextCareerMedals() = default;
