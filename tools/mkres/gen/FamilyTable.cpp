#include "gen/FamilyTable.h"

#include "images/PreloaderImages.h"

const std::vector<ResourceFamily>& FamilyTable::all() {
    static const std::vector<ResourceFamily> families = {
        {"pre-loader images", &PreloaderImages::add},
    };
    return families;
}
