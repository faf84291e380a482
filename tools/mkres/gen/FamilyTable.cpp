#include "gen/FamilyTable.h"

#include "images/MenuFrames.h"
#include "images/PreloaderImages.h"

const std::vector<ResourceFamily>& FamilyTable::all() {
    static const std::vector<ResourceFamily> families = {
        {"pre-loader images", &PreloaderImages::add},
        {"menu frames", &MenuFrames::add},
    };
    return families;
}
